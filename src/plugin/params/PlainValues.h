#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Plain (unnormalised) parameter values of a value tree state, read and written by id. */
namespace PlainValues
{
    /** [message] Sets the parameter to a plain value (snapped by its range), notifying the
        host; an unknown id does nothing. */
    void set (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

    /** [any] The parameter's current plain value, 0 for an unknown id. */
    float raw (juce::AudioProcessorValueTreeState& state, const juce::String& id);
}
