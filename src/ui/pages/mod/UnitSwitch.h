#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A two-state switch drawn as two halves with a text each ("BPM" / "Hz"): the left half is
    selected while the toggle state is on. Clicking toggles it. Message thread only. */
class UnitSwitch : public juce::Button
{
public:
    UnitSwitch (const juce::String& onText, const juce::String& offText, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::String onText, offText;
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitSwitch)
};
