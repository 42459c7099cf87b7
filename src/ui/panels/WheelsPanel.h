#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/panels/SpinBox.h"
#include "ui/panels/Wheel3D.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The mod wheel inside a box whose arrow column drags the mod wheel (source 34) onto knobs;
    a badge counts the modulation slots it feeds. The owning panel keeps modCount.
*/
class ModWheelBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    ModWheelBox();

    /** Where the drag arrows sit: the top of the column right of the wheel. */
    juce::Rectangle<float> arrowArea() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    Wheel3D wheel { false, juce::Colour (UiColours::blue) };
    int modCount = 0;
    bool dragStarted = false;

    static constexpr int modWheelSource = 34;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModWheelBox)
};

/**
    The performance section left of the keyboard: a spring-loaded pitch wheel, the mod wheel
    box and the two pitch-bend range boxes. Wheel moves become the processor's wheel requests
    (sent as MIDI at the start of the next block); a 50 ms timer mirrors the wheel positions
    the processor last received into idle wheels and keeps the mod wheel's badge count.
    Message thread only.
*/
class WheelsPanel : public juce::Component, public FrameTimer
{
public:
    explicit WheelsPanel (TavrinAudioProcessor& processor);
    ~WheelsPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** The text of the down range box: 2 shows as "-2", 0 as "0". */
    static juce::String downText (double value);

    TavrinAudioProcessor& processor;
    Wheel3D pitchWheel { true, juce::Colours::white };
    ModWheelBox modBox;
    SpinBox bendUpBox { juce::Colour (UiColours::accent) }, bendDownBox { juce::Colour (UiColours::accent) };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> bendUpAttachment, bendDownAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelsPanel)
};
