/*
 * Runs SampleData::prepare on small made-up recordings and checks what it leaves behind: channels
 * scaled in place to a peak of 0.95, a 512-bucket overview of peaks, and spectral analyses when
 * the argument asks for them. Each test fills the channels, and the sample rate where it matters,
 * before calling prepare, because the results are derived from them at that point.
 */
#include "engine/tables/SampleData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sampleDataTest
{

namespace
{
    // Magnitudes lie frame after frame in one flat array, binsPerFrame values to a frame.
    float magnitude (const SpectralAnalysis& a, int frame, int bin)
    {
        return a.magnitudes[(size_t) frame * SpectralAnalysis::binsPerFrame + (size_t) bin];
    }

    float largestMagnitude (const SpectralAnalysis& a)
    {
        float peak = 0.0f;
        for (auto m : a.magnitudes)
            peak = std::max (peak, m);
        return peak;
    }
}

TEST (SampleData, StartsEmptyAtDefaultRateAndRoot)
{
    const SampleData s;
    EXPECT_TRUE (s.left.empty());
    EXPECT_TRUE (s.right.empty());
    EXPECT_TRUE (s.overview.empty());
    EXPECT_EQ (s.sampleRate, 44100.0);
    EXPECT_EQ (s.rootNote, 60);
    EXPECT_EQ (s.mid.frameCount, 0);
    EXPECT_EQ (s.side.frameCount, 0);
}

TEST (SampleData, StereoIsNormalisedOnTheSumOfMidAndSide)
{
    SampleData s;
    s.left.assign (4096, 0.5f);
    s.right.assign (4096, -0.5f);
    s.prepare (true);

    // Each channel peaks at 0.5, yet the gain is 0.95 and not 1.9: the level brought to 0.95 is
    // 1.0, the two channels' magnitudes added together.
    EXPECT_FLOAT_EQ (s.left[100], 0.475f);
    EXPECT_FLOAT_EQ (s.right[100], -0.475f);

    // mid + side is 0 everywhere, mid - side is 0.95: DC under the Hann window sums to 0.95 x 1024.
    ASSERT_EQ (s.mid.frameCount, 5);
    // 4096 samples hold (4096 - 2048) / 512 + 1 = 5 full windows.
    ASSERT_EQ (s.side.frameCount, 5);
    EXPECT_EQ (largestMagnitude (s.mid), 0.0f);
    EXPECT_NEAR (magnitude (s.side, 0, 0), 0.95f * 1024.0f, 0.01f);
    // A Hann window spreads a constant into the neighbouring bin at half its height, hence 512
    // where bin 0 has 1024.
    EXPECT_NEAR (magnitude (s.side, 0, 1), 0.95f * 512.0f, 0.01f);
}

TEST (SampleData, MonoIsNormalisedAndAnalysedAlone)
{
    SampleData s;
    s.left.assign (44100, 0.0f);
    s.left[3] = -2.0f;
    s.left[5] = 1.0f;
    s.side.frameCount = 7; // left over from nowhere: cleared for mono audio
    s.prepare (true);

    // The loudest sample is -2, so the gain is 0.95 / 2 = 0.475; the sign is kept and the 1.0
    // becomes 0.475.
    EXPECT_FLOAT_EQ (s.left[3], -0.95f);
    EXPECT_FLOAT_EQ (s.left[5], 0.475f);
    EXPECT_EQ (s.mid.frameCount, 83);
    EXPECT_EQ (s.side.frameCount, 0);
    EXPECT_TRUE (s.side.magnitudes.empty());
}

TEST (SampleData, MismatchedSecondChannelIsDroppedAndSilenceIsNotScaled)
{
    // The right channel is one sample short of the left, which is enough for it to be dropped and
    // the audio to be treated as mono.
    SampleData s;
    s.left.assign (3000, 0.0000005f);
    s.right.assign (2999, 0.0f);
    s.prepare (false);

    EXPECT_TRUE (s.right.empty());
    EXPECT_EQ (s.left[0], 0.0000005f) << "a peak below 0.000001 is left as it is";
    EXPECT_EQ (s.mid.frameCount, 0) << "no analysis was asked for";
    EXPECT_EQ (s.overview.size(), 512u);
}

TEST (SampleData, OverviewHoldsPeaksPerBucket)
{
    SampleData one;
    one.left = { -0.5f };
    one.prepare (false);
    ASSERT_EQ (one.overview.size(), 512u);
    // The overview is taken after scaling and stores magnitudes, so the lone -0.5 shows up as
    // +0.95.
    EXPECT_FLOAT_EQ (one.overview[0], 0.95f);
    for (size_t b = 1; b < 512; ++b)
        ASSERT_EQ (one.overview[b], 0.0f) << b;

    SampleData ramp;
    ramp.left.resize (1024);
    // With 1024 samples each bucket covers two, and since the ramp rises, the second of each pair
    // sets the peak: sample 1 for bucket 0 and sample 1023 for bucket 511.
    for (size_t i = 0; i < ramp.left.size(); ++i)
        ramp.left[i] = (float) i / 1023.0f;
    ramp.prepare (false);
    EXPECT_FLOAT_EQ (ramp.overview[0], 0.95f * 1.0f / 1023.0f) << "bucket 0 holds samples 0 and 1";
    EXPECT_FLOAT_EQ (ramp.overview[511], 0.95f);
}

TEST (SampleData, OverviewOfAVeryLongSampleReachesTheLastBucket)
{
    // Past 4.19 M samples the bucket index i x 512 no longer fits 32 bits.
    SampleData s;
    s.left.assign (5'000'000, 0.0f);
    s.left.back() = 1.0f;
    // Sample 2500000 falls in bucket 2500000 x 512 / 5000000 = 256, and the last sample in 511. A
    // wrapped index would put these peaks elsewhere, which the sum-up over the other buckets
    // detects.
    s.left[2'500'000] = 0.5f;
    s.prepare (false);

    EXPECT_FLOAT_EQ (s.overview[511], 0.95f);
    EXPECT_FLOAT_EQ (s.overview[256], 0.475f);
    float others = 0.0f;
    for (size_t b = 0; b < 511; ++b)
        if (b != 256)
            others = std::max (others, s.overview[b]);
    EXPECT_EQ (others, 0.0f);
}

TEST (SampleData, AnalysisStopsAfter240Seconds)
{
    SampleData s;
    s.sampleRate = 100.0;            // 240 s are 24000 samples
    s.left.assign (30000, 0.25f);
    s.prepare (true);
    // This is 43 frames; all 30000 samples would give 55.
    EXPECT_EQ (s.mid.frameCount, (24000 - 2048) / 512 + 1);
    EXPECT_EQ (s.left.size(), 30000u) << "playback keeps every sample";

    SampleData bad;
    bad.sampleRate = std::nan ("");
    bad.left.assign (3000, 0.25f);
    bad.prepare (true);
    EXPECT_EQ (bad.mid.frameCount, 1) << "a rate that is not a number analyses nothing, zero-padded";
}

} // namespace sampleDataTest
