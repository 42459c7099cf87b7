#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The tiny icon button of an effect module's control column: glyph 0 a down chevron in the
    button's colour (the presets menu), glyph 1 a white cross (remove). Painted without the
    look-and-feel. Its tooltip comes with juce::Button. Message thread only.
*/
class GlyphButton : public juce::Button
{
public:
    explicit GlyphButton (int glyph);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The chevron's colour; white until the owner sets its own. */
    juce::Colour colour { juce::Colours::white };
    const int glyph;
};
