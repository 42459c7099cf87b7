#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    Page 5, GLOBAL: voice control, tuning, quality and general settings. Placeholder: an
    empty titled section. Message thread only.
*/
class GlobalPage : public juce::Component, public juce::ChangeListener
{
public:
    explicit GlobalPage (TavrinAudioProcessor& processor);
    ~GlobalPage() override;

    /** Re-reads the preferences and the engine settings into the controls; the source is
        ignored. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPage)
};
