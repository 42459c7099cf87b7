/*
 * Tests the ordering of a table's frames. spectralSortKey reduces a frame to one number per mode,
 * and sortOrder returns the frame indices in ascending order of that number, or a reversed or
 * shuffled order for modes 7 and 6. The caller applies the returned order itself, and the table
 * passed in stays as it is.
 */
#include "content/wtedit/WTEditFixtures.h"
#include "content/wtedit/WTEditSort.h"

#include <gtest/gtest.h>

#include <numeric>

namespace wtEditSortTest
{

using namespace WTEditFixtures;

TEST (WTEditSort, KeysOfOneFrame)
{
    // Harmonic 10 is below the 60 dB threshold of the strongest, harmonic 7 above it.
    WTEdit::Fft fft;
    const auto frame = partials ({ { 1, 0.2 }, { 3, 1.0 }, { 7, 0.002 }, { 10, 0.0005 } });
    // The centroid counts harmonic 10 despite the threshold: 3.219 / 1.2025 ≈ 2.677. Without it
    // the result would be about 2.674, outside the tolerance of 1e-4.
    const auto centroid = (1 * 0.2 + 3 * 1.0 + 7 * 0.002 + 10 * 0.0005) / (0.2 + 1.0 + 0.002 + 0.0005);

    struct Case { int mode; double expected; double silent; double tolerance = 1.0e-5; };
    // Mode 4 gives 7, the highest harmonic above the threshold. The unknown mode 9 falls back to
    // the fundamental's amplitude, like mode 5. A silent frame has peak harmonic 1 in mode 0 and
    // key 0 elsewhere.
    const Case cases[] = {
        { 0, 3, 1 }, { 1, centroid, 0, 1.0e-4 }, { 2, 1.0, 0 }, { 3, 3, 0 }, { 4, 7, 0 }, { 5, 0.2, 0 }, { 9, 0.2, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (WTEdit::spectralSortKey (fft, frame, c.mode), c.expected, c.tolerance) << "mode " << c.mode;
        EXPECT_EQ (WTEdit::spectralSortKey (fft, Frame (2048, 0.0f), c.mode), c.silent) << "mode " << c.mode;
    }
}

TEST (WTEditSort, PeakHarmonicOrderIsStable)
{
    WTEdit::Fft fft;
    const Table frames { partials ({ { 5, 0.5 } }), partials ({ { 2, 0.5 } }),
                         partials ({ { 5, 0.9 }, { 1, 0.1 } }), partials ({ { 1, 0.5 } }) };
    // The peak harmonics are 5, 2, 5 and 1. Frames 0 and 2 tie at 5 and must keep their table
    // order.
    EXPECT_EQ (WTEdit::sortOrder (fft, frames, 0), (std::vector<int> { 3, 1, 0, 2 }));
}

TEST (WTEditSort, SilentFramesSortFirst)
{
    WTEdit::Fft fft;
    const Table frames { partials ({ { 1, 0.05 }, { 4, 0.3 }, { 9, 0.3 } }), partials ({ { 1, 0.5 }, { 2, 0.2 } }), Frame (2048, 0.0f) };
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_EQ (WTEdit::sortOrder (fft, frames, mode).front(), 2) << "mode " << mode;

    // By peak harmonic a silent frame ranks with the fundamental-led ones, in table order.
    EXPECT_EQ (WTEdit::sortOrder (fft, frames, 0), (std::vector<int> { 1, 2, 0 }));
}

TEST (WTEditSort, ReverseAndShuffle)
{
    WTEdit::Fft fft;
    const Table frames (256, Frame (2048, 0.0f));

    auto reversed = WTEdit::sortOrder (fft, frames, 7);
    EXPECT_EQ (reversed.front(), 255);
    EXPECT_EQ (reversed.back(), 0);

    // Reversing twice restores the table.
    Table once;
    // One-sample frames are enough here, since reversing depends on the frame count and not on the
    // content.
    for (const auto i : reversed)
        once.push_back (Frame (1, (float) i));
    Table twice;
    for (const auto i : WTEdit::sortOrder (fft, once, 7))
        twice.push_back (once[(size_t) i]);
    // Entry k of the first pass holds 255 − k, and the second pass reads it at 255 − i, which
    // gives i again.
    for (size_t i = 0; i < twice.size(); ++i)
        ASSERT_EQ (twice[i][0], (float) i);

    auto shuffled = WTEdit::sortOrder (fft, frames, 6);
    auto sorted = shuffled;
    // Sorting the shuffled indices must give 0 to 255, which proves that no frame is lost or
    // repeated.
    std::sort (sorted.begin(), sorted.end());
    std::vector<int> identity (256);
    std::iota (identity.begin(), identity.end(), 0);
    EXPECT_EQ (sorted, identity) << "a permutation";
    EXPECT_NE (shuffled, identity);

    EXPECT_EQ (WTEdit::sortOrder (fft, frames, 8), identity) << "an unknown mode keeps the order";
    EXPECT_TRUE (WTEdit::sortOrder (fft, {}, 0).empty());
}

TEST (WTEditSort, ModeTexts)
{
    const auto names = wtSortModeNames();
    ASSERT_EQ (names.size(), 8);
    EXPECT_EQ (names[0], "Sort by Spectrum (Peak Spect)");
    EXPECT_EQ (names[5], "Sort by Spectrum (Fundamental Amt.)");
    EXPECT_EQ (names[7], "Reverse Entire Table Order");
}

} // namespace wtEditSortTest
