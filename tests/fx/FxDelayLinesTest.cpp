/*
 * Checks how the delay lines size their buffer and how reads count back, with interpolation, from
 * the newest sample.
 */
#include "fx/FxDelayLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxDelayLinesTest
{

TEST (FxDelayLines, SizesToAPowerOfTwoAboveTheLengthPlusThree)
{
    struct Case { int length; int size; };
    // The size must exceed length plus three: 124 + 3 = 127 fits in 128, but 125 + 3 = 128 needs
    // 256. A negative length counts as 0.
    const Case cases[] { { 0, 4 }, { 4, 8 }, { 100, 128 }, { 124, 128 }, { 125, 256 }, { -5, 4 } };

    for (const auto& c : cases)
    {
        FxDelayLines lines;
        lines.prepare (c.length);
        EXPECT_EQ (lines.getSize(), c.size) << c.length;
    }
}

TEST (FxDelayLines, ReadsBackWhatWasWrittenWithInterpolation)
{
    FxDelayLines lines;
    lines.prepare (60); // 64 samples

    for (int i = 0; i < 100; ++i)
    {
        lines.write (0, (float) i);
        lines.write (1, (float) -i);
        // One call moves both lines on, so it has to follow both writes.
        lines.advance();
    }

    EXPECT_FLOAT_EQ (lines.read (0, 0.0), 99.0f);
    EXPECT_FLOAT_EQ (lines.read (0, 10.0), 89.0f);
    EXPECT_FLOAT_EQ (lines.read (1, 10.0), -89.0f);
    // Between 97 (2 back) and 96 (3 back): 0.75 * 97 + 0.25 * 96 = 96.75.
    EXPECT_FLOAT_EQ (lines.read (0, 2.25), 96.75f);
    EXPECT_FLOAT_EQ (lines.read (0, 1000.0), lines.read (0, 61.0)) << "clamped to size - 3";
    EXPECT_FLOAT_EQ (lines.read (0, -4.0), 99.0f);
    EXPECT_FLOAT_EQ (lines.read (0, std::nan ("")), 99.0f);

    lines.clear();
    EXPECT_EQ (lines.read (0, 5.0), 0.0f);
}

} // namespace fxDelayLinesTest
