/*
 * Drives the delay, reverb, compressor and limiter with settings from the ends of their ranges and
 * checks that the output stays finite and within a bound. The tests pass the process call of a
 * prepared unit to runExtremes as a lambda, which lets one loop serve units with different
 * signatures. Noise and silence go through the same instance, so the second pass exposes tails and
 * feedback that keep growing after the input has stopped. The last test instead chains three units
 * and demands exact silence after their resets.
 */
#include "FxUnitSignals.h"

#include "fx/FxDisplayFeed.h"
#include "fx/units/FxCompressor.h"
#include "fx/units/FxDelay.h"
#include "fx/units/FxLimiter.h"
#include "fx/units/FxReverb.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fxTimeUnitsExtremesTest
{

using namespace FxUnitSignals;

namespace
{
    constexpr int seconds = 2;
    constexpr int block = 256;

    /** Runs a unit block by block over two seconds of full-scale noise and the same length
        of silence; every block is checked, and none may allocate. */
    template <typename Process>
    void runExtremes (const char* name, Process&& process, float bound)
    {
        // Both buffers are created before any counter exists, so their own memory is not counted.
        auto s = noise (seconds * (int) rate, 1.0f);
        Stereo tail (seconds * (int) rate);
        size_t allocations = 0;

        for (auto* signal : { &s, &tail })
        {
            const AllocationCounter counter;
            for (int start = 0; start < signal->size(); start += block)
                process (signal->left.data() + start, signal->right.data() + start, juce::jmin (block, signal->size() - start));
            // The count is read before the expectation below, so that whatever the test framework
            // allocates is left out.
            allocations += counter.count();

            EXPECT_TRUE (finiteAndBounded (*signal, bound)) << name;
        }

        EXPECT_EQ (allocations, 0u) << name;
    }
}

TEST (FxTimeUnitsExtremes, DelayStaysFiniteAndBounded)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        // The corners swap the two delay times, so each channel gets both the shortest and the
        // longest one while the other has the opposite.
        for (const auto corner : { 0, 1 })
        {
            Fx::DelayParams p;
            p.mode = mode;
            p.timeLms = corner == 0 ? 1.0f : 4000.0f;
            p.timeRms = corner == 0 ? 4000.0f : 1.0f;
            p.feedback = 0.98f;
            p.freqHz = corner == 0 ? 20.0f : 20000.0f;
            p.q = (float) corner;
            p.spread = (float) corner;
            p.mod = 1.0f;
            p.drive = (float) corner;
            p.duck = 0.0f;
            p.mix = 1.0f;

            FxDelay delay;
            delay.prepare (rate);
            runExtremes ("delay", [&] (float* l, float* r, int n) { delay.process (l, r, n, p); }, 110.0f);
        }
    }
}

TEST (FxTimeUnitsExtremes, ReverbStaysFiniteAndBounded)
{
    for (int type = 0; type < FxReverb::numTypes; ++type)
    {
        for (const auto corner : { 0, 1 })
        {
            const auto top = (float) corner;
            Fx::ReverbParams p;
            p.type = type;
            p.shape = corner * 4;
            // Freeze is on at the high corner for the even types alone; the odd ones run there
            // with full feedback and no freeze.
            p.freeze = corner == 1 && type % 2 == 0;
            p.size = top;
            p.decaySeconds = corner == 0 ? 0.2f : 20.0f;
            p.feedback = top;
            p.preDelayMs = 200.0f * top;
            p.erSize = top;
            p.diffusion = p.diff2 = top;
            // Damping runs against the other values: full at the low corner, none at the high one,
            // where feedback and decay are at their largest.
            p.damp = 1.0f - top;
            p.modRateHz = corner == 0 ? 0.05f : 5.0f;
            p.mod = top;
            p.lowCutHz = corner == 0 ? 20.0f : 2000.0f;
            p.highCutHz = corner == 0 ? 500.0f : 20000.0f;
            p.width = top;
            p.mix = 1.0f;

            FxReverb reverb;
            reverb.prepare (rate);
            runExtremes ("reverb", [&] (float* l, float* r, int n) { reverb.process (l, r, n, p); }, 20.0f);
        }
    }
}

TEST (FxTimeUnitsExtremes, DynamicsStayFiniteAndBounded)
{
    for (int mode = 0; mode < 2; ++mode)
    {
        for (const auto corner : { 0, 1 })
        {
            const auto top = (float) corner;
            Fx::CompressorParams p;
            p.mode = mode;
            p.threshDb = corner == 0 ? -60.0f : 0.0f;
            p.ratio = corner == 0 ? 20.0f : 1.0f;
            p.attackMs = corner == 0 ? 0.0f : 500.0f;
            p.releaseMs = corner == 0 ? 1.0f : 2000.0f;
            p.makeupDb = 30.0f;
            p.mix = 1.0f;
            // At corner 1 the low crossover lies above the high one, and 30000 Hz is beyond the 24
            // kHz Nyquist limit, so the unit has to cope with both.
            p.xLowHz = corner == 0 ? 20.0f : 30000.0f;
            p.xHighHz = corner == 0 ? 30000.0f : 20.0f;
            p.below = 20.0f;
            // Gives -24 dB at corner 0 and 24 dB at corner 1 for the three bands.
            p.gainLDb = p.gainMDb = p.gainHDb = 24.0f * (2.0f * top - 1.0f);

            // The most the gain staging can give a full-scale input: single mode never lifts,
            // so makeup alone; multiband adds the loudest band level and, with an upward
            // ratio, the 24 dB lift, on a band that may peak at up to twice the input.
            const auto maxLevelDb = std::max ({ p.gainLDb, p.gainMDb, p.gainHDb });
            const auto stagingDb = mode == 0 ? p.makeupDb : p.makeupDb + maxLevelDb + (p.below > 1.001f ? 24.0f : 0.0f);
            // Multiband at corner 1 has 30 + 24 + 24 = 78 dB, a gain of about 7943, so the bound
            // is about 15900; at corner 0 it has 30 dB and the bound is about 63. The last factor
            // leaves room for rounding.
            const auto bound = (mode == 0 ? 1.0f : 2.0f) * std::pow (10.0f, stagingDb / 20.0f) * 1.0001f;

            FxCompressor compressor;
            compressor.prepare (rate);
            FxDisplayFeed feed;
            runExtremes ("compressor", [&] (float* l, float* r, int n) { compressor.process (l, r, n, p, feed); }, bound);
        }
    }

    // The third set goes below the values of the other two, with a negative second value; the
    // output must still not exceed full scale.
    for (const auto& p : { Fx::LimiterParams { -24.0f, 1.0f }, Fx::LimiterParams { 0.0f, 500.0f }, Fx::LimiterParams { -90.0f, -5.0f } })
    {
        FxLimiter limiter;
        limiter.prepare (rate);
        FxDisplayFeed feed;
        runExtremes ("limiter", [&] (float* l, float* r, int n) { limiter.process (l, r, n, p, feed); }, 1.0f);
    }
}

TEST (FxTimeUnitsExtremes, ResetSilencesEveryUnit)
{
    FxDelay delay;
    FxReverb reverb;
    FxCompressor compressor;
    delay.prepare (rate);
    reverb.prepare (rate);
    compressor.prepare (rate);
    FxDisplayFeed feed;

    Fx::DelayParams dp;
    dp.feedback = 0.9f;
    dp.mix = 1.0f;
    Fx::ReverbParams rp;
    rp.mix = 1.0f;
    rp.feedback = 1.0f;
    rp.type = 8;
    Fx::CompressorParams cp;
    cp.mode = 1;
    cp.mix = 1.0f;

    auto s = noise (9600, 1.0f);
    // The units work on the same buffer one after another, so the reverb is fed by the delay and
    // the compressor by the reverb.
    delay.process (s.left.data(), s.right.data(), s.size(), dp);
    reverb.process (s.left.data(), s.right.data(), s.size(), rp);
    compressor.process (s.left.data(), s.right.data(), s.size(), cp, feed);

    delay.reset();
    reverb.reset();
    compressor.reset();

    Stereo silence (48000);
    // The settings are unchanged, feedback included, so anything a reset left behind would
    // circulate again. The chain passes it on towards the one buffer that is checked.
    delay.process (silence.left.data(), silence.right.data(), silence.size(), dp);
    reverb.process (silence.left.data(), silence.right.data(), silence.size(), rp);
    compressor.process (silence.left.data(), silence.right.data(), silence.size(), cp, feed);
    // A bound of 0 accepts nothing but exact zeros.
    EXPECT_TRUE (finiteAndBounded (silence, 0.0f));
}

} // namespace fxTimeUnitsExtremesTest
