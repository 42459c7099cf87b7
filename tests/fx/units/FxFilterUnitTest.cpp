#include "fx/units/FxFilterUnit.h"
#include "FxUnitSignals.h"

#include <gtest/gtest.h>

namespace fxFilterUnitTest
{

using namespace FxUnitSignals;

namespace
{
    constexpr int lowPass12 = 4;

    Fx::FilterParams lowPass (float cutoffHz, float pan)
    {
        Fx::FilterParams p;
        p.type = lowPass12;
        p.aCutHz = cutoffHz;
        p.aRes = 0.0f;
        p.pan = pan;
        p.mix = 1.0f;
        return p;
    }

    Stereo run (const Fx::FilterParams& p, Stereo s)
    {
        FxFilterUnit unit;
        unit.prepare (rate);
        unit.process (s.left.data(), s.right.data(), s.size(), p, 261.63f);
        return s;
    }

    /** Gain in dB of one channel at a frequency, from the steady second half. */
    double gainDb (const Fx::FilterParams& p, double hz, int channel)
    {
        const auto out = run (p, stereoSine (hz, 4800));
        const auto& x = channel == 0 ? out.left : out.right;
        return rmsDb (x, 2400) - rmsDb (sine (hz, 4800), 2400);
    }

    /** The frequency where a channel falls 6 dB below its gain at 40 Hz, by bisection. */
    double cornerHz (const Fx::FilterParams& p, int channel)
    {
        const auto reference = gainDb (p, 40.0, channel);
        auto lo = std::log (60.0), hi = std::log (20000.0);
        for (int step = 0; step < 16; ++step)
        {
            const auto mid = 0.5 * (lo + hi);
            (gainDb (p, std::exp (mid), channel) > reference - 6.0 ? lo : hi) = mid;
        }
        return std::exp (0.5 * (lo + hi));
    }
}

TEST (FxFilterUnit, FullPanSpreadsTheChannelCutoffsByAFactorOfEight)
{
    struct Case { float pan; double expectedRightOverLeft; };
    for (const auto c : { Case { 1.0f, 8.0 }, Case { -1.0f, 1.0 / 8.0 }, Case { 0.5f, 2.828 } })
    {
        const auto p = lowPass (1000.0f, c.pan);
        const auto ratio = cornerHz (p, 1) / cornerHz (p, 0);
        EXPECT_NEAR (ratio / c.expectedRightOverLeft, 1.0, 0.03) << "pan " << c.pan << ", ratio " << ratio;
    }
}

TEST (FxFilterUnit, SmallPanRunsOneFilterForBothChannels)
{
    const auto input = noise (2048);
    const auto in = Stereo { input.left, input.left };

    for (const auto pan : { 0.0f, 0.01f, -0.01f })
    {
        const auto out = run (lowPass (800.0f, pan), in);
        EXPECT_EQ (out.left, out.right) << "pan " << pan;
    }

    const auto spread = run (lowPass (800.0f, 0.02f), in);
    EXPECT_NE (spread.left, spread.right);
}

TEST (FxFilterUnit, FilterBSettingsDoNothingWhileItIsOff)
{
    const auto input = noise (2048);
    auto p = lowPass (1500.0f, 0.0f);
    const auto reference = run (p, input);

    p.bType = 1;
    p.bCutHz = 5000.0f;
    p.bRes = 0.9f;
    p.routing = 1;
    const auto out = run (p, input);
    EXPECT_EQ (out.left, reference.left);
    EXPECT_EQ (out.right, reference.right);
}

TEST (FxFilterUnit, ParallelFilterBAveragesBothPaths)
{
    // The main high-pass rejects a 50 Hz tone and filter B's low-pass passes it, so in
    // parallel the tone comes out at half level (-6 dB), not at full level.
    constexpr int highPass24 = 7;
    auto p = lowPass (8000.0f, 0.0f);
    p.type = highPass24;
    p.bOn = true;
    p.bType = 0;
    p.bCutHz = 2000.0f;
    p.routing = 1;
    EXPECT_NEAR (gainDb (p, 50.0, 0), -6.02, 0.3);

    // Serial, filter B follows the main filter, which removed the tone.
    p.routing = 0;
    EXPECT_LT (gainDb (p, 50.0, 0), -60.0);
}

} // namespace fxFilterUnitTest
