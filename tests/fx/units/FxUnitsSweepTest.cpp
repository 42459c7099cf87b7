/*
 * Sweeps a list of unit types of FxUnitBank through three sets of extreme settings and through
 * different block lengths. The function extremes fills the parameters of several units at once,
 * and the type given to process selects the unit that runs. Control passes through runBlocks,
 * which cuts a buffer into blocks and has the bank overwrite it in place. One test checks level,
 * display phase and silence after a reset; the other compares a run in long blocks with one in
 * short, uneven blocks.
 */
#include "fx/FxDisplayFeed.h"
#include "fx/FxUnitBank.h"
#include "FxUnitSignals.h"

#include <gtest/gtest.h>

namespace fxUnitsSweepTest
{

using namespace FxUnitSignals;

namespace
{
    constexpr int unitTypes[] { 1, 2, 3, 4, 5, 6, 11, 12 };

    /** Every value of the units under test at the low or the high end of its range, or
        beyond it for the values the units must clamp. */
    Fx::Params extremes (int which)
    {
        Fx::Params p;
        const auto high = which == 1;
        const auto beyond = which == 2;
        // The choice is made in float, also for whole numbers such as types and pole counts, which
        // are small enough to be exact. Where a value has nothing to test beyond its range, the
        // third argument repeats an end or lies between them, like 1 for the shelf types.
        auto pick = [&] (float lo, float hi, float out) { return beyond ? out : (high ? hi : lo); };

        p.flt.type = pick (0, 118, 200);
        // 90000 Hz is far above the 24 kHz Nyquist limit of the test rate, where unclamped filter
        // coefficients would make no sense.
        p.flt.aCutHz = pick (20.0f, 20000.0f, 90000.0f);
        p.flt.aRes = pick (0.0f, 1.0f, 3.0f);
        p.flt.drive = pick (0.0f, 1.0f, 1.0f);
        p.flt.var = pick (0.0f, 1.0f, -2.0f);
        p.flt.pan = pick (-1.0f, 1.0f, 1.0f);
        p.flt.keyTrk = high || beyond;
        p.flt.bOn = true;
        p.flt.bType = pick (0, 3, 9);
        p.flt.bCutHz = pick (20.0f, 20000.0f, -5.0f);
        p.flt.bRes = pick (0.0f, 1.0f, 7.0f);
        // Gives 0, 1 and 0 for the three sets.
        p.flt.routing = which % 2;
        p.flt.mix = 1.0f;

        p.eq.lowType = pick (0, 2, 1);
        p.eq.highType = pick (0, 2, 1);
        p.eq.lowFreqHz = pick (20.0f, 2000.0f, 0.0f);
        p.eq.lowQ = pick (0.1f, 10.0f, 0.0f);
        p.eq.lowGainDb = pick (-18.0f, 18.0f, -150.0f);
        p.eq.midFreqHz = pick (100.0f, 10000.0f, 40000.0f);
        p.eq.midGainDb = pick (-18.0f, 18.0f, -150.0f);
        p.eq.midQ = pick (0.3f, 8.0f, -1.0f);
        p.eq.highFreqHz = pick (500.0f, 20000.0f, 50000.0f);
        p.eq.highQ = pick (0.1f, 10.0f, 0.0f);
        p.eq.highGainDb = pick (-18.0f, 18.0f, -150.0f);

        // The values are assigned by position, so their order has to match the order of the fields
        // in the struct; the same holds for the flanger below.
        p.chor = { pick (0.01f, 20.0f, 500.0f), pick (0.0f, 1.0f, 1.0f), pick (0.5f, 40.0f, 0.0f), pick (0.5f, 40.0f, 500.0f),
                   pick (0.0f, 0.9f, 0.9f), pick (20.0f, 20000.0f, 90000.0f), 1.0f, high };
        p.flan = { pick (0.01f, 20.0f, 500.0f), pick (0.0f, 1.0f, 5.0f), pick (-0.95f, 0.95f, 0.95f), pick (0.0f, 1.0f, 0.5f), 1.0f };
        p.phas.poles = pick (4, 12, 40);
        p.phas.rateHz = pick (0.01f, 20.0f, 500.0f);
        p.phas.depth = pick (0.0f, 1.0f, 1.0f);
        p.phas.depth2 = pick (0.0f, 1.0f, 1.0f);
        p.phas.freqHz = pick (100.0f, 5000.0f, 90000.0f);
        p.phas.feedback = pick (0.0f, 0.9f, 0.9f);
        p.phas.phase = pick (0.0f, 1.0f, 0.5f);
        p.phas.mix = 1.0f;

        p.dim.hypRateHz = pick (0.05f, 10.0f, 300.0f);
        p.dim.hypUnison = pick (0, 7, 12);
        p.dim.hypDetune = pick (0.0f, 1.0f, 1.0f);
        p.dim.hypMix = 1.0f;
        p.dim.hypRetrig = high;
        p.dim.size = pick (0.0f, 1.0f, 1.0f);
        p.dim.width = pick (0.0f, 1.0f, 1.0f);
        p.dim.mix = 1.0f;

        // 30000 Hz is more than the whole band up to Nyquist.
        p.bode.shiftHz = pick (-5000.0f, 5000.0f, 30000.0f);
        p.bode.dir = pick (-1.0f, 1.0f, 3.0f);
        p.bode.spread = pick (0.0f, 1.0f, 1.0f);
        p.bode.delayMs = pick (0.0f, 1100.0f, 1100.0f);
        p.bode.feedback = pick (0.0f, 0.95f, 0.95f);
        p.bode.balance = pick (0.0f, 1.0f, 1.0f);
        p.bode.blur = pick (0.0f, 1.0f, 1.0f);
        p.bode.mix = 1.0f;
        p.bode.mono = high;

        // In the third set the high-pass is asked for 90000 Hz and the low-pass for 5 Hz, so the
        // two cutoffs are crossed as well as out of range.
        p.util.hpfHz = pick (20.0f, 2000.0f, 90000.0f);
        p.util.lpfHz = pick (200.0f, 20000.0f, 5.0f);
        p.util.bassFreqHz = pick (20.0f, 1000.0f, 90000.0f);
        p.util.width = pick (0.0f, 2.0f, 2.0f);
        p.util.pan = pick (-1.0f, 1.0f, 0.0f);
        p.util.gainDb = pick (-100.0f, 24.0f, 24.0f);
        p.util.mix = 1.0f;
        p.util.monoBass = true;
        p.util.invL = high;
        return p;
    }

    /** Runs a unit over a buffer in blocks of the given lengths (cycled). */
    void runBlocks (FxUnitBank& bank, int type, Stereo& s, const Fx::Params& p, FxDisplayFeed& feed, std::initializer_list<int> blocks)
    {
        int pos = 0;
        auto it = blocks.begin();
        while (pos < s.size())
        {
            const auto n = std::min (*it, s.size() - pos);
            bank.process (type, s.left.data() + pos, s.right.data() + pos, n, p, feed);
            pos += n;
            if (++it == blocks.end())
                it = blocks.begin();
        }
    }
}

TEST (FxUnits, ExtremeSettingsOnNoiseStayFiniteAndBounded)
{
    FxDisplayFeed feed;

    for (const auto type : unitTypes)
    {
        for (int which = 0; which < 3; ++which)
        {
            // A new bank for each set keeps a tail or an unstable filter from affecting the next
            // result. The prepared 256 matches the block length used below.
            FxUnitBank bank;
            bank.prepare (rate, 256);
            auto params = extremes (which);
            auto s = noise (48000);
            runBlocks (bank, type, s, params, feed, { 256 });

            auto largest = 0.0f;
            for (const auto& x : { s.left, s.right })
                for (const auto v : x)
                {
                    // Checked before the maximum is taken, since a NaN could get lost in the
                    // comparison and leave the level looking normal.
                    ASSERT_TRUE (std::isfinite (v)) << "type " << type << " settings " << which;
                    largest = std::max (largest, std::abs (v));
                }

            EXPECT_LT (largest, 64.0f) << "type " << type << " settings " << which;

            // The feed holds one phase per unit type, read here after the last block; even a rate
            // of 500 Hz has to leave it wrapped into 0 to 1.
            const auto phase = feed.phase[(size_t) type].load();
            EXPECT_TRUE (phase >= 0.0f && phase <= 1.0f) << "type " << type;

            // After a reset, silence in gives silence out.
            bank.reset();
            auto silence = Stereo { std::vector<float> (4096), std::vector<float> (4096) };
            runBlocks (bank, type, silence, params, feed, { 256 });
            // Exact silence measures -240 dB, because rmsDb adds 1e-12 before the logarithm. The
            // limit of -120 dB therefore allows a residue of up to one millionth of full scale.
            EXPECT_LT (rmsDb (silence.left, 0), -120.0) << "type " << type << " settings " << which;
            EXPECT_LT (rmsDb (silence.right, 0), -120.0) << "type " << type << " settings " << which;
        }
    }
}

TEST (FxUnits, SplitBlocksGiveTheSameOutput)
{
    // Block lengths are multiples of 32, the longest control-rate stretch of these units,
    // so the coefficient updates fall on the same samples either way.
    FxDisplayFeed feed;
    const auto params = extremes (1);
    const auto input = noise (8192, 0.5f);

    for (const auto type : unitTypes)
    {
        // Two separate banks, so that both runs start from the same freshly prepared state.
        FxUnitBank whole, split;
        whole.prepare (rate, 4096);
        split.prepare (rate, 4096);
        auto a = input, b = input;
        runBlocks (whole, type, a, params, feed, { 4096 });
        // One cycle is 352 samples. After 23 cycles 96 samples remain, which 64 and 32 fill
        // exactly, so no block is cut to a length that is not a multiple of 32. A changed buffer
        // length or list has to keep this.
        runBlocks (split, type, b, params, feed, { 64, 32, 160, 96 });

        for (size_t i = 0; i < a.left.size(); ++i)
        {
            // The tolerance is small but not zero, so rounding may differ between the two runs.
            ASSERT_NEAR (a.left[i], b.left[i], 1.0e-5f) << "type " << type << " sample " << i;
            ASSERT_NEAR (a.right[i], b.right[i], 1.0e-5f) << "type " << type << " sample " << i;
        }
    }
}

} // namespace fxUnitsSweepTest
