#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The envelope section: envelope tabs, controls and the envelope editor. Placeholder: an
    empty titled section. Message thread only.
*/
class EnvSection : public juce::Component
{
public:
    explicit EnvSection (TavrinAudioProcessor& processor);
    ~EnvSection() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvSection)
};
