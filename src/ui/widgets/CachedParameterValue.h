#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>

/**
    A parameter's plain value as getParameterValue reads it (range applied and snapped), worked
    out again only when the parameter's raw value has changed. The raw value is the state's
    atomic copy, which every change of the parameter updates (the processor reads it too):
    while it stays, so does the plain value, and a read is one atomic load. Frame updates read
    a dozen parameters per frame this way. Message thread only.
*/
class CachedParameterValue
{
public:
    CachedParameterValue() = default;
    CachedParameterValue (const juce::RangedAudioParameter* parameterToRead, const std::atomic<float>* rawValue) noexcept
        : parameter (parameterToRead), raw (rawValue)
    {
    }

    /** [message] The plain value; 0 without a parameter. Without a raw value it is worked out
        on every read. */
    float get() const;

private:
    const juce::RangedAudioParameter* parameter = nullptr;
    const std::atomic<float>* raw = nullptr;
    mutable float rawOfPlain = std::numeric_limits<float>::quiet_NaN();
    mutable float plain = 0.0f;
};
