/*
 * Checks that the memo reuses its stored result only while the input's bit pattern stays the same.
 * Each test passes in a function that counts its own runs, then compares both the result and the
 * running count after each step.
 */
#include "engine/mod/UnaryMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unaryMemoTest
{

TEST (UnaryMemo, RunsAgainOnlyWhenTheInputBitsChange)
{
    int calls = 0;
    // Adding the copied sign tells the two zeros apart: 0.0 gives 1 and -0.0 gives -1, so a
    // wrongly reused result would be visible.
    const auto fn = [&calls] (float x) { ++calls; return std::copysign (1.0f, x) + x; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Step { float x; int callsAfter; };
    // The last step returns to 3.0 and must run the function again, because the memo holds just
    // the latest input.
    const Step steps[] = {
        { 0.0f, 1 },  { 0.0f, 1 },      // hit
        { -0.0f, 2 },                    // equal value, other bits: the sign must show
        { 3.0f, 3 },  { 3.0f, 3 },
        { nan, 4 },   { nan, 4 },        // NaN never equals itself, but its bits do
        { 3.0f, 5 },
    };

    UnaryMemo memo;
    for (const auto& s : steps)
    {
        const auto got = memo (s.x, fn);
        const auto want = std::copysign (1.0f, s.x) + s.x;
        if (std::isnan (want))
        {
            EXPECT_TRUE (std::isnan (got));
        }
        else
        {
            EXPECT_EQ (got, want);
        }
        EXPECT_EQ (calls, s.callsAfter) << s.x;
    }
}

TEST (UnaryMemo, KeepsAResultOfAnotherTypeByTheInputsBits)
{
    struct CosSin { float c, s; };
    int calls = 0;
    const auto fn = [&calls] (double x) { ++calls; return CosSin { (float) std::cos (x), (float) std::sin (x) }; };

    BasicUnaryMemo<double, CosSin> memo;
    // The closing 0.5 counts as a fifth run, since its neighbour one bit away has replaced it.
    const double inputs[] = { 0.5, 0.5, -0.0, 0.0, std::nextafter (0.5, 1.0), 0.5 }; // a step of one bit counts
    const int callsAfter[] = { 1, 1, 2, 3, 4, 5 };
    for (size_t i = 0; i < std::size (inputs); ++i)
    {
        const auto got = memo (inputs[i], fn);
        EXPECT_EQ (got.c, (float) std::cos (inputs[i]));
        EXPECT_EQ (got.s, (float) std::sin (inputs[i]));
        EXPECT_EQ (calls, callsAfter[i]) << i;
    }
}

} // namespace unaryMemoTest
