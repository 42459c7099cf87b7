#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The Lab of the MOD page: breeds and morphs variations of the current sound. It is ticked
    by the frame clock also while hidden (alwaysTick). Placeholder: an empty titled section
    with an empty frame callback. Message thread only.
*/
class TavrinLab : public juce::Component, public FrameTimer
{
public:
    explicit TavrinLab (TavrinAudioProcessor& processor);
    ~TavrinLab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinLab)
};
