#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/ValueSignature.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class TavrinAudioProcessor;

/**
    The grain window of a granular oscillator: the volume curve of every grain, drawn with
    seven faint ghosts that show the spread of the per-grain randomisation, and edited by
    dragging the curve (left / right for skew, up / down for amount, Shift four times finer;
    one host gesture per drag; a double-click resets both). Four fields and a shape box
    beside it. Repaints its curve only when one of its five parameters or the drag state
    changed. Message thread only.
*/
class GrainWindowView : public juce::Component, public juce::SettableTooltipClient, public FrameTimer
{
public:
    GrainWindowView (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~GrainWindowView() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** The curve of the window for an amount 0..1 and a skew -1..1 in the plot rectangle:
        121 points, open. */
    juce::Path windowPath (juce::Rectangle<float> plot, float amount, float skew) const;

    /** Where the curve is drawn. */
    juce::Rectangle<float> plotArea() const;

    /** The amount and skew of the seven ghost curves, the same on every call; empty when
        both randomisations are 0.001 or less. */
    std::vector<std::pair<float, float>> ghostSettings() const;

    /** [frame] True when one of the five parameters changed since the last call. */
    bool signatureChanged();

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;
    juce::Rectangle<int> curveArea;
    ValueField amountField, amountRandField, skewField, skewRandField;
    DragComboBox shapeBox;
    ValueSignature<5> signature;
    float dragStartAmount = 1.0f, dragStartSkew = 0.0f;
    bool dragging = false;

private:
    float paramValue (const juce::String& suffix) const;
    juce::RangedAudioParameter* parameter (const juce::String& suffix) const;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> shapeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainWindowView)
};
