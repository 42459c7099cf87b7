#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The Lab of the MOD page: breeds and morphs variations of the current sound. It is ticked
    by the frame clock also while hidden (alwaysTick): showing, it runs the DNA view's frame
    update; hidden, only the branch modulation, so modulated branches keep morphing the sound.
    Message thread only.
*/
class TavrinLab : public juce::Component, public FrameTimer
{
public:
    explicit TavrinLab (TavrinAudioProcessor& processor);
    ~TavrinLab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    class LabButton;
    class LabSlider;
    class DnaView;

    TavrinAudioProcessor& processor;

    /** [message] The DNA view (never null). */
    DnaView& getDnaView() noexcept { return *dnaView; }

    /** The Lab clock in seconds, advanced by every frame. */
    float labTime = 0.0f;

private:
    std::unique_ptr<DnaView> dnaView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinLab)
};
