/*
 * Each test starts from the same neutral parameters, changes only the fields it is about and puts
 * a whole buffer through a newly prepared unit in one process call. The expected result comes from
 * the input itself: exact equality where samples should pass untouched or merely negated, a small
 * tolerance where channels are mixed, and a level difference in decibels for the filters.
 */
#include "fx/units/FxUtility.h"
#include "FxUnitSignals.h"

#include <gtest/gtest.h>

namespace fxUtilityTest
{

using namespace FxUnitSignals;

namespace
{
    Fx::UtilityParams defaults()
    {
        Fx::UtilityParams p;
        p.mix = 1.0f;
        return p;
    }

    // s is taken by value and processed in place, so the caller's input stays intact for
    // comparison. A new unit per call keeps filter state from leaking between cases.
    Stereo run (const Fx::UtilityParams& p, Stereo s)
    {
        FxUtility unit;
        unit.prepare (rate, 512);
        unit.process (s.left.data(), s.right.data(), s.size(), p);
        return s;
    }
}

TEST (FxUtility, DefaultsPassTheSignalBitExact)
{
    const auto input = noise (4096);
    const auto out = run (defaults(), input);
    EXPECT_EQ (out.left, input.left);
    EXPECT_EQ (out.right, input.right);
}

TEST (FxUtility, WidthBalanceAndPolarity)
{
    const auto input = noise (4096);
    auto mono = defaults(), wide = defaults(), hardLeft = defaults(), inverted = defaults();
    mono.width = 0.0f;
    wide.width = 2.0f;
    hardLeft.pan = -1.0f;
    inverted.invL = true;

    const auto monoOut = run (mono, input);
    for (size_t i = 0; i < input.left.size(); ++i)
        ASSERT_NEAR (monoOut.left[i], monoOut.right[i], 1.0e-6f);

    const auto wideOut = run (wide, input);
    // Width 2 must double the difference between the channels: inputs 0.3 and 0.1 differ by 0.2
    // and must come out 0.4 apart.
    for (size_t i = 0; i < input.left.size(); ++i)
        ASSERT_NEAR (wideOut.left[i] - wideOut.right[i], 2.0f * (input.left[i] - input.right[i]), 1.0e-5f);

    const auto leftOut = run (hardLeft, input);
    EXPECT_EQ (leftOut.left, input.left);
    EXPECT_LT (rmsDb (leftOut.right, 0), -200.0);

    const auto invOut = run (inverted, input);
    for (size_t i = 0; i < input.left.size(); ++i)
        ASSERT_EQ (invOut.left[i], -input.left[i]);
    EXPECT_EQ (invOut.right, input.right);
}

TEST (FxUtility, FiltersAndMonoBass)
{
    struct Case { const char* name; float hpfHz, lpfHz; bool monoBass; double hz; double expectedDb; double tolerance; };
    // 8000 Hz lies four octaves above the 500 Hz cutoff, so -48 dB corresponds to 12 dB per
    // octave.
    for (const auto c : { Case { "high-pass stop", 1000.0f, 20000.0f, false, 60.0, -48.0, 3.0 },
                          Case { "high-pass pass", 100.0f, 20000.0f, false, 5000.0, 0.0, 0.1 },
                          Case { "low-pass stop", 20.0f, 500.0f, false, 8000.0, -48.0, 3.0 },
                          Case { "mono bass keeps level", 20.0f, 20000.0f, true, 60.0, 0.0, 0.2 } })
    {
        auto p = defaults();
        p.hpfHz = c.hpfHz;
        p.lpfHz = c.lpfHz;
        p.monoBass = c.monoBass;
        const auto out = run (p, stereoSine (c.hz, 9600));
        EXPECT_NEAR (rmsDb (out.left, 4800) - rmsDb (sine (c.hz, 9600), 4800), c.expectedDb, c.tolerance) << c.name;
    }

    // Mono bass: an opposite-polarity 40 Hz tone (pure side) cancels below the crossover.
    auto p = defaults();
    p.monoBass = true;
    p.bassFreqHz = 200.0f;
    auto s = stereoSine (40.0, 9600);
    for (auto& v : s.right)
        v = -v;
    const auto out = run (p, s);
    EXPECT_LT (rmsDb (out.left, 4800) - rmsDb (s.left, 4800), -20.0);
}

} // namespace fxUtilityTest
