#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Fits the text of a narrow combo box (the oscillator panel's loop and warp modes, the
    modulation matrix's destination) into the room between its left edge and its arrow. The box hides its stock label's text
    (hideStockText) and paints the fitted text over its children (paint). The text is the
    first of a list of forms of the same words (the item's text first, shorter forms after)
    that fits at a font height from 13 down to 10, or at 10 squeezed to no less than 85 % of
    its width; in a box tall enough for two lines, a form that does not fit on one line may
    also be broken in two at a space or after a hyphen. When none fits, the last form at
    height 10 is squeezed, down to 65 %, and only then cut with an ellipsis.
    Message thread only.
*/
namespace ComboTextFit
{
    /** The text chosen for a width: the form (on two lines when secondLine is not empty),
        its font and the horizontal scale it is drawn at. */
    struct Fit
    {
        juce::String text;
        juce::Font font;
        float horizontalScale = 1.0f;
        juce::String secondLine;

        /** The drawn width of the text (its wider line) in pixels. */
        float width() const;
    };

    constexpr float maxHeight = 13.0f;
    constexpr float minHeight = 10.0f;
    constexpr float mildHorizontalScale = 0.85f;
    constexpr float minHorizontalScale = 0.65f;

    /** [message] The fit of forms (at least one) into width pixels; with a height of at least
        two lines of the smallest font (plus 2), a form may be broken onto two lines. */
    Fit choose (const juce::StringArray& forms, float width, float height = 0.0f);

    /** [message] The room for the text in a box of this size in the current theme: from x 6
        (where the stock label's text starts) to 3 pixels short of the arrow the look-and-feel
        draws; theme 0's stock arrow sits further in, and its text runs from x 4 to 2 pixels
        short of it. */
    juce::Rectangle<int> textArea (int width, int height);

    /** Makes the box's stock label draw its text transparent; paint() draws it instead. */
    void hideStockText (juce::ComboBox& box);

    /** [message] Paints the fitted form of the box's current text in the look-and-feel's combo
        box text colour (half alpha when disabled); forms gives the forms of that text. With
        mayBreak false the text stays on one line however tall the box is. */
    void paint (juce::Graphics& g, juce::ComboBox& box, const juce::StringArray& forms, bool mayBreak = true);

    /** The forms of a loop-mode item: "FWD LOOP", then "FWD" ... ; other text stands alone. */
    juce::StringArray loopForms (const juce::String& item);

    /** The forms of a warp-mode name: the name; a source in brackets shortened ("FM (Osc B)"
        -> "FM B", "AM (Filter 1)" -> "AM F1"); then words of four or more letters without
        their inner vowels ("Downsample" -> "Dwnsmpl"), then that without spaces.
        Duplicates are left out. */
    juce::StringArray warpForms (const juce::String& name);

    /** The forms of a modulation destination's name: the name; then with long words
        shortened ("Osc A Warp 1 Amount" -> "Osc A Warp 1 Amt", "Bus 1: Compressor 2 Ratio"
        -> "B1: Comp 2 Ratio"); then without "Osc " before the oscillator's letter
        ("A Warp 1 Amt"); then the compact forms as for warp names ("A Wrp 1 Amt").
        Duplicates are left out. */
    juce::StringArray destinationForms (const juce::String& name);
}
