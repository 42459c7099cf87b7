/*
 * Runs a stereo block through a main filter and an optional filter B, then blends the result with
 * the input. prepare() stores the sample rate that process() hands to filterB.setup(), so it has
 * to come first. process() derives the cutoffs once per block, then works in stretches of up to 32
 * samples, each of which starts by passing the parameters to the filters in use. While filter B is
 * on, processFilterB() is called once per channel and sample.
 */
#include "fx/units/FxFilterUnit.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    constexpr int stretchLength = 32;
    constexpr float fxFilterUnitMiddleC = 261.63f;
    constexpr float spreadThreshold = 0.01f;
    enum BType { lowPass = 0, highPass = 1, bandPass = 2, notch = 3 };
}

void FxFilterUnit::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    first.prepare (sampleRate);
    second.prepare (sampleRate);
    reset();
}

void FxFilterUnit::reset() noexcept
{
    first.reset();
    second.reset();
    filterB.reset();
}

float FxFilterUnit::processFilterB (int ch, float in, int bType) noexcept
{
    // One step yields the band-pass and low-pass outputs; the others follow from in = high + k *
    // bp + lp, so the notch is high plus low. An unknown type falls through to the low-pass.
    const auto [bp, lp] = filterB.step ((size_t) ch, in);

    switch (bType)
    {
        case highPass: return in - filterB.k * bp - lp;
        case bandPass: return filterB.k * bp;
        case notch:    return in - filterB.k * bp;
        default:       return lp;
    }
}

void FxFilterUnit::process (float* left, float* right, int numSamples, const Fx::FilterParams& p, float keyTrackHz) noexcept
{
    // Tracking scales the cutoff by the note's ratio to middle C: a 523.26 Hz note doubles it.
    const auto cutoffHz = p.keyTrk ? p.aCutHz * (keyTrackHz / fxFilterUnitMiddleC) : p.aCutHz;
    const auto spread = std::abs (p.pan) > spreadThreshold;
    // At pan 1 a 1000 Hz cutoff becomes about 354 Hz on the left and 2828 Hz on the right, 1.5
    // octaves each way.
    const auto cutoffLeft = cutoffHz * std::exp2 (-1.5f * p.pan);
    const auto cutoffRight = cutoffHz * std::exp2 (1.5f * p.pan);
    const auto parallel = p.routing == 1;
    const auto mix = p.mix;

    for (int start = 0; start < numSamples; start += stretchLength)
    {
        const auto end = juce::jmin (numSamples, start + stretchLength);

        if (spread)
        {
            first.setParameters (p.type, cutoffLeft, p.aRes, p.drive, p.var);
            second.setParameters (p.type, cutoffRight, p.aRes, p.drive, p.var);
        }
        else
        {
            first.setParameters (p.type, cutoffHz, p.aRes, p.drive, p.var);
        }

        if (p.bOn)
            filterB.setup (p.bCutHz, p.bRes, sampleRate);

        for (int i = start; i < end; ++i)
        {
            const auto xL = left[i];
            const auto xR = right[i];
            float yL, yR;

            if (spread)
            {
                yL = first.processSample (0, xL);
                yR = second.processSample (1, xR);
                first.advance();
                second.advance();
            }
            else
            {
                yL = first.processSample (0, xL);
                yR = first.processSample (1, xR);
                // One filter serves both channels here, so it advances once, after both have been
                // processed.
                first.advance();
            }

            if (p.bOn)
            {
                const auto bL = processFilterB (0, parallel ? xL : yL, p.bType);
                const auto bR = processFilterB (1, parallel ? xR : yR, p.bType);
                // Parallel routing averages the two paths so the level matches serial use.
                yL = parallel ? 0.5f * (yL + bL) : bL;
                yR = parallel ? 0.5f * (yR + bR) : bR;
            }

            left[i] = xL + (yL - xL) * mix;
            right[i] = xR + (yR - xR) * mix;
        }
    }
}
