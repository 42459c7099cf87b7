#include "engine/voice/PhaseGrid.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

namespace phaseGridTest
{

// Phases and steps on the grid add exactly: eight single steps (each wrapped on reaching 1)
// and one step of eight land on the same phase, bit for bit, for every oversampling factor.
// In plain doubles they part within a few thousand groups.
TEST (PhaseGrid, EightStepsAtOnceLandWhereEightSingleStepsLand)
{
    juce::Random r (17);
    int partedUnrounded = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        // Output-rate steps from a few hertz to a quarter of the rate at 48 kHz.
        const auto raw = std::exp2 (-14.0 + 12.0 * r.nextDouble());
        const auto start = r.nextDouble();
        for (const auto factor : { 1, 2, 4, 8 })
        {
            const auto step = PhaseGrid::increment (raw) * (1.0 / (double) factor);
            if (8.0 * step >= 1.0)
                continue;
            auto single = PhaseGrid::phase (start), grouped = single;
            auto plainSingle = start, plainGrouped = start;
            for (int group = 0; group < 4000; ++group)
            {
                for (int m = 0; m < 8; ++m)
                {
                    single += step;
                    if (single >= 1.0)
                        single -= 1.0;
                    plainSingle += raw / factor;
                    if (plainSingle >= 1.0)
                        plainSingle -= 1.0;
                }
                grouped += 8.0 * step;
                if (grouped >= 1.0)
                    grouped -= 1.0;
                plainGrouped += 8.0 * (raw / factor);
                if (plainGrouped >= 1.0)
                    plainGrouped -= 1.0;
            }
            ASSERT_EQ (single, grouped) << "step " << raw << ", factor " << factor;
            partedUnrounded += plainSingle != plainGrouped ? 1 : 0;
        }
    }
    // The grid is what makes them agree.
    EXPECT_GT (partedUnrounded, 100);
}

TEST (PhaseGrid, ValuesStayInRangeAndNearTheirInput)
{
    struct Case
    {
        double in, phase;
    };
    const Case cases[] {
        { 0.0, 0.0 },
        { 0.5, 0.5 },
        { std::nextafter (1.0, 0.0), 0.0 }, // rounds up to 1, wrapped
        { 1.0, 0.0 },
        { 0x1p-60, 0.0 },
        { 0x1p-53 * 3.0, 0x1p-52 * 2.0 }, // 1.5 units: to the even one
    };
    for (const auto& c : cases)
        EXPECT_EQ (PhaseGrid::phase (c.in), c.phase) << c.in;

    juce::Random r (5);
    for (int i = 0; i < 1000; ++i)
    {
        const auto x = r.nextDouble();
        const auto p = PhaseGrid::phase (x);
        EXPECT_TRUE (p >= 0.0 && p < 1.0);
        EXPECT_TRUE (std::abs (p - x) <= 0x1p-53 || std::abs (p - x + 1.0) <= 0x1p-53) << x;
        EXPECT_EQ (std::fmod (p * 0x1p52, 1.0), 0.0);

        const auto step = 0.49 * r.nextDouble();
        const auto q = PhaseGrid::increment (step);
        EXPECT_LE (std::abs (q - step), 0x1p-50);
        for (const auto factor : { 1.0, 2.0, 4.0, 8.0 })
            EXPECT_EQ (std::fmod (q / factor * 0x1p52, 1.0), 0.0);
    }
}

} // namespace phaseGridTest
