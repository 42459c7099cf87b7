#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TavrinAudioProcessor;

/** The editor window of one processor. Created when the host opens it, destroyed when
    the host closes it; message thread only. */
class TavrinAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TavrinAudioProcessorEditor (TavrinAudioProcessor& processor);
    ~TavrinAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    TavrinAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessorEditor)
};
