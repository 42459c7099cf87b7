#pragma once

#include "ui/pages/oscmap/OscMapButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class TavrinAudioProcessor;

/**
    The strip beside the on-screen keyboard: transpose, the scale quantiser's key and scale,
    the arpeggiator / sequencer swing, and the OSC MAP button. The four controls are bound to
    their parameters through attachments, so the bar holds no values of its own; the button
    only forwards its click to onOscMap. Message thread only.
*/
class KeyboardBar : public juce::Component
{
public:
    explicit KeyboardBar (TavrinAudioProcessor& processor);
    ~KeyboardBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called when OSC MAP is clicked; empty until the owner sets it. */
    std::function<void()> onOscMap;

    TavrinAudioProcessor& processor;
    /** The text "OSC MAP" with its icon; the click is forwarded. */
    OscMapButton oscMapButton;
    juce::Slider transposeSlider, swingSlider;
    juce::ComboBox keyBox, scaleBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> transposeAttachment, swingAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> keyAttachment, scaleAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardBar)
};
