#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    Page 4, SEQ: the step-sequencer page. Placeholder: an empty titled section. Message thread only.
*/
class SeqPage : public juce::Component
{
public:
    explicit SeqPage (TavrinAudioProcessor& processor);
    ~SeqPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPage)
};
