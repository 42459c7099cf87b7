/*
 * Sends each channel through a chain of allpass stages and averages the result with the input,
 * which cancels frequencies the chain has turned by half a cycle. process() advances the LFO every
 * sample but calls updateCoefficients() at intervals, since that costs an exponential and a
 * tangent per stage.
 */
#include "fx/units/FxPhaser.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    constexpr int fxPhaserCoefficientInterval = 16;
}

void FxPhaser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void FxPhaser::reset() noexcept
{
    for (auto& s : states)
        s.fill (0.0f);
    last = {};
}

void FxPhaser::updateCoefficients (int numStages, const Fx::PhaserParams& p) noexcept
{
    constexpr auto pi = juce::MathConstants<double>::pi;
    const auto sr = sampleRate;
    const auto top = 0.45 * sr;

    for (int ch = 0; ch < 2; ++ch)
    {
        // Depth 1 moves the centre up to 2.5 octaves either way.
        const auto centre = (double) p.freqHz * std::exp2 (2.5 * p.depth * std::sin (2.0 * pi * (phase + ch * (double) p.phase)));

        for (int s = 0; s < numStages; ++s)
        {
            // Positions run evenly from -0.5 to 0.5, so Depth2 at 1 spans three octaves. The
            // division needs at least two stages, which the clamp in process() ensures.
            const auto position = (double) s / (double) (numStages - 1) - 0.5;
            const auto f = juce::jlimit (30.0, top, centre * std::exp2 (position * 3.0 * p.depth2));
            const auto t = std::tan (pi * f / sr);
            coefficients[(size_t) ch][(size_t) s] = (float) ((t - 1.0) / (t + 1.0));
        }
    }
}

void FxPhaser::process (float* left, float* right, int numSamples, const Fx::PhaserParams& p) noexcept
{
    const auto numStages = juce::jlimit (2, maxStages, p.poles);
    const auto increment = (double) p.rateHz / sampleRate;
    const auto feedback = p.feedback;
    const auto mix = p.mix;
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // Counting from the block's start refreshes the coefficients at sample 0, before a raised
        // stage count can reach stages not yet computed.
        if (i % fxPhaserCoefficientInterval == 0)
            updateCoefficients (numStages, p);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = channels[ch][i];
            auto& state = states[(size_t) ch];
            const auto& a = coefficients[(size_t) ch];
            auto v = x + last[(size_t) ch] * feedback;

            for (int s = 0; s < numStages; ++s)
            {
                const auto y = a[(size_t) s] * v + state[(size_t) s];
                state[(size_t) s] = v - a[(size_t) s] * y;
                v = y;
            }

            last[(size_t) ch] = v;
            channels[ch][i] = x + (0.5f * (x + v) - x) * mix;
        }

        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
    }
}
