/*
 * Each writer ends in the first set, so snapping and host notification happen in one place; raw
 * bypasses it and loads the state's atomic value.
 */
#include "plugin/params/PlainValues.h"

void PlainValues::set (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

void PlainValues::setClamped (juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    // With a default-snapping range 0..1 and interval 0.3, 5 clamps to 1, then snaps to 0.9; set
    // alone would give 1.
    set (parameter, juce::jlimit (range.start, range.end, value));
}

void PlainValues::setAsGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    set (parameter, value);
    parameter.endChangeGesture();
}

void PlainValues::set (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
        set (*parameter, value);
}

float PlainValues::raw (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    const auto* raw = state.getRawParameterValue (id);
    // A caller cannot tell an unknown id from a genuine 0.
    return raw != nullptr ? raw->load() : 0.0f;
}
