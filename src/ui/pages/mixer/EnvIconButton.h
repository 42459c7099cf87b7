#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The envelope switch of a source channel strip: a small rounded button named "env1" that
    draws an envelope glyph and the digit "1" in the strip's colour while on, and a quiet
    outline while off. The owner sets it to toggle on click and binds it. Message thread only.
*/
class EnvIconButton : public juce::Button
{
public:
    explicit EnvIconButton (juce::Colour stripColour);

    void paintButton (juce::Graphics&, bool mouseOver, bool down) override;

    /** The strip colour: the body tint and outline while on. */
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvIconButton)
};
