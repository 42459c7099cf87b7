/*
 * Checks the frequency shifter by the spectrum and the peak level of what it returns. Each test
 * builds its settings with shift, sends a generated signal through run and measures the returned
 * buffer with the helpers of FxUnitSignals. Sines show which sideband comes out and how far the
 * other one is suppressed; noise shows whether the feedback path stays bounded.
 */
#include "fx/units/FxFreqShifter.h"
#include "FxUnitSignals.h"

#include <gtest/gtest.h>

namespace fxFreqShifterTest
{

using namespace FxUnitSignals;

namespace
{
    Fx::BodeParams shift (float hz, float dir)
    {
        Fx::BodeParams p;
        p.shiftHz = hz;
        p.dir = dir;
        p.mix = 1.0f;
        return p;
    }

    // The buffer is taken by value and processed in place, so the caller gets the processed copy
    // back. A new unit per call keeps the state of one case out of the next.
    Stereo run (const Fx::BodeParams& p, Stereo s)
    {
        FxFreqShifter unit;
        unit.prepare (rate);
        unit.process (s.left.data(), s.right.data(), s.size(), p, 0);
        return s;
    }
}

TEST (FxFreqShifter, ShiftsASineToOneSidebandAndSuppressesTheImage)
{
    struct Case { float shiftHz; float dir; double peakHz; double imageHz; };
    // The sign of shiftHz times dir picks the side: -100 with dir 1 and 100 with dir -1 both move
    // 1000 Hz to 900 Hz, with the image at 1100 Hz.
    for (const auto c : { Case { 100.0f, 1.0f, 1100.0, 900.0 }, Case { -100.0f, 1.0f, 900.0, 1100.0 },
                          Case { 100.0f, -1.0f, 900.0, 1100.0 }, Case { 250.0f, 1.0f, 1250.0, 750.0 } })
    {
        const auto out = run (shift (c.shiftHz, c.dir), stereoSine (1000.0, 24000));

        auto loudestHz = 0.0, loudestDb = -300.0;
        for (auto hz = 500.0; hz <= 1500.0; hz += 5.0)
        {
            // Measuring from sample 4000 (83 ms) on keeps the onset out of the spectrum.
            const auto db = magnitudeDb (out.left, 4000, hz);
            if (db > loudestDb)
                std::tie (loudestHz, loudestDb) = std::make_pair (hz, db);
        }

        EXPECT_NEAR (loudestHz, c.peakHz, 5.0) << "shift " << c.shiftHz << " dir " << c.dir;
        EXPECT_NEAR (loudestDb, magnitudeDb (sine (1000.0, 24000), 4000, 1000.0), 0.5);
        EXPECT_LT (magnitudeDb (out.left, 4000, c.imageHz) - loudestDb, -40.0) << "shift " << c.shiftHz;
        EXPECT_LT (magnitudeDb (out.right, 4000, c.imageHz) - magnitudeDb (out.right, 4000, c.peakHz), -40.0);
    }
}

TEST (FxFreqShifter, SpreadSendsTheSidebandsToOppositeChannels)
{
    // With dir at 0 the spread alone has to separate the sidebands: 1100 Hz left, 900 Hz right.
    auto p = shift (100.0f, 0.0f);
    p.spread = 1.0f;
    const auto out = run (p, stereoSine (1000.0, 24000));

    EXPECT_GT (magnitudeDb (out.left, 4000, 1100.0) - magnitudeDb (out.left, 4000, 900.0), 40.0);
    EXPECT_GT (magnitudeDb (out.right, 4000, 900.0) - magnitudeDb (out.right, 4000, 1100.0), 40.0);
}

TEST (FxFreqShifter, FullFeedbackStaysBounded)
{
    for (const auto delayMs : { 0.0f, 300.0f })
    {
        auto p = shift (37.0f, 1.0f);
        p.feedback = 0.95f;
        p.delayMs = delayMs;
        p.blur = delayMs > 0.0f ? 1.0f : 0.0f;
        const auto out = run (p, noise (96000));

        for (const auto& x : { out.left, out.right })
            for (const auto v : x)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 8.0f) << "delay " << delayMs << " value " << v;
    }
}

} // namespace fxFreqShifterTest
