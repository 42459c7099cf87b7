/*
 * Compresses a stereo block either as a whole or in three bands, following the peak level with an
 * attack and release envelope and turning it into a gain change in dB. process derives the
 * ballistics, ratio and knee once per block and hands them to one of the two paths, which share
 * the same gain curve. The multiband path can also lift quiet bands, and it sets the crossovers
 * before its first sample. Both paths leave their gain changes in the display feed at the end of
 * the block.
 */
#include "fx/units/FxCompressor.h"

#include "fx/FxDisplayFeed.h"

#include <cmath>

namespace
{
    constexpr float limitRatio = 19.9f;
    constexpr float maxLiftDb = 24.0f;
    constexpr float liftFloorDb = -72.0f;

    // Both conversions treat -100 dB as silence: a gain of 0 reads as -100 dB, and -100 dB turns
    // back into exactly 0.
    float fxCompressorDbToGain (float db) noexcept { return db <= -100.0f ? 0.0f : std::pow (10.0f, db * 0.05f); }
    float gainToDb (float gain) noexcept { return gain <= 0.0f ? -100.0f : juce::jmax (20.0f * std::log10 (gain), -100.0f); }

    /** The one-pole coefficient of a time constant in ms; 0 (instant) for times of 0 or less. */
    float smoothing (float ms, double sampleRate) noexcept
    {
        // For 10 ms at 44100 Hz this is exp (-1 / 441), about 0.9977, so the envelope covers some
        // 63 % of a step in 10 ms.
        return ms > 0.0f ? (float) std::exp (-1.0 / ((double) ms * 0.001 * sampleRate)) : 0.0f;
    }
}

void FxCompressor::Ballistics::step (float& env, float peak) const noexcept
{
    // A rising peak uses the attack, anything else the release; a coefficient of 0 makes the
    // envelope jump straight to the peak.
    const auto c = env < peak ? attack : release;
    env = (1.0f - c) * peak + c * env;
}

float FxCompressor::gainChangeDb (float levelDb, float threshDb, float ratio, float kneeDb, bool multiband,
                                  float below) noexcept
{
    const auto o = levelDb - threshDb;
    // The share of the overshoot that is removed: at a ratio of 4 it is 0.75, so 12 dB over the
    // threshold gives -9 dB.
    const auto slope = 1.0f - 1.0f / ratio;

    if (o > 0.5f * kneeDb)
        return -slope * o;

    if (o > -0.5f * kneeDb)
    {
        // The quadratic meets the straight line at the upper knee edge. With a ratio of 4 and a 6
        // dB knee, the threshold itself gives t = 3 and -0.5625 dB, and 3 dB over gives t = 6 and
        // -2.25 dB, the same as -0.75 * 3.
        const auto t = o + 0.5f * kneeDb;
        return -slope * t * t / (2.0f * kneeDb);
    }

    // Upward compression below the knee: with below at 2, a band 10 dB under the threshold is
    // raised by 5 dB. The level floor keeps near-silence from being lifted.
    if (multiband && below > 1.001f && levelDb > liftFloorDb)
        return juce::jmin ((1.0f - 1.0f / below) * -o, maxLiftDb);

    return 0.0f;
}

//==============================================================================
void FxCompressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const juce::dsp::ProcessSpec spec { sampleRate, 4096, 2 };

    for (auto* filter : { &lowCrossover, &highCrossover, &lowBandAllpass })
    {
        filter->prepare (spec);
        filter->setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    }

    lowBandAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    // No clamped cutoff can equal -1, so the next multiband block sets all three filters for the
    // new sample rate.
    lastLowHz = lastHighHz = -1.0f;
    reset();
}

void FxCompressor::reset() noexcept
{
    envelope = {};
    lowCrossover.reset();
    highCrossover.reset();
    lowBandAllpass.reset();
}

void FxCompressor::process (float* left, float* right, int numSamples, const Fx::CompressorParams& p,
                            FxDisplayFeed& feed) noexcept
{
    const auto ratioIn = juce::jlimit (1.0f, 20.0f, p.ratio);
    // From a ratio of 19.9 the unit acts as a limiter: the ratio becomes 1000, the knee narrows to
    // 1 dB and the attack is held to 1 ms at most.
    const auto limitMode = ratioIn >= limitRatio;
    const auto attackMs = limitMode && p.attackMs > 1.0f ? 1.0f : p.attackMs;
    const Ballistics ballistics { smoothing (attackMs, sampleRate), smoothing (p.releaseMs, sampleRate) };
    const auto ratio = limitMode ? 1000.0f : ratioIn;
    const auto kneeDb = limitMode ? 1.0f : 6.0f;

    if (p.mode == 1)
        processMultiband (left, right, numSamples, p, ballistics, ratio, kneeDb, feed);
    else
        processSingle (left, right, numSamples, p, ballistics, ratio, kneeDb, feed);
}

void FxCompressor::processSingle (float* left, float* right, int numSamples, const Fx::CompressorParams& p,
                                  const Ballistics& ballistics, float ratio, float kneeDb, FxDisplayFeed& feed) noexcept
{
    const auto makeup = fxCompressorDbToGain (p.makeupDb);
    const auto mix = juce::jlimit (0.0f, 1.0f, p.mix);
    // Envelope 0 also serves the low band in multiband mode, so a change of mode carries on from
    // its last value.
    auto& env = envelope[0];
    auto deepest = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = left[i], xR = right[i];
        // One envelope follows the louder channel and both get the same gain, which keeps the
        // stereo balance.
        ballistics.step (env, juce::jmax (std::abs (xL), std::abs (xR)));
        const auto gr = gainChangeDb (gainToDb (env), p.threshDb, ratio, kneeDb, false, 1.0f);
        const auto g = fxCompressorDbToGain (gr) * makeup;
        deepest = juce::jmax (deepest, -gr);
        left[i] = xL + (xL * g - xL) * mix;
        right[i] = xR + (xR * g - xR) * mix;
    }

    // The read-out rises at once and falls by a tenth per block: after 10 dB, quiet blocks give 9,
    // then 8.1.
    feed.compGainReduction.store (juce::jmax (deepest, 0.9f * feed.compGainReduction.load (std::memory_order_relaxed)),
                                  std::memory_order_relaxed);
}

void FxCompressor::updateCrossovers (float lowHz, float highHz) noexcept
{
    // Kept below Nyquist: the crossovers are undefined above it.
    const auto top = (float) (0.45 * sampleRate);
    const auto low = juce::jlimit (10.0f, top, lowHz);
    // Keeps the middle band open: a low crossover at 1000 Hz pushes the high one to 1500 Hz or
    // more, up to the shared top limit.
    const auto high = juce::jlimit (10.0f, top, juce::jmax (highHz, 1.5f * lowHz));

    if (low != lastLowHz)
    {
        lowCrossover.setCutoffFrequency (low);
        lastLowHz = low;
    }

    if (high != lastHighHz)
    {
        highCrossover.setCutoffFrequency (high);
        lowBandAllpass.setCutoffFrequency (high);
        lastHighHz = high;
    }
}

void FxCompressor::processMultiband (float* left, float* right, int numSamples, const Fx::CompressorParams& p,
                                     const Ballistics& ballistics, float ratio, float kneeDb, FxDisplayFeed& feed) noexcept
{
    updateCrossovers (p.xLowHz, p.xHighHz);

    const auto makeup = fxCompressorDbToGain (p.makeupDb);
    const auto mix = juce::jlimit (0.0f, 1.0f, p.mix);
    const float level[3] = { fxCompressorDbToGain (p.gainLDb), fxCompressorDbToGain (p.gainMDb), fxCompressorDbToGain (p.gainHDb) };
    float kept[3] = {};
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        float band[3][2];

        for (int ch = 0; ch < 2; ++ch)
        {
            float lowRaw, rest;
            lowCrossover.processSample (ch, channels[ch][i], lowRaw, rest);
            highCrossover.processSample (ch, rest, band[1][ch], band[2][ch]);
            // The second split turns the phase of the middle and high bands. The all-pass at the
            // same cutoff gives the low band the matching turn, without which the bands would not
            // sum to a flat response.
            band[0][ch] = lowBandAllpass.processSample (ch, lowRaw);
        }

        float gain[3];

        for (int j = 0; j < 3; ++j)
        {
            auto& env = envelope[(size_t) j];
            ballistics.step (env, juce::jmax (std::abs (band[j][0]), std::abs (band[j][1])));
            const auto gr = gainChangeDb (gainToDb (env), p.threshDb, ratio, kneeDb, true, p.below);
            gain[j] = fxCompressorDbToGain (gr) * level[j];

            // Compared by size but stored with its sign, so a lift can be kept as well as a
            // reduction.
            if (std::abs (gr) > std::abs (kept[j]))
                kept[j] = gr;
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = channels[ch][i];
            const auto wet = band[0][ch] * gain[0] + band[1][ch] * gain[1] + band[2][ch] * gain[2];
            channels[ch][i] = x + (wet * makeup - x) * mix;
        }
    }

    auto deepest = 0.0f;

    for (size_t j = 0; j < 3; ++j)
    {
        // Moves a fifth of the way per block: from 0 towards -10 dB it shows -2, then -3.6.
        feed.bandGain[j].store (0.8f * feed.bandGain[j].load (std::memory_order_relaxed) + 0.2f * kept[j],
                                std::memory_order_relaxed);
        // Lifts are positive in kept and so never count here; only reductions raise the value.
        deepest = juce::jmax (deepest, -kept[j]);
    }

    feed.compGainReduction.store (juce::jmax (deepest, 0.9f * feed.compGainReduction.load (std::memory_order_relaxed)),
                                  std::memory_order_relaxed);
}
