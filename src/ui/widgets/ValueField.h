#pragma once

#include "ui/widgets/ModDropSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** [any] The label font size that fits label + " " + value in width: the first of
    11.5, 11, ... 8 that fits, else 7.5 (measured with measure(size)). */
float valueFieldFontSize (const std::function<float (float)>& measure, float width);

/**
    A number field bound to a synthesizer parameter: the DragNumber look on a ModDropSlider,
    so it takes dropped modulation sources and shows each modulation as a thin bar along its
    top. Message thread only.
*/
class ValueField : public ModDropSlider
{
public:
    ValueField (TavrinAudioProcessor& processor, const juce::String& paramId, const juce::String& label,
                juce::Colour accent, std::function<juce::String (double)> formatter);
    ~ValueField() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    double snapValue (double value, DragMode) override;

    /** The shown text: formatValue's, else the parameter's own. */
    juce::String valueText();

    /** Text inset and available width for a field width. */
    static int textInset (int width) { return width < 50 ? 3 : 6; }
    static int textWidth (int width) { return juce::jmax (0, width - 2 * textInset (width)); }

    std::function<double (double)> snap;
    std::function<std::vector<double>()> choices;
    juce::String label;
    juce::Colour accent;
    std::function<juce::String (double)> formatValue;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};
