/*
 * Checks how audio of any length is cut into wavetable frames of 2048 samples, and which channel
 * an oscillator imports. Whole multiples of 2048 are copied, other lengths above 2049 tested here
 * give overlapping or spread frames with a blended end, and short material is stretched into one
 * frame. The source is a ramp whose values are their own positions, so each expected number tells
 * where a sample was read.
 */
#include "content/WavetableFromAudio.h"

#include <gtest/gtest.h>

namespace wavetableFromAudioTest
{

namespace
{
    /** Sample i holds i, so a frame tells where it was cut. */
    std::vector<float> counting (int length)
    {
        // Floats hold whole numbers exactly up to 16777216, well above the longest ramp here,
        // 614400.
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = (float) i;
        return s;
    }
}

TEST (WavetableFromAudio, WholeFramesAreCopiedOrSpreadOverAtMost256)
{
    const auto exact = WavetableFromAudio::sliceFrames (counting (64 * 2048));
    ASSERT_EQ (exact.size(), 64u);
    EXPECT_EQ (exact[5][0], 5.0f * 2048.0f);
    EXPECT_EQ (exact[5][2047], 5.0f * 2048.0f + 2047.0f) << "no crossfade";

    const auto many = WavetableFromAudio::sliceFrames (counting (300 * 2048));
    ASSERT_EQ (many.size(), 256u);
    EXPECT_EQ (many[0][0], 0.0f);
    EXPECT_EQ (many[255][0], 299.0f * 2048.0f);
    // With 300 source frames for 256 places, frame k is taken from k * 299 / 255 rounded down: 0
    // gives 0, 1 gives 1 and 255 gives 299, so both ends are kept.
    EXPECT_EQ (many[1][0], (float) (299 / 255) * 2048.0f);

    const auto one = WavetableFromAudio::sliceFrames (counting (2048));
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0], counting (2048));
}

TEST (WavetableFromAudio, LongerMaterialIsSpreadAndLooped)
{
    const auto source = counting (10000);
    const auto frames = WavetableFromAudio::sliceFrames (source);
    ASSERT_EQ (frames.size(), 4u);

    // Four whole frames fit into 10000 samples. Their starts are k * (10000 - 2048) / 3 rounded
    // down, so the last begins at 7952 and ends on sample 9999.
    const int starts[] = { 0, 2650, 5301, 7952 };
    for (size_t k = 0; k < 4; ++k)
    {
        const auto s = (float) starts[k];
        EXPECT_EQ (frames[k][0], s) << k;
        EXPECT_EQ (frames[k][1919], s + 1919.0f) << k;
        // The last 128 samples blend from the frame's end towards its beginning. At step 64 of 128
        // both sides, s + 1984 and s + 64, weigh one half.
        EXPECT_FLOAT_EQ (frames[k][1920 + 64], (s + 1984.0f) * 0.5f + (s + 64.0f) * 0.5f) << k;
    }
    EXPECT_FLOAT_EQ (frames[3][2047], 9999.0f / 128.0f + (7952.0f + 127.0f) * 127.0f / 128.0f) << "ends by the last sample";
}

TEST (WavetableFromAudio, ShortMaterialStretchesIntoOneLoopingFrame)
{
    const auto frames = WavetableFromAudio::sliceFrames (counting (1000));
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_FLOAT_EQ (frames[0][1024], 500.0f);
    // Output sample n reads position n * 1000 / 2048, so 1024 falls on 500. Past sample 999 the
    // interpolation wraps round to sample 0, giving about 487.8 here.
    const auto x = 2047.0 * 1000.0 / 2048.0; // 999.51: between the last sample and the first
    EXPECT_NEAR (frames[0][2047], 999.0f + (0.0f - 999.0f) * (float) (x - 999.0), 1.0e-3f);

    EXPECT_EQ (WavetableFromAudio::sliceFrames (counting (2049)).size(), 1u) << "2049 samples are resampled";
    EXPECT_TRUE (WavetableFromAudio::sliceFrames ({}).empty());
}

TEST (WavetableFromAudio, ImportPicksTheChannelByOscillator)
{
    const std::vector<float> mid { 0.5f, 0.5f }, side { 0.25f, -0.25f };
    // Left is mid + side and right is mid - side: 0.5 + 0.25 = 0.75 and 0.5 - 0.25 = 0.25. An
    // empty side returns mid unchanged.
    EXPECT_EQ (WavetableFromAudio::importChannel (mid, side, 0), (std::vector<float> { 0.75f, 0.25f })) << "left";
    EXPECT_EQ (WavetableFromAudio::importChannel (mid, side, 1), (std::vector<float> { 0.25f, 0.75f })) << "right";
    EXPECT_EQ (WavetableFromAudio::importChannel (mid, side, 2), (std::vector<float> { 0.75f, 0.25f })) << "left";
    EXPECT_EQ (WavetableFromAudio::importChannel (mid, {}, 1), mid);
}

} // namespace wavetableFromAudioTest
