#include "engine/OutputGuard.h"

bool OutputGuard::allFinite (const float* samples, int count) noexcept
{
    // x - x is 0 for every finite x and NaN for NaN and both infinities; the sum of those
    // differences stays 0 exactly when all are finite, and the loop vectorises.
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += samples[i] - samples[i];
    return sum == 0.0f;
}

bool OutputGuard::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.hasBeenCleared())
        return false;

    const auto count = juce::jmin (numSamples, buffer.getNumSamples());
    auto finite = true;
    for (int ch = 0; ch < buffer.getNumChannels() && finite; ++ch)
        finite = allFinite (buffer.getReadPointer (ch), count);

    if (finite)
        return false;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), count);
    silenced.fetch_add (1, std::memory_order_relaxed);
    return true;
}
