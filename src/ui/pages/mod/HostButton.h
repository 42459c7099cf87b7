#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle drawn as a chain link (the LFO follows the song position), named "host".
    Clicking toggles it. Message thread only. */
class HostButton : public juce::Button
{
public:
    explicit HostButton (juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostButton)
};
