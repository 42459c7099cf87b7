#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The sound cloner panel of the MOD page. Placeholder: an empty titled section. Message thread only.
*/
class TavrinPanel : public juce::Component
{
public:
    explicit TavrinPanel (TavrinAudioProcessor& processor);
    ~TavrinPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinPanel)
};
