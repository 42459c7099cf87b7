#pragma once

#include "ui/pages/arp/ArpPanel.h"

/**
    One of the twelve slot cells under the arpeggiator panel: the slot's number, its name or
    mode, its rate or a miniature of its pattern, whether it is selected, playing or queued,
    and its transpose badge in the lower-left corner.

    A click selects and launches the slot, a right-click opens the slot menu; the badge is
    dragged (7 px a semitone), scrolled or double-clicked (back to 0). Holds no slot data:
    every paint reads the processor and the engine's status. The panel repaints the cells
    every frame. Message thread only.
*/
class ArpPanel::SlotCell : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    SlotCell (ArpPanel& owner, int slotIndex);

    /** Stores transpose n (no clamping here) for this slot alone, unless it already has it. */
    void setTranspose (int n);

    /** True for a point of the transpose badge: 0 < x < 35 and h - 34 <= y < h - 15. */
    bool inTransposeZone (juce::Point<int> p) const noexcept;

    /** The slot's stored name, shown while show-names is on and it has one. */
    bool isNamed() const;
    /** True when the middle shows the pattern's miniature: an unnamed "Pattern" slot. */
    bool showsMiniature() const;
    /** The title: the name when named, else the mode's name. */
    juce::String titleText() const;
    /** The rate under the title: a pattern's speed ("1x", "1/4x"), a rate row's label, or the
        step time of a free rate ("250 ms"). */
    juce::String rateText() const;
    /** The miniature's note squares for the cell's current size; none when the pattern has
        no note on the step rows 36..82 (the middle then says "Pattern"). */
    std::vector<juce::Rectangle<float>> miniatureDots() const;

    /** The transpose badge's rectangle: (3, h - 32, 30, 15). */
    juce::Rectangle<int> badgeArea() const noexcept;
    /** True when the badge is drawn: hovered, a transpose other than 0, or while it is dragged. */
    bool showsBadge (bool hovered) const;
    /** Where the rate text (textWidth wide) is centred: its line `area`, or, when centred there
        it would reach the visible badge (an empty badge is none), the part of the line right
        of the badge, so that a narrow cell's rate stays clear of it. */
    static juce::Rectangle<int> rateTextArea (juce::Rectangle<int> area, float textWidth, juce::Rectangle<int> badge);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    ArpPanel* panel;
    int index;
    bool draggingTranspose = false;
    int transposeAtPress = 0;

    /** The transpose range of the badge, in semitones. */
    static constexpr int maxTranspose = 24;

private:
    /** The cell's bands: top band t, bottom band b, middle height m, inner width iw. */
    struct Bands
    {
        int t, b, m, iw;
    };
    Bands bands() const noexcept;

    /** The miniature's frame: lowest pitch, rows, top, height, dot size, start width, span. */
    struct Miniature
    {
        int lo = 0, rows = 0;
        float y0 = 0, height = 0, dot = 0, width = 0;
        double span = 1;
    };
    bool miniatureFrame (Miniature& frame) const;

    void paintMiniature (juce::Graphics&, bool playing) const;

    /** The slot's number as drawn, and the play triangle of the bottom band (set by resized). */
    juce::String numberText;
    juce::Path playTriangle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotCell)
};
