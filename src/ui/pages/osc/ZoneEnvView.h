#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/ValueSignature.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class TavrinAudioProcessor;

/**
    The zone envelope of an oscillator: the delay-attack-hold-decay-sustain-release shape it
    follows in place of Env 1 when its override is on, with the override and velocity
    tracking switches and the amount of velocity tracking. The six envelope values are
    edited elsewhere (the panel's knobs); the view only draws them, and repaints when one of
    them or the override changed. Message thread only.
*/
class ZoneEnvView : public juce::Component, public FrameTimer
{
public:
    ZoneEnvView (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~ZoneEnvView() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** The envelope's seven corner points in the graph: start, end of delay, attack, hold,
        decay, sustain (the note-off) and release. The sustain stage is drawn
        0.25 x (sum of the five times) + 0.05 s wide. */
    std::array<juce::Point<float>, 7> envelopePoints() const;

    /** The plot rectangle inside graphArea. */
    juce::Rectangle<float> plotArea() const;

    /** The width in seconds the sustain stage is drawn with. */
    float sustainSeconds() const;

    /** [frame] True when the override or an envelope value changed since the last call; the
        frame then repaints the view. */
    bool signatureChanged();

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;
    juce::Rectangle<int> graphArea, titleArea;
    juce::ToggleButton overrideSwitch, velocitySwitch;
    ValueField velocityField;
    ValueSignature<7> signature;

private:
    float paramValue (const juce::String& suffix) const;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> overrideAttachment, velocityAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneEnvView)
};
