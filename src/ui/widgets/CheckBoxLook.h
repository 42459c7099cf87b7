#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    How a small labelled check box draws itself: a rounded box at a fixed x, vertically
    centred in the button, a mark while the button is on (a filled inner square or a stroked
    tick), and the button's text to the right of the box. The editor's check boxes are thin
    configurations of this: each builds its look (sizes and colours as data) when it paints
    and hands it to paint(). Sizes are pixels at scale 1; colours carry their own alpha.
*/
struct CheckBoxLook
{
    /** What marks the box while the button is on. */
    enum class Mark
    {
        square, ///< an inner square, drawn under the box outline
        tick    ///< a three-point tick, stroked over the box outline
    };

    //==============================================================================
    float boxX = 1.0f;       ///< left edge of the box
    float boxSize = 10.0f;   ///< width and height of the box, centred on the button's middle row
    float boxCorner = 2.0f;
    juce::Colour boxOff;     ///< box fill while off
    juce::Colour boxOn;      ///< box fill while on

    float outlineWidth = 1.0f;
    juce::Colour outlineOff, outlineOffHover, outlineOn, outlineOnHover;

    Mark mark = Mark::square;
    juce::Colour markColour;
    float squareInset = 1.0f;    ///< the square's distance from the box edge
    float squareCorner = 1.5f;
    /** The tick's points: x from the button's left, y from the box's top. */
    std::array<juce::Point<float>, 3> tickPoints {};
    juce::PathStrokeType tickStroke { 1.0f };

    float labelX = 16.0f;    ///< the label fills the button's height from here to the right edge
    juce::Font labelFont;
    juce::Colour labelOn, labelHover, labelOff; ///< on wins over hover
    bool labelEllipsis = true;

    //==============================================================================
    /** [message] Paints button in this look: its toggle state picks on or off, highlighted
        the hover colours. Uses the button's size and text only. */
    void paint (juce::Graphics&, const juce::Button& button, bool highlighted) const;

    /** [any] The box for a button of height h. */
    juce::Rectangle<float> boxFor (float h) const noexcept;
};
