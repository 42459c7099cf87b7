#pragma once

#include <juce_core/juce_core.h>

/** A parameter the modulation matrix may drive: its id, name, raw value and range. */
struct ModDestination
{
    juce::String id;
    juce::String name;
    std::atomic<float>* value = nullptr;
    juce::NormalisableRange<float> range;

    /** The most destinations the list holds. */
    static constexpr int maxDestinations = 2048;

    /** [any] The modulated value of a raw value x for a modulation sum s: x moved by s in the
        range's normalised space, clamped to the range. */
    float apply (float x, float sum) const noexcept
    {
        if (sum == 0.0f)
            return x;
        auto p = range.convertTo0to1 (x) + sum;
        p = p < 0.0f ? 0.0f : juce::jmin (p, 1.0f);
        return range.convertFrom0to1 (p);
    }
};
