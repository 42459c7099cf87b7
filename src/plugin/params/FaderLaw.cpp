/*
 * Converts between fader position and linear gain with two inverse functions, and packs both into
 * a JUCE range for level parameters. Both directions read the same breakpoint tables, so an edited
 * breakpoint moves them together.
 */
#include "plugin/params/FaderLaw.h"

#include <cmath>

namespace
{
    // Position and level of the breakpoints above the linear toe.
    constexpr double positions[] = { 0.10, 0.35, 0.62, 1.00 };
    // Both tables must rise and have equal length, and the first level must agree with toeGain, or
    // the curve jumps at position 0.10.
    constexpr double levelsDb[] = { -36.0, -12.0, 0.0, 12.0 };
    constexpr int numBreakpoints = 4;

    // 10^-1.8: -36 dB, where the linear toe meets the first breakpoint.
    constexpr double toeGain = 0.015848931924611134;

    double dbToGain (double db) noexcept { return std::pow (10.0, db * 0.05); }
}

float FaderLaw::maxGain() noexcept
{
    return std::pow (10.0f, 0.6f);
}

float FaderLaw::gainFromPosition (float position01) noexcept
{
    // Negated comparison: NaN reads as silence.
    const auto p = position01 > 0.0f ? juce::jmin ((double) position01, 1.0) : 0.0;

    if (p <= positions[0])
        return (float) (toeGain * p / positions[0]);

    for (int upper = 1; upper < numBreakpoints; ++upper)
    {
        if (positions[upper] >= p)
        {
            const auto lower = upper - 1;
            // Position 0.485 lies halfway between 0.35 and 0.62, so t is 0.5, the level -6 dB and
            // the gain about 0.501.
            const auto t = (p - positions[lower]) / (positions[upper] - positions[lower]);
            return (float) dbToGain (levelsDb[lower] + t * (levelsDb[upper] - levelsDb[lower]));
        }
    }

    return maxGain();
}

float FaderLaw::positionFromGain (float gainLinear) noexcept
{
    // The negated test also sends NaN to 0.
    if (! (gainLinear > 0.0f))
        return 0.0f;

    if (gainLinear <= toeGain)
        return (float) (positions[0] * gainLinear / toeGain);

    const auto db = juce::jmax (20.0 * std::log10 ((double) gainLinear), -100.0);

    for (int upper = 1; upper < numBreakpoints; ++upper)
    {
        if (levelsDb[upper] >= db)
        {
            const auto lower = upper - 1;
            const auto t = (db - levelsDb[lower]) / (levelsDb[upper] - levelsDb[lower]);
            return (float) (positions[lower] + t * (positions[upper] - positions[lower]));
        }
    }

    // Gains above +12 dB pass the last breakpoint and end here.
    return 1.0f;
}

juce::NormalisableRange<float> FaderLaw::range()
{
    // The lambdas ignore the start and end JUCE passes in, because the law has fixed limits.
    return { 0.0f, maxGain(),
             [] (float, float, float x) { return gainFromPosition (x); },
             [] (float, float, float g) { return positionFromGain (g); },
             [] (float, float, float g) { return juce::jlimit (0.0f, maxGain(), g); } };
}
