/*
 * Shapes a stereo block through the curve picked by the mode and blends the result with the input.
 * Gains, quantiser steps and hold length are worked out once per block. Each sample then passes
 * the optional pre filter, the hold or curve, the DC blocker where the mode has one, and the
 * optional post filter, in that order. One filter object serves both positions, so its state
 * carries over when the position changes.
 */
#include "fx/units/FxDistortion.h"

#include "fx/FxRegistry.h"
#include "fx/units/FxDistortionCurves.h"
#include "engine/filter/FilterSvf.h"

#include <juce_core/juce_core.h>

namespace
{
    constexpr int filterOff = 0, filterPre = 1, filterPost = 2;
    constexpr int downsampleMode = 6;
    constexpr int coefficientInterval = 32;
    constexpr float middleC = 261.63f;
}

void FxDistortion::Svf::setup (float cutoffHz, float q, double rate) noexcept
{
    // The cutoff stays at or below 0.45 of the rate because the tangent grows without bound
    // towards Nyquist.
    const auto f = cutoffHz < 20.0f ? 20.0 : juce::jmin ((double) cutoffHz, 0.45 * rate);
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * f / rate);
    k = 1.0f / juce::jmax (q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float FxDistortion::Svf::process (int ch, float x, float morph) noexcept
{
    const auto [bp, lp] = FilterSvf::linearStep (x, ic1[(size_t) ch], ic2[(size_t) ch], a1, a2, a3);

    // Low, band scaled by k = 1 / Q, and high add up to x. Morph 0 is low, 1 band and 2 high; 0.5
    // blends low and band equally.
    const auto band = k * bp;
    if (morph < 1.0f)
        return lp + (band - lp) * morph;

    const auto high = x - band - lp;
    return band + (high - band) * (morph - 1.0f);
}

//==============================================================================
void FxDistortion::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void FxDistortion::reset() noexcept
{
    filter.ic1 = {};
    filter.ic2 = {};
    // With the counter also at 0, Downsample's wet signal is silent until the first capture: 40
    // samples at drive 1.
    hold = {};
    holdCounter = 0.0f;
    dcIn = {};
    dcOut = {};
}

void FxDistortion::process (float* left, float* right, int numSamples, const Fx::DistortionParams& p, float keyTrackHz) noexcept
{
    const auto mode = p.mode;
    const auto d = p.drive;
    const auto driven = Fx::usesDriveGain (mode);
    // Drive 1 gives a pre-gain of about 63 and an output gain of 0.625.
    const auto preGain = driven ? std::pow (10.0f, 1.8f * d) : 1.0f;
    const auto outGain = driven ? 1.0f / (1.0f + 0.6f * d) : 1.0f;
    const auto steps = Fx::bitcrushSteps (d);
    const auto holdLength = 40.0f * d * d + 1.0f;
    const auto cutoffHz = p.keyTrk ? p.freqHz * (keyTrackHz / middleC) : p.freqHz;
    const auto morph = 2.0f * juce::jlimit (0.0f, 1.0f, p.filtType);
    const auto dcBlocked = Fx::hasDcBlocker (mode);
    const auto filterMode = p.filtMode;
    const auto mix = p.mix;

    // Taken every block, X-Shaper mode or not, so that a curve edit never waits long for
    // this unit to acknowledge the halves it reads.
    const auto curves = shaperTables.take();

    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        if (filterMode != filterOff && i % coefficientInterval == 0)
            filter.setup (cutoffHz, p.q, sampleRate);

        float u[2] = { left[i], right[i] };

        if (filterMode == filterPre)
            for (int ch = 0; ch < 2; ++ch)
                u[ch] = filter.process (ch, u[ch], morph);

        if (mode == downsampleMode)
        {
            // A float counter, so fractional hold lengths alternate between neighbours.
            holdCounter += 1.0f;
            if (holdCounter >= holdLength)
            {
                hold = { u[0], u[1] };
                // Keeps the remainder instead of zeroing the counter: with a length of 1.5 the
                // captures come 1 and 2 samples apart in turn.
                holdCounter -= holdLength;
            }
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            // Taken before the pre filter, so the dry part of the mix is the input as it arrived.
            const auto dry = channels[ch][i];
            float y;

            if (mode == downsampleMode)
                y = hold[(size_t) ch];
            else if (Fx::isXShaperMode (mode))
                y = FxShaperTables::shape (curves, mode, u[ch], d);
            else if (Fx::isFoldMode (mode))
                y = Fx::foldCurve (mode, u[ch], d);
            else if (driven)
                y = outGain * Fx::driveTransfer (mode, preGain * u[ch]);
            else if (mode == 5)
                y = Fx::bitcrush (u[ch], steps);
            else
                y = u[ch];

            if (dcBlocked)
            {
                // A one-pole high-pass: a constant y cancels in the difference, and what is left
                // decays by 0.995 per sample.
                const auto out = y - dcIn[(size_t) ch] + 0.995f * dcOut[(size_t) ch];
                dcIn[(size_t) ch] = y;
                dcOut[(size_t) ch] = out;
                y = out;
            }

            if (filterMode == filterPost)
                y = filter.process (ch, y, morph);

            channels[ch][i] = dry + (y - dry) * mix;
        }
    }
}
