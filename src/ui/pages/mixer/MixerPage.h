#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    Page 1, MIXER: the channel strips and meters. Placeholder: an empty titled section.
    Message thread only.
*/
class MixerPage : public juce::Component
{
public:
    explicit MixerPage (TavrinAudioProcessor& processor);
    ~MixerPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    /** Called with the rack number by a channel strip's FX button. */
    std::function<void (int)> onOpenRack;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerPage)
};
