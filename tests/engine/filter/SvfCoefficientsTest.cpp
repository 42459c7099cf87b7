/*
 * Checks the coefficients of a state-variable filter against the same formulas worked out in
 * double precision, including out-of-range and NaN settings. It also pins down what each call may
 * touch: setup changes coefficients but not the running states, and reset clears the states but
 * not the coefficients.
 */
#include <gtest/gtest.h>

#include "engine/filter/SvfCoefficients.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace svfCoefficientsTest
{

TEST (SvfCoefficients, SetupLimitsCutoffAndResonance)
{
    struct Case
    {
        float cutoffHz;
        float resonance;
        double sampleRateHz;
        double expectedCutoffHz;
        float expectedK;
    };

    // Cutoff is held between 20 Hz and 0.45 of the sample rate, for example 19845 Hz at 44100.
    // Resonance is held between 0 and 1 and gives k = 2 - 1.96 * resonance, so 0.5 gives 1.02. NaN
    // falls to the lower limit of either.
    const Case cases[] = {
        { 10.0f, 0.0f, 48000.0, 20.0, 2.0f },
        { -5.0f, 0.0f, 48000.0, 20.0, 2.0f },
        { std::nanf (""), 0.0f, 48000.0, 20.0, 2.0f },
        { 30000.0f, 1.0f, 48000.0, 21600.0, 0.04f },
        { 1.0e9f, 0.5f, 44100.0, 19845.0, 1.02f },
        { 1000.0f, 0.5f, 44100.0, 1000.0, 1.02f },
        { 1000.0f, 2.0f, 96000.0, 1000.0, 0.04f },
        { 1000.0f, -1.0f, 96000.0, 1000.0, 2.0f },
        { 1000.0f, std::nanf (""), 96000.0, 1000.0, 2.0f },
    };

    for (const auto& c : cases)
    {
        SvfCoefficients svf;
        svf.setup (c.cutoffHz, c.resonance, c.sampleRateHz);

        const auto g = std::tan (juce::MathConstants<double>::pi * c.expectedCutoffHz / c.sampleRateHz);
        const auto a1 = 1.0 / (1.0 + g * (g + c.expectedK));

        // At 21600 Hz and 48000 Hz, g is tan(0.45 pi), about 6.314; with k = 0.04 that makes a1
        // about 0.0243. The tolerances below scale with the expected value because the
        // coefficients can be very small.
        EXPECT_NEAR (svf.k, c.expectedK, 1.0e-6f) << c.cutoffHz << " " << c.resonance;
        EXPECT_NEAR (svf.a1, a1, 1.0e-5 * a1) << c.cutoffHz;
        EXPECT_NEAR (svf.a2, g * a1, 1.0e-5 * g * a1) << c.cutoffHz;
        EXPECT_NEAR (svf.a3, g * g * a1, 1.0e-5 * g * g * a1) << c.cutoffHz;
    }
}

TEST (SvfCoefficients, SetupKeepsTheStatesAndResetClearsThem)
{
    SvfCoefficients svf;
    svf.ic1eq = { 0.5f, -0.25f };
    svf.ic2eq = { 0.125f, 1.0f };

    svf.setup (2000.0f, 0.3f, 48000.0);
    EXPECT_EQ (svf.ic1eq, (std::array<float, 2> { 0.5f, -0.25f }));
    EXPECT_EQ (svf.ic2eq, (std::array<float, 2> { 0.125f, 1.0f }));

    const auto before = svf;
    // A sample rate of zero must leave the earlier coefficients in place.
    svf.setup (2000.0f, 0.3f, 0.0);
    EXPECT_EQ (svf.a1, before.a1);

    svf.reset();
    EXPECT_EQ (svf.ic1eq, (std::array<float, 2> {}));
    EXPECT_EQ (svf.ic2eq, (std::array<float, 2> {}));
    EXPECT_EQ (svf.k, before.k);
}

} // namespace svfCoefficientsTest
