/*
 * Runs noise through a freshly prepared FxDimension and compares the output with the input, to
 * show when its hyper and widener parts act and what they do to the stereo image. The helper takes
 * the signal by value and processes that copy in place, so a test keeps its input for the
 * comparison and no state passes between runs.
 */
#include "fx/units/FxDimension.h"
#include "FxUnitSignals.h"

#include <gtest/gtest.h>

namespace fxDimensionTest
{

using namespace FxUnitSignals;

namespace
{
    Stereo run (const Fx::DimensionParams& p, Stereo s, int noteOnCount = 0)
    {
        FxDimension unit;
        unit.prepare (rate);
        unit.process (s.left.data(), s.right.data(), s.size(), p, noteOnCount);
        return s;
    }

    Fx::DimensionParams settings (int unison, float hypMix, float mix)
    {
        Fx::DimensionParams p;
        p.hypUnison = unison;
        p.hypMix = hypMix;
        p.hypDetune = 0.5f;
        p.size = 0.5f;
        p.width = 1.0f;
        p.mix = mix;
        return p;
    }
}

TEST (FxDimension, WithBothPartsOffItPassesTheInputBitExact)
{
    const auto input = noise (4096);
    struct Case { int unison; float hypMix; float mix; };
    // Unison 0 switches the hyper part off even at full mix, and a mix of 0.001 still counts as
    // off for both parts, while 0.002 below does not.
    for (const auto c : { Case { 0, 1.0f, 0.0f }, Case { 4, 0.001f, 0.001f }, Case { 0, 0.0f, 0.0005f } })
    {
        const auto out = run (settings (c.unison, c.hypMix, c.mix), input);
        EXPECT_EQ (out.left, input.left) << "unison " << c.unison << " hyper mix " << c.hypMix << " mix " << c.mix;
        EXPECT_EQ (out.right, input.right);
    }

    // Just above the thresholds each part changes the signal.
    EXPECT_NE (run (settings (4, 0.002f, 0.0f), input).left, input.left);
    EXPECT_NE (run (settings (0, 0.0f, 0.002f), input).left, input.left);
}

TEST (FxDimension, OneHyperVoiceDelaysBothChannelsAlike)
{
    const auto mono = noise (4096).left;
    const auto out = run (settings (1, 1.0f, 0.0f), Stereo { mono, mono });
    EXPECT_EQ (out.left, out.right);
    EXPECT_NE (out.left, mono);

    // Two or more voices split into left and right sides.
    const auto split = run (settings (2, 1.0f, 0.0f), Stereo { mono, mono });
    EXPECT_NE (split.left, split.right);
}

TEST (FxDimension, WidenerAddsSideSignalToAMonoInput)
{
    const auto mono = noise (9600).left;
    const auto out = run (settings (0, 0.0f, 1.0f), Stereo { mono, mono });

    // Half the channel difference is zero when both outputs are equal, so what is measured here
    // was added by the widener. Both levels leave out the first 4800 samples.
    std::vector<float> side (mono.size());
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = 0.5f * (out.left[i] - out.right[i]);

    EXPECT_GT (rmsDb (side, 4800) - rmsDb (mono, 4800), -12.0);
}

} // namespace fxDimensionTest
