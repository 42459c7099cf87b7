/*
 * Tests the processes that work on a whole table, mostly through applyAll, which takes the
 * operation number, the current frame, the grid size and the other oscillator's table. Some
 * operations change the number of frames, some copy magnitudes or phases between frames or tables,
 * and others apply a sample edit to each frame. The blur functions are also called directly on
 * spectra, where single bins can be set by hand. Spectral results are read back with the fixtures'
 * harmonic analysis, and operations that should leave a table alone are compared exactly.
 */
#include "content/wtedit/WTEditBlur.h"
#include "content/wtedit/WTEditFixtures.h"
#include "content/wtedit/WTEditTable.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace wtEditTableTest
{

using namespace WTEditFixtures;

namespace
{
    // These numbers are positions in the wtTableProcessNames list, as the menu text test shows for
    // 0, 9 and 16. Here blurBins and blurFrames are operation numbers, while the functions of the
    // same names are reached through WTEdit::.
    enum TableOp
    {
        normaliseEach = 0, normaliseSame = 1, xfade16 = 7, removeFundamental = 9, removeLowSpectra = 10,
        removeLowPhases = 11, resizeHalf = 13, resizeDouble = 14, pwm = 15, nudge = 16, spectraFromThis = 17,
        phasesFromThis = 18, spectraFromOther = 19, phasesFromOther = 20, subtractOther = 21, blurBins = 22,
        blurFrames = 24
    };

    // The table is edited in place and may change its length. The defaults stand for the first
    // frame, an 8 by 8 grid and no other table.
    void runOp (Table& frames, int op, int current = 0, int columns = 8, int rows = 8, const Table& other = {})
    {
        WTEdit::Fft fft;
        WTEdit::applyAll (fft, frames, op, current, columns, rows, other);
    }

    /** Frames whose every sample is its own index: frame f holds f. */
    Table constantFrames (int count)
    {
        // Constant frames make the source of a sample readable from its value.
        Table frames;
        for (int f = 0; f < count; ++f)
            frames.push_back (Frame (2048, (float) f));
        return frames;
    }

    Frame noise (int seed)
    {
        // The fixed seed gives the same samples, from −0.5 up to 0.5, on each run.
        juce::Random random (seed);
        Frame frame (2048);
        for (auto& s : frame)
            s = random.nextFloat() - 0.5f;
        return frame;
    }
}

TEST (WTEditTable, ResizeHalfAndDouble)
{
    auto half = constantFrames (200);
    // Each frame gives two, so output frame g comes from input frame g / 2, and 255 / 2 = 127 is
    // the last one read.
    runOp (half, resizeHalf);
    ASSERT_EQ (half.size(), 256u) << "400 capped at 256";
    EXPECT_EQ (half[0][0], 0.0f);
    EXPECT_EQ (half[1][1000], 0.0f);
    EXPECT_EQ (half[255][1000], 127.0f) << "only the first 128 frames are used";

    // One cycle becomes two half cycles, each stretched over a frame.
    Table sine { partials ({ { 1, 1.0, -twoPi / 4 } }) };
    runOp (sine, resizeHalf);
    ASSERT_EQ (sine.size(), 2u);
    // Output sample 1024 reads source sample 512 in the first half, the sine's peak, and 1536 in
    // the second, its trough. Sample 512 reads source sample 256, where the sine is √0.5.
    EXPECT_NEAR (sine[0][1024], 1.0f, 1.0e-5f);
    EXPECT_NEAR (sine[1][1024], -1.0f, 1.0e-5f);
    EXPECT_NEAR (sine[0][512], std::sqrt (0.5f), 1.0e-5f);

    auto doubled = constantFrames (5);
    for (size_t n = 0; n < 2048; ++n)
        doubled[1][n] = (float) n;
    // Two neighbours share one frame, each shrunk to 1024 samples. Output sample 1030 is the 6th
    // past the middle, so it reads sample 12 of frame 1. Frames 2 and 3 form the second result.
    runOp (doubled, resizeDouble);
    ASSERT_EQ (doubled.size(), 2u) << "5 / 2, the odd frame dropped";
    EXPECT_EQ (doubled[0][1023], 0.0f);
    EXPECT_EQ (doubled[0][1024], 0.0f) << "frame 1, sample 0";
    EXPECT_EQ (doubled[0][1030], 12.0f) << "frame 1, every second sample";
    EXPECT_EQ (doubled[1][100], 2.0f);

    auto single = constantFrames (1);
    // A lone frame has no partner, so the table stays as it is instead of becoming empty.
    runOp (single, resizeDouble);
    EXPECT_EQ (single, constantFrames (1)) << "fewer than 2 frames: nothing to join";
}

TEST (WTEditTable, PulseWidthFromTheCurrentFrame)
{
    Frame ramp (2048);
    for (size_t n = 0; n < ramp.size(); ++n)
        ramp[n] = (float) n;

    // Sample 0 of frame m is (0 − J) · 0.5 with J its shift.
    Table one { ramp };
    // A single frame is expanded to 64, with shifts growing by 1024 / 64 = 16: the first is 16,
    // giving −8, and the last is 1024, giving −512.
    runOp (one, pwm);
    ASSERT_EQ (one.size(), 64u);
    EXPECT_EQ (one[0][0], -8.0f);
    EXPECT_EQ (one[63][0], -512.0f);

    Table four { Frame (2048, 1.0f), Frame (2048, 2.0f), ramp, Frame (2048, 3.0f) };
    // A table of several frames keeps its length, and each frame is rebuilt from the ramp at index
    // 2. The current frame is itself overwritten on the way, so its source has to survive until
    // the last frame is done.
    runOp (four, pwm, 2);
    ASSERT_EQ (four.size(), 4u);
    const float shifts[] = { 256, 512, 768, 1024 };
    for (size_t m = 0; m < 4; ++m)
    {
        EXPECT_EQ (four[m][0], -0.5f * shifts[m]) << "frame " << m;
        // The shifted copy wraps around the cycle. For a shift of 256 the last sample reads (256 +
        // 2047) % 2048 = 255, so the result is (2047 − 255) / 2 = 896.
        EXPECT_EQ (four[m][2047], (2047.0f - (float) (((size_t) shifts[m] + 2047) % 2048)) * 0.5f) << "frame " << m;
    }
}

TEST (WTEditTable, NudgeLeavesEveryFundamentalRisingHalfWay)
{
    Table frames { partials ({ { 1, 0.8 } }), partials ({ { 1, 0.5, -twoPi / 4 }, { 3, 0.2 } }),
                   partials ({ { 1, 0.6, 2.0 } }), partials ({ { 2, 0.5 } }) };
    // Without a fundamental there is no phase to align, so this frame must come back exactly
    // unchanged.
    const auto withoutFundamental = frames[3];
    runOp (frames, nudge);

    // Within half a sample of −sin: phase +π/2, the rising zero crossing at sample 1024.
    for (size_t f = 0; f < 3; ++f)
        EXPECT_NEAR (std::arg (harmonic (frames[f], 1)), twoPi / 4, twoPi / 4096 + 1.0e-4) << "frame " << f;
    EXPECT_NEAR (std::abs (harmonic (frames[1], 3)), 0.2, 1.0e-6) << "the frame moves whole";
    EXPECT_EQ (frames[3], withoutFundamental);
}

TEST (WTEditTable, SpectraAndPhasesFromTheCurrentFrame)
{
    // Frame 0 lacks harmonic 5, so finding it there later shows that magnitudes really came from
    // frame 1.
    const Table original { partials ({ { 2, 0.1, 0.5 } }), partials ({ { 2, 0.6, -1.0 }, { 5, 0.3, 2.0 } }) };

    auto spectra = original;
    runOp (spectra, spectraFromThis, 1);
    // Only the magnitude is replaced: harmonic 2 rises from 0.1 to 0.6 while its own phase of 0.5
    // stays.
    EXPECT_NEAR (std::abs (harmonic (spectra[0], 2)), 0.6, 1.0e-6);
    EXPECT_NEAR (std::arg (harmonic (spectra[0], 2)), 0.5, 1.0e-5);
    EXPECT_NEAR (std::abs (harmonic (spectra[0], 5)), 0.3, 1.0e-6);

    auto phases = original;
    runOp (phases, phasesFromThis, 1);
    EXPECT_NEAR (std::abs (harmonic (phases[0], 2)), 0.1, 1.0e-6);
    EXPECT_NEAR (std::arg (harmonic (phases[0], 2)), -1.0, 1.0e-5);
    // Its magnitudes and phases already match the source, so only rounding from the transform may
    // show.
    EXPECT_LT (maxDifference (phases[1], original[1]), 1.0e-6) << "the current frame keeps itself";
}

TEST (WTEditTable, SpectraFromTheOtherOscillator)
{
    // Other frame u holds harmonic u + 1: 256 frames here read 64 frames there.
    Table other;
    for (int u = 0; u < 64; ++u)
        other.push_back (partials ({ { u + 1, 0.5, 1.0 } }));

    // Positions are scaled from end to end: frame f reads other frame round (63 · f / 255), so
    // frame 255 reads the last one, 63, which holds harmonic 64.
    Table frames (256, Frame (2048, 0.0f));
    runOp (frames, spectraFromOther, 0, 8, 8, other);
    EXPECT_NEAR (std::abs (harmonic (frames[0], 1)), 0.5, 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frames[255], 64)), 0.5, 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frames[128], 33)), 0.5, 1.0e-6) << "63 · 128 / 255 = 31.6 rounds to 32";

    Table own { partials ({ { 3, 1.0, 0.2 } }) };
    auto phases = own;
    // The amplitude stays at 1.0 and only the phase is taken over. The other table's amplitude of
    // 0.3 must not leak in.
    runOp (phases, phasesFromOther, 0, 8, 8, { partials ({ { 3, 0.3, -2.0 } }) });
    EXPECT_NEAR (std::abs (harmonic (phases[0], 3)), 1.0, 1.0e-6);
    EXPECT_NEAR (std::arg (harmonic (phases[0], 3)), -2.0, 1.0e-5);

    struct Case { double otherLevel, expected; };
    // Magnitudes are subtracted without regard to phase, which is why the other table's differing
    // phase of 1.5 has no effect. 1.0 − 0.3 leaves 0.7, and 1.0 − 2.0 stops at 0.
    for (const auto& c : { Case { 0.3, 0.7 }, Case { 2.0, 0.0 } })
    {
        auto subtracted = own;
        runOp (subtracted, subtractOther, 0, 8, 8, { partials ({ { 3, c.otherLevel, 1.5 } }) });
        EXPECT_NEAR (std::abs (harmonic (subtracted[0], 3)), c.expected, 1.0e-6);
    }

    // With no other table there is nothing to read, so these operations must not even run the
    // transform, whose rounding would break the exact comparison.
    for (const auto op : { spectraFromOther, phasesFromOther, subtractOther })
    {
        auto unchanged = own;
        runOp (unchanged, op, 0, 8, 8, {});
        EXPECT_EQ (unchanged, own) << "op " << op;
    }
}

TEST (WTEditTable, BinBlurAveragesNeighboursWithinTheRadius)
{
    // A frame of 2048 samples has bins 0 to 1024. Those not set here stay zero.
    WTEdit::Spectrum spectrum (1025);
    spectrum[0] = 5.0f;
    spectrum[1] = std::polar (1.0f, 0.3f);
    spectrum[2] = std::polar (0.5f, 1.3f);

    auto magnitudes = spectrum;
    // The divisor is the number of bins in reach without DC: (1 + 0.5) / 2 = 0.75 for bin 1, (1 +
    // 0.5 + 0) / 3 = 0.5 for bin 2 and (0.5 + 0 + 0) / 3 for bin 3.
    WTEdit::blurBins (magnitudes, 1, WTEdit::BlurTarget::magnitudes);
    EXPECT_EQ (magnitudes[0], 5.0f) << "DC takes no part";
    EXPECT_NEAR (std::abs (magnitudes[1]), 0.75f, 1.0e-6f) << "bins 1 and 2 only";
    EXPECT_NEAR (std::arg (magnitudes[1]), 0.3f, 1.0e-6f);
    EXPECT_NEAR (std::abs (magnitudes[2]), 0.5f, 1.0e-6f);
    EXPECT_NEAR (std::abs (magnitudes[3]), 0.5f / 3.0f, 1.0e-6f);

    auto phases = spectrum;
    phases[3] = std::polar (1.0f, 0.3f + juce::MathConstants<float>::pi); // cancels bin 1's direction
    WTEdit::blurBins (phases, 1, WTEdit::BlurTarget::phases);
    // Directions count equally whatever their magnitudes. Weighting by 1.0 and 0.5 would pull the
    // result from 0.8 towards 0.3.
    EXPECT_NEAR (std::arg (phases[1]), 0.8f, 1.0e-5f) << "the mean direction of 0.3 and 1.3";
    EXPECT_NEAR (std::abs (phases[1]), 1.0f, 1.0e-6f);
    EXPECT_NEAR (std::arg (phases[2]), 1.3f, 1.0e-5f) << "bins 1 and 3 cancel";
    EXPECT_NEAR (std::arg (phases[1024]), 0.0f, 1.0e-6f) << "no direction: own phase kept";

    // Through the menu: 1 or 2 columns give radius 1.
    for (const auto columns : { 1, 2 })
    {
        Table frames { partials ({ { 1, 1.0, 0.3 }, { 2, 0.5, 1.3 } }) };
        runOp (frames, blurBins, 0, columns);
        EXPECT_NEAR (std::abs (harmonic (frames[0], 1)), 0.75, 1.0e-6) << columns << " columns";
        EXPECT_NEAR (std::abs (harmonic (frames[0], 3)), 0.5 / 3.0, 1.0e-6) << columns << " columns";
    }
}

TEST (WTEditTable, FrameBlurDoesNotDependOnTheOrderOfVisits)
{
    std::vector<WTEdit::Spectrum> spectra (6, WTEdit::Spectrum (1025));
    juce::Random random (4);
    for (auto& s : spectra)
        for (size_t k = 1; k < s.size(); ++k)
            s[k] = std::polar (random.nextFloat(), random.nextFloat() * 6.0f - 3.0f);
    // Bin 5 gets known values in the first three frames, so their averages can be checked by hand.
    // The other bins above DC stay random.
    spectra[0][5] = 1.0f;
    spectra[1][5] = spectra[2][5] = 0.0f;

    for (const auto target : { WTEdit::BlurTarget::magnitudes, WTEdit::BlurTarget::phases })
    {
        auto forward = spectra;
        // Averages must be taken from the unblurred frames. If finished frames fed into later
        // ones, the reversed table would give different results.
        WTEdit::blurFrames (forward, 1, target);

        auto backward = spectra;
        std::reverse (backward.begin(), backward.end());
        WTEdit::blurFrames (backward, 1, target);
        std::reverse (backward.begin(), backward.end());

        for (size_t f = 0; f < spectra.size(); ++f)
            for (size_t k = 0; k < 1025; ++k)
                ASSERT_LT (std::abs (forward[f][k] - backward[f][k]), 1.0e-6f) << "frame " << f << ", bin " << k;

        if (target == WTEdit::BlurTarget::magnitudes)
        {
            // Frame 0 has one neighbour, (1 + 0) / 2, and frame 1 has two, (1 + 0 + 0) / 3. The
            // edges do not wrap to the other end of the table.
            EXPECT_NEAR (std::abs (forward[0][5]), 0.5f, 1.0e-6f);
            EXPECT_NEAR (std::abs (forward[1][5]), 1.0f / 3.0f, 1.0e-6f);
            // DC takes no part in the blur across frames either.
            EXPECT_EQ (forward[3][0], spectra[3][0]);
        }
    }

    Table frames { partials ({ { 4, 0.9 } }), Frame (2048, 0.0f), Frame (2048, 0.0f) };
    // Two columns reach one frame to each side: 0.9 / 2 = 0.45 and 0.9 / 3 = 0.3, while frame 2
    // sees only silent frames.
    runOp (frames, blurFrames, 0, 2);
    EXPECT_NEAR (std::abs (harmonic (frames[0], 4)), 0.45, 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frames[1], 4)), 0.3, 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frames[2], 4)), 0.0, 1.0e-6);
}

TEST (WTEditTable, LowHarmonicsUpToTheGrid)
{
    const Table original { partials ({ { 1, 0.5 }, { 2, 0.4 }, { 9, 0.3 } }) };

    auto removed = original;
    runOp (removed, removeFundamental);
    EXPECT_LT (std::abs (harmonic (removed[0], 1)), 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (removed[0], 2)), 0.4, 1.0e-6);

    auto low = original;
    // Eight columns remove harmonics 1 to 8, so harmonic 9 is the first to survive.
    runOp (low, removeLowSpectra, 0, 8);
    EXPECT_LT (std::abs (harmonic (low[0], 2)), 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (low[0], 9)), 0.3, 1.0e-6);

    auto phases = original;
    runOp (phases, removeLowPhases, 0, 8);
    // A cleared phase means a sine, which is −π/2 as a cosine phase. Harmonic 9 lies beyond the
    // grid and keeps its phase of 0.
    EXPECT_NEAR (std::arg (harmonic (phases[0], 2)), -twoPi / 4, 1.0e-5);
    EXPECT_NEAR (std::abs (harmonic (phases[0], 2)), 0.4, 1.0e-6);
    EXPECT_NEAR (std::arg (harmonic (phases[0], 9)), 0.0, 1.0e-5);
}

TEST (WTEditTable, EverySpectralProcessLeavesZeroMean)
{
    const Table original { partials ({ { 1, 0.5 }, { 3, 0.2, 1.0 } }, 0.3), partials ({ { 2, 0.5, -0.4 } }, -0.2),
                           partials ({ { 1, 0.1, 2.0 }, { 5, 0.4 } }, 0.1) };
    for (const auto op : { 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25 })
    {
        auto frames = original;
        // The table also serves as the other one, because operations 19 to 21 skip their work
        // without it and the offsets of 0.3, −0.2 and 0.1 would remain.
        runOp (frames, op, 1, 8, 8, original);
        for (size_t f = 0; f < frames.size(); ++f)
            EXPECT_NEAR (mean (frames[f]), 0.0, 1.0e-6) << "op " << op << ", frame " << f;
    }
}

TEST (WTEditTable, SampleProcessesOverEveryFrame)
{
    const Table original { noise (1), noise (2), Frame (2048, 0.0f) };

    auto each = original;
    runOp (each, normaliseEach);
    for (size_t f = 0; f < 2; ++f)
    {
        float peak = 0.0f;
        for (const auto s : each[f])
            peak = std::max (peak, std::abs (s));
        EXPECT_FLOAT_EQ (peak, 1.0f) << "frame " << f << " by its own peak";
    }
    EXPECT_EQ (each[2], original[2]) << "a silent frame stays silent";

    Table same { Frame (2048, 0.5f), Frame (2048, -0.25f), Frame (2048, 0.0f) };
    // One gain serves the whole table: the largest peak, 0.5, needs a factor of 2, so −0.25
    // becomes −0.5 and the frames keep their relative levels.
    runOp (same, normaliseSame);
    EXPECT_EQ (same[0][0], 1.0f);
    EXPECT_EQ (same[1][0], -0.5f);

    Table silent { Frame (2048, 1.0e-7f) };
    // A peak this small counts as silence, so the table is not scaled up.
    runOp (silent, normaliseSame);
    EXPECT_EQ (silent[0][0], 1.0e-7f);

    auto xfaded = original;
    runOp (xfaded, xfade16);
    for (size_t f = 0; f < xfaded.size(); ++f)
    {
        EXPECT_EQ (xfaded[f][2047], xfaded[f][0]);
        // Only the last 16 samples may change, and 2048 − 16 = 2032.
        EXPECT_TRUE (std::equal (xfaded[f].begin(), xfaded[f].begin() + 2032, original[f].begin()));
    }

    // Both operations undo themselves exactly when run twice. The check in between makes sure that
    // the first run changed something.
    for (const auto op : { 3, 4 })
    {
        auto twice = original;
        runOp (twice, op);
        EXPECT_NE (twice, original);
        runOp (twice, op);
        EXPECT_EQ (twice, original) << "op " << op;
    }

    // The menu has entries 0 to 26, so 27 is the first number past its end.
    for (const auto op : { 27, -1, 100 })
    {
        auto frames = original;
        runOp (frames, op);
        EXPECT_EQ (frames, original) << "op " << op;
    }

    Table empty;
    // An empty table has no current frame to read, so the operation must return before it looks
    // one up.
    runOp (empty, pwm);
    EXPECT_TRUE (empty.empty());
}

TEST (WTEditTable, MenuTexts)
{
    const auto names = wtTableProcessNames();
    // Operation numbers follow this order, so inserting or moving an entry would make a menu
    // choice run a different process.
    ASSERT_EQ (names.size(), 27);
    EXPECT_EQ (names[0], "Normalize Each (Gained Separately)");
    EXPECT_EQ (names[9], "Remove Fundamental (HPF)");
    EXPECT_EQ (names[16], "Nudge All Phases for Fundamental to 50%");
    EXPECT_EQ (names[25], "Blur Phases - Adjacent Frames (Grid Size)");
    EXPECT_EQ (names[26], "Shift Horizontal to Zero-Crossing");
}

} // namespace wtEditTableTest
