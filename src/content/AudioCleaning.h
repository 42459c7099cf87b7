#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  Cleaning audio read from files before any voice or effect sees it. A float file can carry
    NaN, infinity or values near the largest float; one such value in a sample, a zone, a
    wavetable or an impulse response makes every voice or convolution that reads it produce
    non-finite output, and filter states never recover from it. Such values become silence.
    Every loader of outside audio cleans through here and says in its message when it did.
*/
namespace AudioCleaning
{
    /** Largest magnitude kept, +120 dBFS. A real recording never gets near it; anything
        beyond is damage and would overflow a filter or a sum into infinity. */
    constexpr float maxMagnitude = 1.0e6f;

    /** [any] Sets every non-finite value and every value beyond maxMagnitude to 0; returns
        how many were set. No allocation. */
    int clean (float* samples, size_t count) noexcept;

    /** [any] The same over a whole vector. */
    int clean (std::vector<float>& samples) noexcept;

    /** [any] The note a loader adds to its message: empty for 0. */
    juce::String note (int damagedValues, const juce::String& fileName);
}
