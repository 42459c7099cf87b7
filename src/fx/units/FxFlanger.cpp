/*
 * Delays each channel by a sine-swept time, feeds the delayed signal back and mixes it with the
 * input. Each input sample is written before the taps are read, so its feedback comes from the
 * previous sample's lastWet. prepare() must size the line before process() runs.
 */
#include "fx/units/FxFlanger.h"

#include <juce_core/juce_core.h>

#include <cmath>

void FxFlanger::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    line.prepare ((int) (0.02 * sampleRate));
    reset();
}

void FxFlanger::reset() noexcept
{
    line.clear();
    lastWet = {};
}

void FxFlanger::process (float* left, float* right, int numSamples, const Fx::FlangerParams& p) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto sr = sampleRate;
    const auto maxDelay = (double) (line.getSize() - 3);
    const auto increment = (double) p.rateHz / sr;
    const auto depth = (double) p.depth;
    const auto offset = (double) p.phase;
    const auto feedback = p.feedback;
    const auto mix = p.mix;
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const float dry[2] = { left[i], right[i] };
        line.write (0, dry[0] + feedback * lastWet[0]);
        line.write (1, dry[1] + feedback * lastWet[1]);
        line.advance();

        for (int ch = 0; ch < 2; ++ch)
        {
            // At 48 kHz and depth 1 the tap sweeps from 24 to 312 samples; a phase of 0.25 puts
            // the right channel a quarter cycle ahead.
            const auto sweep = 0.5 + 0.5 * std::sin (twoPi * (phase + ch * offset));
            const auto delay = juce::jlimit (0.0, maxDelay, (0.0005 + depth * 0.006 * sweep) * sr);
            const auto wet = line.read (ch, delay);
            lastWet[(size_t) ch] = wet;
            channels[ch][i] = dry[ch] + (wet - dry[ch]) * mix;
        }

        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
    }
}
