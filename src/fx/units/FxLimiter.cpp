/*
 * Limits a stereo block in place and publishes a gain-reduction reading for display. process()
 * measures the input peak first, because the limiter then overwrites the buffer, and passes the
 * clamped settings on when they differ from the last ones. prepare() must run before it.
 */
#include "fx/units/FxLimiter.h"

#include "fx/FxDisplayFeed.h"

namespace
{
    float largestMagnitude (const float* left, const float* right, int numSamples) noexcept
    {
        auto largest = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            largest = juce::jmax (largest, std::abs (left[i]), std::abs (right[i]));
        return largest;
    }
}

void FxLimiter::prepare (double sampleRate)
{
    // The limiter keeps per-channel state only; the block size it is told does not matter.
    limiter.prepare ({ sampleRate > 0.0 ? sampleRate : 44100.0, 4096, 2 });
    // -1 lies outside the clamped release range of 1..500, so the next process() is sure to apply
    // both settings.
    lastReleaseMs = -1.0f;
    reset();
}

void FxLimiter::reset() noexcept
{
    limiter.reset();
}

void FxLimiter::process (float* left, float* right, int numSamples, const Fx::LimiterParams& p,
                         FxDisplayFeed& feed) noexcept
{
    if (numSamples <= 0)
        return;

    const auto e = largestMagnitude (left, right, numSamples);
    const auto threshDb = juce::jlimit (-24.0f, 0.0f, p.threshDb);
    const auto releaseMs = juce::jlimit (1.0f, 500.0f, p.releaseMs);

    // Each setter recomputes both stages, so unchanged settings are not set again.
    if (threshDb != lastThreshDb || releaseMs != lastReleaseMs)
    {
        limiter.setThreshold (threshDb);
        limiter.setRelease (releaseMs);
        lastThreshDb = threshDb;
        lastReleaseMs = releaseMs;
    }

    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> block (channels, 2, (size_t) numSamples);
    limiter.process (juce::dsp::ProcessContextReplacing<float> (block));

    // The reading is the input peak's excess over the threshold: a peak of 0.5 (about -6 dB)
    // against -12 dB gives 6 dB. It rises at once and falls by 15% per block.
    const auto gr = e > 0.00001f ? juce::jmax (juce::Decibels::gainToDecibels (e, -100.0f) - threshDb, 0.0f) : 0.0f;
    feed.limGainReduction.store (juce::jmax (0.85f * feed.limGainReduction.load (std::memory_order_relaxed), gr),
                                 std::memory_order_relaxed);
}
