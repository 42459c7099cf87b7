/*
 * Measures the EQ's frequency response one tone at a time, as the level of the settled output
 * minus the level of the same sine unprocessed. Noise is used where two settings must give
 * identical or different samples. A last test changes the settings on a running unit from block to
 * block and counts heap allocations, which an audio thread has to avoid.
 */
#include "fx/units/FxEq.h"
#include "FxUnitSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace fxEqTest
{

using namespace FxUnitSignals;

namespace
{
    /** Shelves at 0 dB (flat) and a narrow mid peak at 1 kHz. */
    Fx::EqParams midOnly (float midGainDb)
    {
        Fx::EqParams p;
        p.midFreqHz = 1000.0f;
        p.midQ = 4.0f;
        p.midGainDb = midGainDb;
        return p;
    }

    // Each call prepares its own EQ, so the tones do not influence one another. Only the second
    // half of the signal is measured, to leave out the filters' onset.
    double gainAtDb (const Fx::EqParams& p, double hz)
    {
        FxEq eq;
        eq.prepare (rate);
        auto s = stereoSine (hz, 9600);
        eq.process (s.left.data(), s.right.data(), s.size(), p);
        return rmsDb (s.left, 4800) - rmsDb (sine (hz, 9600), 4800);
    }
}

TEST (FxEq, MidBandWithinAHundredthOfADecibelIsSkipped)
{
    struct Case { float midGainDb; double expectedDb; double tolerance; };
    for (const auto c : { Case { 0.0f, 0.0, 1.0e-4 }, Case { 0.009f, 0.0, 1.0e-4 }, Case { -0.01f, 0.0, 1.0e-4 },
                          Case { 12.0f, 12.0, 0.1 }, Case { -12.0f, -12.0, 0.1 } })
        EXPECT_NEAR (gainAtDb (midOnly (c.midGainDb), 1000.0), c.expectedDb, c.tolerance) << "mid gain " << c.midGainDb;
}

TEST (FxEq, SkippedMidBandReturnsTheFlatEqOutputExactly)
{
    const auto input = noise (4096);

    auto run = [&input] (float midGainDb)
    {
        FxEq eq;
        eq.prepare (rate);
        auto s = input;
        eq.process (s.left.data(), s.right.data(), s.size(), midOnly (midGainDb));
        return s;
    };

    // The reference is the EQ's own output at 0 dB, not the input, so the test does not depend on
    // the flat shelves being bit exact. A skipped band must then match it sample for sample.
    const auto flat = run (0.0f);
    EXPECT_EQ (run (0.009f).left, flat.left);
    EXPECT_NE (run (0.02f).left, flat.left);
}

TEST (FxEq, BandsShapeTheResponse)
{
    // The cuts are measured a factor of ten past their corner, where a second-order slope has
    // fallen by about 40 dB. The wide tolerance leaves room for the digital filter's deviation
    // near the top.
    struct Case { const char* name; Fx::EqParams params; double hz; double expectedDb; double tolerance; };
    Fx::EqParams lowShelf, lowCut, highShelf, highCut, highAboveLimit;
    lowShelf.lowGainDb = 12.0f;
    lowCut.lowType = 2;
    lowCut.lowFreqHz = 1000.0f;
    highShelf.highGainDb = -12.0f;
    highCut.highType = 2;
    highCut.highFreqHz = 1000.0f;
    highAboveLimit.highType = 2;
    highAboveLimit.highFreqHz = 30000.0f; // held at 0.45 x 48 kHz = 21.6 kHz

    for (const auto& c : { Case { "low shelf", lowShelf, 30.0, 12.0, 0.3 },
                           Case { "low shelf above", lowShelf, 5000.0, 0.0, 0.3 },
                           Case { "low cut", lowCut, 100.0, -41.0, 2.5 },
                           Case { "high shelf", highShelf, 18000.0, -12.0, 0.5 },
                           Case { "high cut", highCut, 10000.0, -41.0, 2.5 },
                           Case { "high cut held below Nyquist", highAboveLimit, 10000.0, 0.0, 0.2 } })
        EXPECT_NEAR (gainAtDb (c.params, c.hz), c.expectedDb, c.tolerance) << c.name;
}

TEST (FxEq, AutomatedValuesNeverAllocate)
{
    FxEq eq;
    eq.prepare (rate);
    auto s = noise (64);
    // One block with default settings runs before the counter exists, so that allocations on a
    // first call are not counted.
    eq.process (s.left.data(), s.right.data(), s.size(), Fx::EqParams {});

    size_t allocations = 0;
    {
        const AllocationCounter counter;
        for (int block = 0; block < 64; ++block)
        {
            Fx::EqParams p;
            const auto t = (float) block / 64.0f;
            // The two types step through all nine pairs every nine blocks, for example low 2 with
            // high 1 at block 5, while the other values move too.
            p.lowType = block % 3;
            p.highType = (block / 3) % 3;
            p.lowFreqHz = 40.0f + 500.0f * t;
            p.lowGainDb = -18.0f + 36.0f * t;
            p.midFreqHz = 200.0f + 5000.0f * t;
            p.midGainDb = 18.0f - 36.0f * t;
            p.highFreqHz = 2000.0f + 15000.0f * t;
            p.highQ = 0.2f + t;
            eq.process (s.left.data(), s.right.data(), s.size(), p);
        }
        // Read while the counter is still in scope, and checked after it is gone, so the test
        // framework's own allocations stay out of the count.
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

} // namespace fxEqTest
