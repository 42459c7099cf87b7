/*
 * Computes grain envelopes over a position of 0..1 and samples them into tables, built once and
 * shared by all callers. Shape 0 and unlisted numbers give the Hann window.
 */
#include "engine/osc/GrainWindow.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

float grainWindowValue (int shape, float x) noexcept
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto a = std::clamp (x, 0.0f, 1.0f);
    const auto b = 2.0f * a - 1.0f;

    switch (shape)
    {
        case 1: return 1.0f - std::abs (b);                                                     // Triangle
        case 2: return std::sin (pi * a);                                                       // Sine
        case 3:                                                                                 // Gauss
        {
            // exp (-4.883) as written: the edges touch 0.
            const auto c = (a - 0.5f) / 0.16f;
            // At the edges c is 3.125 and the exponent -4.8828, so subtracting e leaves almost
            // nothing, and dividing by 1 - e keeps the centre at 1.
            const auto e = std::exp (-4.883f);
            return std::max ((std::exp (-0.5f * c * c) - e) / (1.0f - e), 0.0f);
        }
        // The terms cancel at the edges, where rounding could leave a tiny negative value.
        case 4: return std::max (0.42f - 0.5f * std::cos (2.0f * pi * a) + 0.08f * std::cos (4.0f * pi * a), 0.0f); // Blackman
        case 5: return 1.0f - b * b;                                                            // Welch
        default: return 0.5f - 0.5f * std::cos (2.0f * pi * a);                                 // Hann
    }
}

GrainWindowTables::GrainWindowTables() noexcept
{
    // Dividing by size - 1 puts the last entry exactly at x = 1.
    for (int shape = 0; shape < numShapes; ++shape)
        for (int k = 0; k < size; ++k)
            tables[(size_t) shape][(size_t) k] = grainWindowValue (shape, (float) k / (float) (size - 1));
}

const GrainWindowTables& GrainWindowTables::shared() noexcept
{
    // The first call fills the tables; C++ makes this initialisation happen once even with several
    // threads.
    static const GrainWindowTables instance;
    return instance;
}
