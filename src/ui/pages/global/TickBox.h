#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A check box with its text to the right: a 14 px box on the theme's screen colour, outlined
    and ticked in the tick colour while on. Clicking toggles the button's state. Used for the
    MPE preferences, classic mode and smoothing on the GLOBAL page. Message thread only.
*/
class TickBox : public juce::Button
{
public:
    TickBox (const juce::String& buttonText, juce::Colour tickColour);
    ~TickBox() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Outline and tick while on. */
    juce::Colour tickColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickBox)
};
