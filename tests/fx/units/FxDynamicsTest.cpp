/*
 * Compares the compressor and the limiter with levels worked out by hand. Sines at a known peak
 * run long enough to settle, and the peak of their last part gives the static gain. A separate
 * reference formula supplies the expected curve, so the unit is not tested against its own
 * arithmetic. The meter tests read the display feed after each process call, and there the number
 * and order of calls matter, since the read-outs keep falling or moving from their previous value.
 */
#include "FxUnitSignals.h"

#include "fx/FxDisplayFeed.h"
#include "fx/units/FxCompressor.h"
#include "fx/units/FxLimiter.h"

#include <gtest/gtest.h>

namespace fxDynamicsTest
{

using namespace FxUnitSignals;

namespace
{
    // Neutral apart from threshold and ratio: single band, no makeup, fully wet, and a below ratio
    // of 1, which lifts nothing. The release is long against the period of a 1 kHz tone, so the
    // gain hardly moves between peaks.
    Fx::CompressorParams compression (float threshDb, float ratio)
    {
        Fx::CompressorParams p;
        p.mode = 0;
        p.threshDb = threshDb;
        p.ratio = ratio;
        p.attackMs = 1.0f;
        p.releaseMs = 300.0f;
        p.makeupDb = 0.0f;
        p.mix = 1.0f;
        p.below = 1.0f;
        return p;
    }

    Stereo compress (const Fx::CompressorParams& p, Stereo s)
    {
        FxCompressor unit;
        unit.prepare (rate);
        FxDisplayFeed feed;
        unit.process (s.left.data(), s.right.data(), s.size(), p, feed);
        return s;
    }

    /** The output peak, in dB, of a settled 1 kHz sine of a peak level in dB. */
    float steadyPeakDb (const Fx::CompressorParams& p, float inputDb)
    {
        // Half a second of signal, of which only the last 4800 samples, 100 cycles of the tone,
        // are measured, after the attack has passed.
        constexpr int n = 24000;
        const auto out = compress (p, stereoSine (1000.0, n, juce::Decibels::decibelsToGain (inputDb)));
        return peakDb (out.left, n - 4800, n);
    }

    /** The textbook soft-knee curve: unchanged below the knee, threshold + excess / ratio
        above it, a quadratic blend across it. */
    float expectedOutputDb (float inputDb, float threshDb, float ratio, float kneeDb)
    {
        const auto over = inputDb - threshDb;
        if (over <= -0.5f * kneeDb)
            return inputDb;
        if (over >= 0.5f * kneeDb)
            return threshDb + over / ratio;
        // t runs from 0 at the lower knee edge to the full knee width at the upper one, where the
        // blend meets the straight line. With threshold -24, ratio 4 and knee 6, an input of -25
        // dB has t = 2 and changes by -0.75 x 4 / 12 = -0.25 dB.
        const auto t = over + 0.5f * kneeDb;
        return inputDb + (1.0f / ratio - 1.0f) * t * t / (2.0f * kneeDb);
    }
}

TEST (FxCompressor, RatioOneChangesNothing)
{
    for (const auto threshDb : { -60.0f, -20.0f, 0.0f })
    {
        const auto input = noise (4000, 1.0f);
        // At ratio 1 the gain change is 0 dB on both sides of the threshold. The exact match also
        // requires that 0 dB becomes a gain of exactly 1.
        const auto out = compress (compression (threshDb, 1.0f), input);
        EXPECT_EQ (out.left, input.left) << threshDb;
        EXPECT_EQ (out.right, input.right) << threshDb;
    }
}

TEST (FxCompressor, KneeIsContinuous)
{
    struct Case
    {
        float ratio, kneeDb;
    };

    for (const auto c : { Case { 4.0f, 6.0f }, Case { 1000.0f, 1.0f }, Case { 1.5f, 6.0f } })
    {
        for (const auto edge : { -0.5f * c.kneeDb, 0.5f * c.kneeDb })
        {
            // Samples the curve 0.0001 dB to either side of each knee edge. A jump between its
            // segments would show as a difference far larger than that step.
            const auto below = FxCompressor::gainChangeDb (-20.0f + edge - 1e-4f, -20.0f, c.ratio, c.kneeDb, false, 1.0f);
            const auto above = FxCompressor::gainChangeDb (-20.0f + edge + 1e-4f, -20.0f, c.ratio, c.kneeDb, false, 1.0f);
            EXPECT_NEAR (below, above, 1e-3f) << c.ratio << " at " << edge;
        }

        // At the upper edge the excess is half the knee, so ratio 4 with a 6 dB knee must give
        // -0.75 x 3 = -2.25 dB.
        EXPECT_NEAR (FxCompressor::gainChangeDb (-20.0f + 0.5f * c.kneeDb, -20.0f, c.ratio, c.kneeDb, false, 1.0f),
                     -(1.0f - 1.0f / c.ratio) * 0.5f * c.kneeDb, 1e-4f);
    }
}

TEST (FxCompressor, StaticCurveOfASineFollowsThresholdAndRatio)
{
    struct Case
    {
        float threshDb, ratio, kneeDb;
    };

    // Ratio 20 is limit mode: ratio 1000 and a 1 dB knee.
    for (const auto c : { Case { -24.0f, 4.0f, 6.0f }, Case { -10.0f, 2.0f, 6.0f }, Case { -30.0f, 20.0f, 1.0f } })
    {
        // In limit mode the output barely rises above the threshold: 0 dB in, 30 dB over, gives
        // -30 + 30 / 1000 = -29.97 dB.
        const auto ratio = c.ratio >= 19.9f ? 1000.0f : c.ratio;

        for (auto inputDb = -40.0f; inputDb <= 0.0f; inputDb += 5.0f)
            EXPECT_NEAR (steadyPeakDb (compression (c.threshDb, c.ratio), inputDb),
                         expectedOutputDb (inputDb, c.threshDb, ratio, c.kneeDb), 0.5f)
                << "threshold " << c.threshDb << " ratio " << c.ratio << " input " << inputDb;
    }
}

TEST (FxCompressor, MixAndMakeup)
{
    const auto input = stereoSine (1000.0, 24000, 1.0f);

    auto p = compression (-30.0f, 4.0f);
    // The 12 dB of makeup set with it must not be heard, which shows that makeup belongs to the
    // wet path only.
    p.mix = 0.0f;
    p.makeupDb = 12.0f;
    EXPECT_EQ (compress (p, input).left, input.left);

    p.mix = 1.0f;
    const auto plain = steadyPeakDb (compression (-30.0f, 4.0f), 0.0f);
    EXPECT_NEAR (steadyPeakDb (p, 0.0f), plain + 12.0f, 0.05f);
}

TEST (FxCompressor, MultibandSplitsFlatAndLiftsQuietBands)
{
    struct Case
    {
        const char* name;
        double hz;
        float inputDb, threshDb, ratio, below, expectedChangeDb;
    };

    // Expected changes follow from the distance to the threshold. Below 2 lifts 10 dB x (1 - 1/2)
    // = 5 dB, below 20 would lift 30 x 0.95 = 28.5 dB but stops at 24, and the loud band loses 20
    // x (1 - 1/4) = 15 dB. The neutral rows check that the bands add up to a flat response, even
    // at a crossover.
    const Case cases[] {
        { "neutral low band", 40.0, -20.0f, -20.0f, 1.0f, 1.0f, 0.0f },
        { "neutral crossover", 100.0, -20.0f, -20.0f, 1.0f, 1.0f, 0.0f },
        { "neutral mid band", 1000.0, -20.0f, -20.0f, 1.0f, 1.0f, 0.0f },
        { "neutral high band", 15000.0, -20.0f, -20.0f, 1.0f, 1.0f, 0.0f },
        { "below 1 never lifts", 1000.0, -50.0f, -20.0f, 4.0f, 1.0f, 0.0f },
        { "below 20 lifts at most 24 dB", 1000.0, -50.0f, -20.0f, 4.0f, 20.0f, 24.0f },
        { "below 2 lifts half the distance", 1000.0, -30.0f, -20.0f, 4.0f, 2.0f, 5.0f },
        { "nothing lifted at -72 dB or less", 1000.0, -75.0f, -20.0f, 4.0f, 20.0f, 0.0f },
        { "loud band compressed", 1000.0, 0.0f, -20.0f, 4.0f, 1.0f, -15.0f },
    };

    for (const auto& c : cases)
    {
        auto p = compression (c.threshDb, c.ratio);
        p.mode = 1;
        p.below = c.below;
        p.xLowHz = 100.0f; // wide apart, so the other bands hold almost nothing of the tone
        p.xHighHz = 10000.0f;
        p.releaseMs = 1000.0f; // a low tone's peaks are far apart
        EXPECT_NEAR (steadyPeakDb (p, c.inputDb) - c.inputDb, c.expectedChangeDb, 0.5f) << c.name;
    }
}

TEST (FxCompressor, MultibandHighCrossoverStaysAboveTheLowOne)
{
    // XHigh below 1.5 x XLow runs the high split at exactly 1.5 x XLow.
    auto p = compression (-30.0f, 4.0f);
    p.mode = 1;
    p.xLowHz = 1000.0f;
    // Turning the middle band down makes the place of the high split audible, so a wrong crossover
    // could not pass the exact comparison.
    p.gainMDb = -12.0f;
    const auto input = noise (12000, 0.5f);

    p.xHighHz = 500.0f;
    const auto held = compress (p, input);
    p.xHighHz = 1500.0f;
    const auto explicitHigh = compress (p, input);
    EXPECT_EQ (held.left, explicitHigh.left);
    EXPECT_EQ (held.right, explicitHigh.right);
}

TEST (FxCompressor, GainReductionReadOut)
{
    // Instant attack and release: the envelope is the signal's magnitude.
    auto p = compression (-20.0f, 5.0f);
    p.attackMs = 0.0f;
    p.releaseMs = 0.0f;
    FxCompressor unit;
    unit.prepare (rate);
    FxDisplayFeed feed;

    auto loud = stereoSine (1000.0, 4800, 1.0f);
    unit.process (loud.left.data(), loud.right.data(), loud.size(), p, feed);
    // The peak is 20 dB over the threshold, and ratio 5 removes 20 x (1 - 1/5) = 16 dB.
    EXPECT_NEAR (feed.compGainReduction.load(), 16.0f, 0.1f);

    // Silence: the meter falls by 0.9 per block.
    Stereo quiet (256);
    unit.process (quiet.left.data(), quiet.right.data(), quiet.size(), p, feed);
    EXPECT_NEAR (feed.compGainReduction.load(), 0.9f * 16.0f, 0.1f);

    // Multiband: only the band holding the tone is reduced; its read-out moves a fifth of
    // the way per block.
    FxCompressor multiband;
    multiband.prepare (rate);
    FxDisplayFeed bandFeed;
    p.mode = 1;
    auto band = stereoSine (1000.0, 4800, 1.0f);
    multiband.process (band.left.data(), band.right.data(), band.size(), p, bandFeed);
    // The band read-out is signed and has moved once from 0, because all 4800 samples went through
    // in one process call: 0.2 x -16 = -3.2 dB. The overall meter shows reduction as a positive
    // number.
    EXPECT_NEAR (bandFeed.bandGain[1].load(), 0.2f * -16.0f, 0.3f);
    EXPECT_NEAR (bandFeed.bandGain[0].load(), 0.0f, 0.01f);
    EXPECT_NEAR (bandFeed.compGainReduction.load(), 16.0f, 1.0f); // the band overshoots a little at the onset
}

TEST (FxLimiter, OutputNeverExceedsFullScale)
{
    for (const auto threshDb : { -24.0f, -6.0f, 0.0f })
    {
        for (const auto releaseMs : { 1.0f, 500.0f })
        {
            FxLimiter limiter;
            limiter.prepare (rate);
            FxDisplayFeed feed;
            // The limiter must keep its state over the 256-sample blocks of this loop. The last
            // block is shorter, with 192 samples.
            auto s = noise (24000, 4.0f);
            for (int start = 0; start < s.size(); start += 256)
                limiter.process (s.left.data() + start, s.right.data() + start, juce::jmin (256, s.size() - start),
                                 { threshDb, releaseMs }, feed);

            EXPECT_TRUE (finiteAndBounded (s, 1.0f)) << threshDb << " " << releaseMs;
            // Guards against a limiter that meets the bound by turning everything down: the peak
            // must come within 1 dB of full scale even with the threshold at -24 dB.
            EXPECT_GT (peakDb (s.left, 0, s.size()), -1.0f);
        }
    }
}

TEST (FxLimiter, GainReductionReadOut)
{
    FxLimiter limiter;
    limiter.prepare (rate);
    FxDisplayFeed feed;

    auto loud = stereoSine (1000.0, 256, 1.0f);
    limiter.process (loud.left.data(), loud.right.data(), 256, { -12.0f, 60.0f }, feed);
    EXPECT_NEAR (feed.limGainReduction.load(), 12.0f, 0.01f);

    Stereo silence (256);
    limiter.process (silence.left.data(), silence.right.data(), 256, { -12.0f, 60.0f }, feed);
    // One silent block scales the meter by 0.85, from 12 to 10.2 dB.
    EXPECT_NEAR (feed.limGainReduction.load(), 0.85f * 12.0f, 0.01f);
}

} // namespace fxDynamicsTest
