#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A check box with a bold label ("MONO"), its box filled in colour while on. Message thread only. */
class LabelCheck : public juce::ToggleButton
{
public:
    LabelCheck (const juce::String& labelText, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelCheck)
};
