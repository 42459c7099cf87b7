#include "plugin/params/PlainValues.h"

void PlainValues::set (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float PlainValues::raw (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    const auto* raw = state.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}
