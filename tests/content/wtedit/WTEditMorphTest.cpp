/*
 * Tests how a few key frames become a table of 256 frames, in four modes numbered as in the mode
 * list. Mode 0 blends samples, mode 1 blends magnitudes and phases per harmonic, and modes 2 and 3
 * first reset the fundamental's phase or all phases. Each test builds keys whose result can be
 * written down directly, then checks chosen frames of the table.
 */
#include "content/wtedit/WTEditFixtures.h"
#include "content/wtedit/WTEditMorph.h"

#include <gtest/gtest.h>

namespace wtEditMorphTest
{

using namespace WTEditFixtures;

namespace
{
    // Dividing by 2047 makes the last sample land on the end value.
    Frame ramp (float from, float to)
    {
        Frame frame (2048);
        for (size_t n = 0; n < frame.size(); ++n)
            frame[n] = from + (to - from) * (float) n / 2047.0f;
        return frame;
    }
}

TEST (WTEditMorph, CrossfadeLandsExactlyOnTheEndKeys)
{
    WTEdit::Fft fft;
    const Table keys { partials ({ { 1, 0.9 } }, 0.1), ramp (-0.3f, 0.7f) };
    const auto table = WTEdit::morph (fft, keys, 0);

    ASSERT_EQ (table.size(), 256u);
    EXPECT_EQ (table[0], keys[0]);
    EXPECT_EQ (table[255], keys[1]);

    Frame expected (2048);
    for (size_t n = 0; n < expected.size(); ++n)
        expected[n] = keys[0][n] + 0.2f * (keys[1][n] - keys[0][n]);
    // Frame 51 lies at 51 / 255 = 0.2 of the way between the two keys.
    EXPECT_LT (maxDifference (table[51], expected), 1.0e-6);
}

TEST (WTEditMorph, AMiddleKeyFallsBetweenTwoFrames)
{
    WTEdit::Fft fft;
    // With three keys, frame j sits at key position 2j / 255. That is 254/255 for frame 127 and
    // 256/255 for frame 128, so no frame hits the middle key and its level of 1 is not reached.
    const Table keys { Frame (2048, 0.0f), Frame (2048, 1.0f), Frame (2048, 0.0f) };
    const auto table = WTEdit::morph (fft, keys, 0);

    EXPECT_NEAR (table[127][0], 254.0f / 255.0f, 1.0e-5f);       // a = 0, f ≈ 0.996
    EXPECT_NEAR (table[128][0], 1.0f - 1.0f / 255.0f, 1.0e-5f);  // a = 1, f ≈ 0.004
    EXPECT_LT (table[127][0], 1.0f);
    EXPECT_LT (table[128][0], 1.0f);
    EXPECT_EQ (table[255], keys[2]);
}

TEST (WTEditMorph, SpectralPhaseTakesTheShorterWay)
{
    // Key 1 is key 0 with harmonic 4 turned by 350 degrees: across the table the phase
    // travels −10 degrees, not +350; magnitudes interpolate linearly.
    WTEdit::Fft fft;
    const auto degree = twoPi / 360.0;
    const Table keys { partials ({ { 1, 0.5 }, { 4, 0.4, 0.0 } }),
                       partials ({ { 1, 0.5 }, { 4, 0.2, 350 * degree } }) };
    const auto table = WTEdit::morph (fft, keys, 1);

    ASSERT_EQ (table.size(), 256u);
    for (const int j : { 0, 64, 128, 200, 255 })
    {
        const auto c = harmonic (table[(size_t) j], 4);
        // The difference is wrapped because arg jumps at ±π. At j = 128 the phase is −10 · 128 /
        // 255 ≈ −5.02 degrees and the magnitude about 0.2996.
        EXPECT_NEAR (phaseDifference (std::arg (c), 0.0), -10.0 * degree * j / 255.0, 1.0e-4) << "frame " << j;
        EXPECT_NEAR (std::abs (c), 0.4 - 0.2 * j / 255.0, 1.0e-5) << "frame " << j;
        EXPECT_NEAR (std::abs (harmonic (table[(size_t) j], 1)), 0.5, 1.0e-5) << "frame " << j;
    }
}

TEST (WTEditMorph, ZeroFundamentalPhaseTurnsEveryKeyToARisingSine)
{
    WTEdit::Fft fft;
    const auto cosine = partials ({ { 1, 0.7 } });
    // Equal keys leave nothing to interpolate, so each frame shows the phase reset alone.
    const auto table = WTEdit::morph (fft, { cosine, cosine }, 2);

    // A cosine phase of −π/2 is a sine that rises from sample 0.
    const auto sine = partials ({ { 1, 0.7, -twoPi / 4 } });
    ASSERT_EQ (table.size(), 256u);
    for (const auto& frame : table)
        ASSERT_LT (maxDifference (frame, sine), 1.0e-5);
}

TEST (WTEditMorph, ZeroFundamentalPhaseShiftsAKeyWithoutFundamentalByAQuarterCycle)
{
    // atan2 (0, 0) = 0, so the key is delayed by a quarter of its 2048 samples; the
    // analysis reads rounding noise at harmonic 1, which must count as nothing.
    WTEdit::Fft fft;
    const auto key = partials ({ { 2, 0.5, 0.3 }, { 3, 0.25, 1.1 } });
    const auto table = WTEdit::morph (fft, { key, key }, 2);

    // The delay wraps around the cycle, so sample 0 reads key sample 2048 − 512 = 1536.
    Frame delayed (2048);
    for (size_t n = 0; n < delayed.size(); ++n)
        delayed[n] = key[(n + 2048 - 512) % 2048];
    EXPECT_LT (maxDifference (table[0], delayed), 1.0e-5);
}

TEST (WTEditMorph, ZeroAllPhasesKeepsOnlyMagnitudes)
{
    WTEdit::Fft fft;
    const Table keys { partials ({ { 3, 0.6, 1.0 } }, 0.2), partials ({ { 3, 0.2, -2.5 } }) };
    const auto table = WTEdit::morph (fft, keys, 3);

    // The offset of 0.2 and the phase of 1.0 are both dropped, leaving a plain sine of amplitude
    // 0.6.
    EXPECT_LT (maxDifference (table[0], partials ({ { 3, 0.6, -twoPi / 4 } })), 1.0e-5) << "DC and phase gone";
    EXPECT_LT (maxDifference (table[255], partials ({ { 3, 0.2, -twoPi / 4 } })), 1.0e-5);
}

TEST (WTEditMorph, FewerThanTwoKeysAreCopied)
{
    WTEdit::Fft fft;
    for (int mode = 0; mode < 4; ++mode)
    {
        EXPECT_TRUE (WTEdit::morph (fft, {}, mode).empty());
        const Table one { ramp (0.0f, 1.0f) };
        // A single key comes back as one frame, not 256, and exactly equal, so it must not pick up
        // rounding from a transform.
        EXPECT_EQ (WTEdit::morph (fft, one, mode), one);
    }
}

TEST (WTEditMorph, ModeTexts)
{
    const auto names = wtMorphModeNames();
    ASSERT_EQ (names.size(), 4);
    EXPECT_EQ (names[0], "Morph - Crossfade");
    EXPECT_EQ (names[3], "Morph - Spectral (Zero All Phases)");
}

} // namespace wtEditMorphTest
