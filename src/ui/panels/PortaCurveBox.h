#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The small square of the voicing panel that shows and edits the portamento glide's shape
    (parameter "portaCurve", -1 .. 1): a drag down raises the value (100 px from 0 to 1, 500 px
    with Shift), a double-click straightens it. Every edit is a host gesture through a
    juce::ParameterAttachment; the box draws whatever the parameter holds. Message thread only.
*/
class PortaCurveBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit PortaCurveBox (TavrinAudioProcessor& processor);

    /** The glide's position (0 .. 1) at time u (0 .. 1) for a curve value. */
    static float glideShape (float u, float curve) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Null when the processor has no "portaCurve". */
    std::unique_ptr<juce::ParameterAttachment> attachment;
    /** The parameter's current value, kept by the attachment's callback. */
    float curve = 0.0f;
    float dragStartCurve = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortaCurveBox)
};
