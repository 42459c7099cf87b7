/*
 * Checks the grain window in its two parts: skewGrainPhase, which remaps a grain's phase for width
 * and skew, and grainWindowValue, which looks up a shape's level at a phase.
 */
#include "engine/osc/GrainWindow.h"

#include <gtest/gtest.h>

namespace grainWindowTest
{

TEST (GrainWindow, EveryShapeIsZeroAtTheEndsAndOneInTheMiddle)
{
    for (int shape = 0; shape < GrainWindowTables::numShapes; ++shape)
    {
        EXPECT_NEAR (grainWindowValue (shape, 0.0f), 0.0f, 0.00001f) << shape;
        EXPECT_NEAR (grainWindowValue (shape, 1.0f), 0.0f, 0.00001f) << shape;
        EXPECT_NEAR (grainWindowValue (shape, 0.5f), 1.0f, 0.00001f) << shape;
        EXPECT_EQ (grainWindowValue (shape, -3.0f), grainWindowValue (shape, 0.0f)) << shape;
        EXPECT_EQ (grainWindowValue (shape, 2.0f), grainWindowValue (shape, 1.0f)) << shape;

        // Phase times 1023 is the table position, so phase 300 / 1023 must return entry 300
        // exactly, with nothing blended in from its neighbours.
        const auto& table = GrainWindowTables::shared().tables[(size_t) shape];
        EXPECT_EQ (table[1023], grainWindowValue (shape, 1.0f)) << shape;
        EXPECT_EQ (table[300], grainWindowValue (shape, 300.0f / 1023.0f)) << shape;
    }
    EXPECT_FLOAT_EQ (grainWindowValue (1, 0.25f), 0.5f) << "Triangle";
    // The parabola 1 - (2 * 0.25 - 1)^2 gives 0.75.
    EXPECT_FLOAT_EQ (grainWindowValue (5, 0.25f), 0.75f) << "Welch";
    EXPECT_EQ (grainWindowValue (9, 0.25f), grainWindowValue (0, 0.25f)) << "unknown shapes are Hann";
}

TEST (GrainWindow, SkewAndWidthRemapThePhase)
{
    EXPECT_FLOAT_EQ (skewGrainPhase (0.5f, 1.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (skewGrainPhase (0.3f, 1.0f, 0.0f), 0.3f) << "full width, no skew: unchanged";
    EXPECT_FLOAT_EQ (skewGrainPhase (0.5f, 0.0f, 0.0f), 0.5f);
    // At width 0 the edges become very steep: 0.004 is stretched fifty times to 0.2, while phases
    // further in rest at 0.5, the window's peak.
    EXPECT_FLOAT_EQ (skewGrainPhase (0.004f, 0.0f, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ (skewGrainPhase (0.3f, 0.0f, 0.0f), 0.5f) << "the flat top";
    EXPECT_FLOAT_EQ (skewGrainPhase (0.95f, 1.0f, 1.0f), 0.5f) << "skew 1 puts the peak at 0.95";
    EXPECT_FLOAT_EQ (skewGrainPhase (0.05f, 1.0f, -1.0f), 0.5f) << "skew -1 puts it at 0.05";
}

} // namespace grainWindowTest
