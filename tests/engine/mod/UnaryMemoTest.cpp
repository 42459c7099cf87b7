#include "engine/mod/UnaryMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (UnaryMemo, RunsAgainOnlyWhenTheInputBitsChange)
{
    int calls = 0;
    const auto fn = [&calls] (float x) { ++calls; return std::copysign (1.0f, x) + x; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Step { float x; int callsAfter; };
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
