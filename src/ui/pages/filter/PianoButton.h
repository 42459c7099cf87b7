#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The key-tracking toggle of the filter panel, drawn as a small keyboard. */
class PianoButton : public juce::Button
{
public:
    PianoButton() : juce::Button ("Key") {}
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
