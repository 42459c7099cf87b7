/*
 * Silences damaged sample values in place and words the message about them; note() takes the count
 * that clean() returns, or the sum of several such counts.
 */
#include "content/AudioCleaning.h"

#include <cmath>

namespace AudioCleaning
{
int clean (float* samples, size_t count) noexcept
{
    int damaged = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Written so that NaN, which fails every comparison, lands in the damaged branch.
        if (! (std::abs (samples[i]) <= maxMagnitude))
        {
            // Zeroing in place keeps every other sample at its position, so the length and timing
            // stay as they were.
            samples[i] = 0.0f;
            ++damaged;
        }
    }
    return damaged;
}

int clean (std::vector<float>& samples) noexcept
{
    return clean (samples.data(), samples.size());
}

juce::String note (int damagedValues, const juce::String& fileName)
{
    if (damagedValues <= 0)
        return {};

    return "Loaded \"" + fileName + "\", but " + juce::String (damagedValues)
         + (damagedValues == 1 ? " sample value was" : " sample values were")
         + " not a number, infinite or out of range and now play as silence.";
}
}
