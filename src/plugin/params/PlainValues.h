#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Plain (unnormalised) parameter values: read by id, and written the one way the plug-in
    tells the host of a new value: snapped to the parameter's range, converted to 0..1 and
    passed to setValueNotifyingHost. The writers differ only in whether the value is clamped
    into the range before it is snapped, and whether the write is its own change gesture.
*/
namespace PlainValues
{
    /** [message] Sets the parameter to a plain value snapped by its range (a value beyond
        either end lands on that end), notifying the host. No gesture: the caller brackets
        drags and edits itself when it needs one. */
    void set (juce::RangedAudioParameter& parameter, float value);

    /** [message] As set, but first clamps the value into the range's start..end. Differs
        from set where the range's end is off its interval grid or its snap function does
        not clamp: the clamped end is then snapped onto the grid. */
    void setClamped (juce::RangedAudioParameter& parameter, float value);

    /** [message] set wrapped in its own change gesture: begin, set, end. */
    void setAsGesture (juce::RangedAudioParameter& parameter, float value);

    /** [message] set for the parameter with this id; an unknown id does nothing. */
    void set (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

    /** [any] The parameter's current plain value, 0 for an unknown id. */
    float raw (juce::AudioProcessorValueTreeState& state, const juce::String& id);
}
