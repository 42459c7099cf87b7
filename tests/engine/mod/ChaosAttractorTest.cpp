/*
 * Checks a chaotic modulation source that integrates the Lorenz or Rossler equations and scales
 * one axis of the orbit to the range 0 to 1. The calls build on each other: reset places the state
 * near a fixed point, advance moves it through a number of sub-steps that depends on the time
 * given, and output reads an axis without needing a further step. The tests also cover recovery,
 * where advance restarts the orbit after a mode change or a state that has run away.
 */
#include "engine/mod/ChaosAttractor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chaosAttractorTest
{

namespace
{
    constexpr int lorenz = ChaosAttractor::lorenzMode;
    constexpr int rossler = ChaosAttractor::rosslerMode;
}

TEST (ChaosAttractor, SubStepCountFollowsTheStepLength)
{
    struct Case { int mode; double dt; int expected; };
    // Lorenz takes 175 sub-steps per unit of time and Rossler 200, with at least 1 and at most
    // 2000. So 100 units of Lorenz would need 17500 and are cut to 2000, while 0.001 of Rossler
    // needs 0.2 and gets 1. Zero, negative and NaN lengths also give 1.
    const Case cases[] = {
        { lorenz, 1.0, 175 },
        { lorenz, 100.0, 2000 },
        { rossler, 1.0, 200 },
        { rossler, 0.001, 1 },
        { lorenz, 0.0, 1 },
        { lorenz, -3.0, 1 },
        { lorenz, 1.0e300, 2000 },
        { rossler, std::numeric_limits<double>::quiet_NaN(), 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.expected, ChaosAttractor::subStepCount (c.mode, c.dt)) << c.mode << " " << c.dt;
}

TEST (ChaosAttractor, ResetsNearAFixedPoint)
{
    ChaosAttractor a;
    EXPECT_EQ (-1, a.mode);

    a.reset (lorenz, 0.0, 1);
    EXPECT_EQ (lorenz, a.mode);
    // The Lorenz fixed point has z = rho - 1 and x = y = sqrt(8/3 * z). At amount 0 rho is 25, so
    // z is 24 and the root is 8; the offset of 5 puts x at 13, off the point itself.
    EXPECT_DOUBLE_EQ (24.0, a.z);
    EXPECT_NEAR (std::sqrt (64.0) + 5.0, a.x, 1.0e-9);
    EXPECT_EQ (a.x, a.y);

    a.reset (lorenz, 7.0, 0);           // amount clamped to 1, negative side
    EXPECT_DOUBLE_EQ (49.0, a.z);
    EXPECT_NEAR (-(std::sqrt (8.0 / 3.0 * 49.0) + 5.0 * std::exp (-2.0)), a.x, 1.0e-9);

    a.reset (rossler, 0.0, 1);
    // The smaller root of the Rossler fixed-point equation with a = b = 0.2 and c = 4, about
    // 0.010. Only x is moved away from it, by 0.15; y and z stay at the fixed point, near -0.05
    // and 0.05.
    const auto f = (4.0 - std::sqrt (16.0 - 0.16)) / 2.0;
    EXPECT_EQ (rossler, a.mode);
    EXPECT_NEAR (f + 0.15, a.x, 1.0e-12);
    EXPECT_NEAR (-f / 0.2, a.y, 1.0e-12);
    EXPECT_NEAR (f / 0.2, a.z, 1.0e-12);
}

TEST (ChaosAttractor, WandersWithinItsOutputRange)
{
    struct Case { int mode; float amount; };
    const Case cases[] = { { lorenz, 0.0f }, { lorenz, 1.0f }, { rossler, 0.0f }, { rossler, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " amount " << c.amount);
        ChaosAttractor a;
        a.reset (c.mode, c.amount, 1);

        for (int axis = 0; axis < 3; ++axis)
        {
            // Starting with the bounds crossed lets the first value set both of them.
            float low = 1.0f, high = 0.0f;
            // Each axis gets its own copy, so all three are measured over the same orbit of 2000
            // steps, 100 units of time.
            ChaosAttractor b = a;
            for (int i = 0; i < 2000; ++i)
            {
                b.advance (c.mode, c.amount, 0.05);
                const auto v = b.output (c.mode, c.amount, axis);
                // Written as two comparisons joined by "and" so that a NaN fails as well.
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "axis " << axis << " step " << i << " value " << v;
                low = std::min (low, v);
                high = std::max (high, v);
            }
            // A chaotic orbit covers a good part of the range on every axis.
            EXPECT_GT (high - low, 0.25f) << "axis " << axis;
        }
    }
}

TEST (ChaosAttractor, SplitStepsMatchOneStep)
{
    ChaosAttractor whole, split;
    whole.reset (lorenz, 0.4, 1);
    // Copied rather than reset again, so both start from identical values. The span is kept to 0.4
    // because small differences grow quickly on a chaotic orbit.
    split = whole;

    whole.advance (lorenz, 0.4f, 0.4);
    for (int i = 0; i < 4; ++i)
        split.advance (lorenz, 0.4f, 0.1);

    // The sub-steps differ slightly (70 against 4 x 18), the orbit hardly at all.
    EXPECT_NEAR (whole.x, split.x, 1.0e-3);
    EXPECT_NEAR (whole.z, split.z, 1.0e-3);
}

TEST (ChaosAttractor, ResetsOnModeChangeDivergenceAndIgnoresBadSteps)
{
    ChaosAttractor reference;
    // The reference uses amount 0.2 while the object under test advances with 0.5, so the matches
    // below also require that the Rossler restart point does not differ between those amounts.
    reference.reset (rossler, 0.2, 0);

    ChaosAttractor a;
    a.reset (lorenz, 0.5, 1);
    a.advance (lorenz, 0.5f, 0.3);
    a.advance (rossler, 0.5f, 0.0);     // another mode: reset, then no time passes
    EXPECT_EQ (rossler, a.mode);
    EXPECT_DOUBLE_EQ (reference.x, a.x);
    EXPECT_DOUBLE_EQ (reference.z, a.z);

    a.x = 1.0e6;                        // diverged
    // Although the step is 0.01 long, the state must equal the restart point exactly, so a
    // restarted orbit does not also move on in the same call.
    a.advance (rossler, 0.5f, 0.01);
    EXPECT_DOUBLE_EQ (reference.x, a.x);

    a.x = std::numeric_limits<double>::quiet_NaN();
    a.advance (rossler, 0.5f, 0.01);
    EXPECT_DOUBLE_EQ (reference.y, a.y);

    const auto before = a;
    // An infinite step is ignored and leaves the state as it was, unlike a broken state, which
    // causes a restart.
    a.advance (rossler, 0.5f, std::numeric_limits<double>::infinity());
    EXPECT_EQ (before.x, a.x);

    const AllocationCounter counter;
    // A huge but finite step is accepted. The sub-step limit bounds the work, and the state must
    // still end up finite.
    a.advance (rossler, 0.5f, 1.0e9);
    EXPECT_EQ (0u, counter.count());
    EXPECT_TRUE (std::isfinite (a.x) && std::isfinite (a.y) && std::isfinite (a.z));
}

TEST (ChaosAttractor, OutputScalesEachAxis)
{
    ChaosAttractor a;
    a.x = 10.0;
    a.y = -5.0;
    a.z = 30.0;

    struct Case { int mode; float amount; int axis; double raw; };
    // The divisors grow with the amount: rho goes from 25 to 50 for Lorenz, and c takes 4, 9 and
    // 14 for Rossler at amounts 0, 0.5 and 1.
    const Case cases[] = {
        { lorenz, 0.0f, 0, 0.5 * 10.0 / 17.0 + 0.5 },
        { lorenz, 0.0f, 1, 0.5 * -5.0 / (0.83 * 25.0 + 2.5) + 0.5 },
        { lorenz, 1.0f, 2, (30.0 - 0.12 * 50.0) / (1.55 * 50.0) },
        { lorenz, 1.0f, 7, (30.0 - 0.12 * 50.0) / (1.55 * 50.0) },   // axes above 2 read z
        { rossler, 0.0f, 0, (1.62 * 4.0 + 10.0) / (3.55 * 4.0) },
        { rossler, 0.5f, 1, (1.92 * 9.0 - 5.0) / (3.35 * 9.0) },
        { rossler, 1.0f, 2, 30.0 / (0.45 * 196.0 + 1.5 * 14.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.mode << " " << c.amount << " " << c.axis);
        // Raw values from 0 to 1 land between 0.03 and 0.97, which leaves a margin before
        // clamping. For the first case raw is about 0.794 and the output about 0.776; the first
        // Rossler case has raw 1.16 and is clamped to 1.
        const auto expected = std::clamp (0.94 * c.raw + 0.03, 0.0, 1.0);
        EXPECT_NEAR (expected, a.output (c.mode, c.amount, c.axis), 1.0e-6);
    }

    a.x = std::numeric_limits<double>::quiet_NaN();
    // A NaN state reads as the middle of the range, so it does not reach whatever is being
    // modulated.
    EXPECT_EQ (0.5f, a.output (lorenz, 0.5f, 0));
}

} // namespace chaosAttractorTest
