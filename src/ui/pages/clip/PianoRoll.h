#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The piano roll of a clip page. Placeholder: an empty screen. Message thread only.
*/
class PianoRoll : public juce::Component
{
public:
    PianoRoll (TavrinAudioProcessor& processor, bool patternMode);
    ~PianoRoll() override;

    void paint (juce::Graphics&) override;

    TavrinAudioProcessor& processor;
    const bool patternMode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRoll)
};
