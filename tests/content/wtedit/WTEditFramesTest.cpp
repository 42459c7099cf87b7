/*
 * Tests the edits that work on a single frame of 2048 samples. Some tests call the sample helpers
 * directly, others go through applySingle, which picks the edit by number and takes the grid's
 * columns and rows. Expected values are worked out by hand from simple inputs such as ramps,
 * constants and sign patterns, while spectral results are measured with the fixtures' own harmonic
 * analysis. Edits that only move, negate or skip samples are compared exactly, the others within a
 * tolerance.
 */
#include "content/wtedit/WTEditFixtures.h"
#include "content/wtedit/WTEditFrames.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace wtEditFramesTest
{

using namespace WTEditFixtures;

namespace
{
    // These are positions in the wtFrameProcessNames list, as the menu text test shows for 0, 9
    // and 10. Reordering the menu means changing them as well.
    enum SingleOp { normaliseOp = 0, flipVertical = 2, flipHorizontal = 3, fadeOp = 6, filterOp = 8, reduxOp = 9, sendToNoise = 10 };

    // The fixed seed makes the same frame on each run, with samples between −level and level.
    Frame noise (int seed, float level = 0.5f)
    {
        juce::Random random (seed);
        Frame frame (2048);
        for (auto& s : frame)
            s = level * (random.nextFloat() * 2.0f - 1.0f);
        return frame;
    }

    /** +1 everywhere except negative runs [from, to) given as pairs. */
    Frame signRuns (std::initializer_list<std::pair<int, int>> negativeRuns)
    {
        // Each run creates one rising crossing at its exclusive end: { 300, 600 } is −1 at sample
        // 599 and +1 at 600. A run that ends at 2048 rises at sample 0 through the wrap.
        Frame frame (2048, 1.0f);
        for (const auto& [from, to] : negativeRuns)
            for (int i = from; i < to; ++i)
                frame[(size_t) i] = -1.0f;
        return frame;
    }
}

TEST (WTEditFrames, FlipsTwiceRestoreExactly)
{
    WTEdit::Fft fft;
    const auto original = noise (3);
    for (const auto op : { flipVertical, flipHorizontal })
    {
        auto frame = original;
        WTEdit::applySingle (fft, frame, op, 8, 8);
        // Guards against an edit that does nothing, which would also pass the restore check below.
        EXPECT_NE (frame, original) << "op " << op;
        WTEdit::applySingle (fft, frame, op, 8, 8);
        EXPECT_EQ (frame, original) << "op " << op;
    }
}

TEST (WTEditFrames, ShiftToTheNearestRisingZeroCrossing)
{
    struct Case { const char* name; Frame frame; int expectedStart; };
    // Distance is measured around the loop in either direction, so index 1500 is 2048 − 1500 = 548
    // samples from the start and index 1948 is 100.
    const Case cases[] = {
        { "600 (distance 600) loses to 1500 (distance 548)", signRuns ({ { 300, 600 }, { 1200, 1500 } }), 1500 },
        { "100 and 1948 tie: the lower index wins", signRuns ({ { 50, 100 }, { 1900, 1948 } }), 100 },
        { "the wrap into sample 0 counts and beats 700", signRuns ({ { 600, 700 }, { 1000, 2048 } }), 0 },
        { "no sign change", Frame (2048, 0.5f), 0 },
        { "a rising sine already starts there", partials ({ { 1, 1.0, -twoPi / 4 } }), 0 },
    };

    for (const auto& c : cases)
    {
        auto frame = c.frame;
        WTEdit::shiftToZeroCrossing (frame);
        // The frame must be rotated as a whole: new sample n is old sample n + start, wrapped, so
        // no sample is lost or changed.
        for (size_t n = 0; n < frame.size(); ++n)
            ASSERT_EQ (frame[n], c.frame[(n + (size_t) c.expectedStart) % 2048]) << c.name << ", sample " << n;
    }
}

TEST (WTEditFrames, FadeLengthsFollowTheGrid)
{
    WTEdit::Fft fft;
    // Raised-cosine gain that climbs from 0 at i = 0 to 1 at i = n and passes 0.5 half way.
    const auto gainAt = [] (int i, int n) { return (float) (0.5 - 0.5 * std::cos (i * juce::MathConstants<double>::pi / n)); };

    // One column: 2048 samples capped to fades of 1024 that meet in the middle.
    auto wide = Frame (2048, 1.0f);
    // The fade out mirrors the fade in, so sample n has the gain of sample 2047 − n: 1024 shares
    // that of 1023.
    WTEdit::applySingle (fft, wide, fadeOp, 1, 8);
    EXPECT_FLOAT_EQ (wide[1023], gainAt (1023, 1024));
    EXPECT_FLOAT_EQ (wide[1024], gainAt (1023, 1024));
    EXPECT_FLOAT_EQ (wide[512], 0.5f);

    // 64 columns: 32 samples at each end.
    auto narrow = Frame (2048, 1.0f);
    // 2048 / 64 = 32, so samples 32 to 2015 keep full level and 2016 mirrors sample 31.
    WTEdit::applySingle (fft, narrow, fadeOp, 64, 8);
    EXPECT_EQ (narrow[0], 0.0f);
    EXPECT_FLOAT_EQ (narrow[31], gainAt (31, 32));
    EXPECT_EQ (narrow[32], 1.0f);
    EXPECT_EQ (narrow[2015], 1.0f);
    EXPECT_FLOAT_EQ (narrow[2016], gainAt (31, 32));
    EXPECT_EQ (narrow[2047], 0.0f);

    // Lengths below 2 still silence the two end samples and nothing else, which leaves 2048 − 2 =
    // 2046 ones.
    for (const auto length : { 1, 0, -5 })
    {
        auto frame = Frame (2048, 1.0f);
        WTEdit::fadeEdges (frame, length);
        EXPECT_EQ (frame[0], 0.0f);
        EXPECT_EQ (frame[2047], 0.0f);
        EXPECT_EQ (std::count (frame.begin(), frame.end(), 1.0f), 2046) << "length " << length;
    }
}

TEST (WTEditFrames, CrossfadeClosesTheLoopAndTouchesOnlyTheEnd)
{
    const auto original = noise (11);
    for (const auto length : { 16, 1, 1024, 5000 })
    {
        // Lengths are limited to 2 to 1024: 1 is treated as 2, and 5000 as 1024, half the frame.
        const auto used = std::clamp (length, 2, 1024);
        auto frame = original;
        WTEdit::crossfadeEdges (frame, length);
        EXPECT_EQ (frame[2047], frame[0]) << "length " << length;
        EXPECT_TRUE (std::equal (frame.begin(), frame.end() - used, original.begin())) << "length " << length;

        // Half way through the fade both ends weigh cos and sin of the same angle.
        const auto i = used / 2 - 1;
        // With 16 samples, i = 7 gives t = π/4 at sample 2039, blended with its mirror, sample 8.
        // At the last sample t reaches π/2, so only sample 0 remains and the loop closes.
        const auto t = (i + 1) / (double) used * juce::MathConstants<double>::halfPi;
        const auto at = (size_t) (2048 - used + i);
        EXPECT_NEAR (frame[at], std::cos (t) * original[at] + std::sin (t) * original[(size_t) (used - 1 - i)], 1.0e-6);
    }
}

TEST (WTEditFrames, FilterIsAFourthOrderLowPassWithoutDc)
{
    WTEdit::Fft fft;
    auto frame = partials ({ { 4, 0.5, 0.3 }, { 16, 0.5, 1.0 }, { 32, 0.5, -0.5 } }, 0.3);
    WTEdit::applySingle (fft, frame, filterOp, 8, 8);  // cutoff 16

    // The gain is 1 / √(1 + (k / 16)^8): 1/√2 at the cutoff, and 1/√257 an octave above, because
    // 2^8 = 256.
    EXPECT_NEAR (std::abs (harmonic (frame, 16)), 0.5 / std::sqrt (2.0), 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frame, 32)), 0.5 / std::sqrt (257.0), 1.0e-6);
    EXPECT_NEAR (std::abs (harmonic (frame, 4)), 0.5 / std::sqrt (1.0 + std::pow (0.25, 8.0)), 1.0e-6);
    EXPECT_NEAR (std::arg (harmonic (frame, 16)), 1.0, 1.0e-5) << "phases untouched";
    EXPECT_NEAR (mean (frame), 0.0, 1.0e-7);
}

TEST (WTEditFrames, SampleReduxHoldsRuns)
{
    WTEdit::Fft fft;
    Frame ramp (2048);
    for (size_t n = 0; n < ramp.size(); ++n)
        ramp[n] = (float) n;

    auto eight = ramp;
    // 4 · 2 = 8 grid cells make runs of 2048 / 8 = 256 samples, so sample 300 holds the value of
    // sample 256.
    WTEdit::applySingle (fft, eight, reduxOp, 4, 2);
    for (size_t n = 0; n < eight.size(); ++n)
        ASSERT_EQ (eight[n], (float) (n / 256 * 256)) << n;

    auto full = ramp;
    // 64 · 64 = 4096 cells exceed the sample count, so each sample stands for itself and the frame
    // is unchanged.
    WTEdit::applySingle (fft, full, reduxOp, 64, 64);
    EXPECT_EQ (full, ramp);

    // 2048 / 3 = 682: three runs and a short fourth holding its own first sample.
    auto uneven = ramp;
    // Three runs cover 3 · 682 = 2046 samples, leaving 2046 and 2047 for the short one. Sample
    // 1363 is the last of the second run, which began at 682.
    WTEdit::sampleRedux (uneven, 3);
    EXPECT_EQ (uneven[2047], 2046.0f);
    EXPECT_EQ (uneven[1363], 682.0f);

    auto one = ramp;
    // A count of 0 acts as one run, so sample 0 fills the whole frame.
    WTEdit::sampleRedux (one, 0);
    EXPECT_EQ (one, Frame (2048, 0.0f));
}

TEST (WTEditFrames, NormaliseAndDc)
{
    WTEdit::Fft fft;
    for (const auto level : { 0.0f, 1.0e-7f })
    {
        // A frame this quiet is left exactly as it is. Scaling by the peak would divide by zero
        // for the first level and blow up rounding noise for the second.
        const Frame quiet (2048, level);
        auto frame = quiet;
        WTEdit::applySingle (fft, frame, normaliseOp, 8, 8);
        EXPECT_EQ (frame, quiet) << "level " << level;
    }

    auto frame = noise (5, 0.25f);
    WTEdit::normalise (frame);
    float peak = 0.0f;
    for (const auto s : frame)
        peak = std::max (peak, std::abs (s));
    EXPECT_FLOAT_EQ (peak, 1.0f);

    auto offset = partials ({ { 2, 0.5 } }, 0.4);
    WTEdit::removeDc (offset);
    EXPECT_NEAR (mean (offset), 0.0, 1.0e-7);
    EXPECT_NEAR (std::abs (harmonic (offset, 2)), 0.5, 1.0e-6);
}

TEST (WTEditFrames, SpectrumHelpersRefuseAnEmptyEdit)
{
    WTEdit::Fft fft;
    auto frame = noise (9);
    const auto before = frame;
    // Calling an empty std::function throws. The exact comparison below shows that nothing was
    // written to the frame before that.
    EXPECT_THROW (WTEdit::processSpectrum (fft, frame, {}), std::bad_function_call);
    EXPECT_EQ (frame, before);

    Table table { before, before };
    EXPECT_THROW (WTEdit::processAllSpectra (fft, table, {}), std::bad_function_call);
    EXPECT_EQ (table[1], before);

    // The whole-table form hands over every spectrum at once, in frame order.
    Table ordered { partials ({ { 1, 0.5 } }), partials ({ { 2, 0.5 } }) };
    WTEdit::processAllSpectra (fft, ordered, [] (std::vector<WTEdit::Spectrum>& spectra)
    {
        ASSERT_EQ (spectra.size(), 2u);
        // Bin k holds harmonic k at its peak amplitude, so no further scaling is needed.
        EXPECT_NEAR (std::abs (spectra[1][2]), 0.5, 1.0e-6);
        std::swap (spectra[0], spectra[1]);
    });
    // Swapping the spectra must swap the sounds, so frame 0 now carries harmonic 2.
    EXPECT_NEAR (std::abs (harmonic (ordered[0], 2)), 0.5, 1.0e-6);
}

TEST (WTEditFrames, MenuTextsAndTheEntryThatIsNoEdit)
{
    const auto names = wtFrameProcessNames();
    ASSERT_EQ (names.size(), 11);
    EXPECT_EQ (names[0], "Normalize");
    EXPECT_EQ (names[5], "Init (Silence)");
    EXPECT_EQ (names[9], "Sample Redux at Grid Size");
    EXPECT_EQ (names[10], "Send to Noise Oscillator");

    WTEdit::Fft fft;
    const auto original = noise (1);
    // The noise oscillator entry and numbers outside the list leave the frame bit for bit as it
    // was.
    for (const auto op : { (int) sendToNoise, 11, -1 })
    {
        auto frame = original;
        WTEdit::applySingle (fft, frame, op, 8, 8);
        EXPECT_EQ (frame, original) << "op " << op;
    }

    auto silenced = original;
    WTEdit::applySingle (fft, silenced, 5, 8, 8);
    EXPECT_EQ (silenced, Frame (2048, 0.0f));
}

} // namespace wtEditFramesTest
