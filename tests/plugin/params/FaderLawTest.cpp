/*
 * Pins the curve between a fader's position, 0 to 1, and its linear gain, in both directions.
 * Fixed points and segment middles come first, then a sweep for order and round trips, then the
 * juce range built on the same law. Positions and gains out of range are clamped, and a NaN
 * position gives gain 0.
 */
#include "plugin/params/FaderLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace faderLawTest
{

namespace
{
    float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
}

TEST (FaderLaw, BreakpointsAndSegments)
{
    struct Case { float position; float gain; };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 0.05f, 0.5f * dbToGain (-36.0f) },    // linear toe
        { 0.10f, dbToGain (-36.0f) },
        { 0.225f, dbToGain (-24.0f) },          // halfway between -36 and -12 dB
        { 0.35f, dbToGain (-12.0f) },
        { 0.62f, 1.0f },
        { 0.81f, dbToGain (6.0f) },
        { 1.0f, std::pow (10.0f, 0.6f) },
        { -1.0f, 0.0f },                        // clamped
        { 2.0f, std::pow (10.0f, 0.6f) },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (FaderLaw::gainFromPosition (c.position), c.gain, 1.0e-5f * std::max (1.0f, c.gain))
            << "position " << c.position;

        // Clamped inputs have no way back: gain 0 maps to position 0, not to -1. NaN fails both
        // comparisons, so it is skipped too.
        if (c.position >= 0.0f && c.position <= 1.0f)
        {
            EXPECT_NEAR (FaderLaw::positionFromGain (c.gain), c.position, 1.0e-5f) << "gain " << c.gain;
        }
    }

    EXPECT_FLOAT_EQ (FaderLaw::positionFromGain (1.0f), 0.62f);
    EXPECT_EQ (FaderLaw::positionFromGain (-1.0f), 0.0f);
    EXPECT_EQ (FaderLaw::positionFromGain (10.0f), 1.0f);
    EXPECT_EQ (FaderLaw::positionFromGain (std::numeric_limits<float>::infinity()), 1.0f);
}

TEST (FaderLaw, RoundTripsEveryPositionAndIsMonotonic)
{
    // Starts below 0 so that position 0, with gain 0, passes the strict comparison.
    auto previousGain = -1.0f;

    for (int i = 0; i <= 1000; ++i)
    {
        const auto position = (float) i / 1000.0f;
        const auto gain = FaderLaw::gainFromPosition (position);

        EXPECT_GT (gain, previousGain) << position;
        EXPECT_NEAR (FaderLaw::positionFromGain (gain), position, 2.0e-6f) << position;
        previousGain = gain;
    }
}

TEST (FaderLaw, RangeUsesTheLawAndClampsOnSnap)
{
    const auto range = FaderLaw::range();

    EXPECT_EQ (range.start, 0.0f);
    EXPECT_FLOAT_EQ (range.end, 3.981072f);
    EXPECT_NEAR (range.convertFrom0to1 (0.62f), 1.0f, 1.0e-6f);
    // Gain 0.8 is -1.938 dB, in the segment from -12 dB at 0.35 to 0 dB at 0.62: 0.35 + 0.27 *
    // 10.062 / 12 = 0.5764.
    EXPECT_NEAR (range.convertTo0to1 (0.8f), 0.57639f, 1.0e-5f);
    EXPECT_EQ (range.convertTo0to1 (range.end), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (9.0f), range.end);
    EXPECT_EQ (range.snapToLegalValue (-1.0f), 0.0f);
    EXPECT_EQ (range.snapToLegalValue (0.5f), 0.5f);
}

} // namespace faderLawTest
