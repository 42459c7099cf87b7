/*
 * Checks the helpers that turn noise samples into text and back, scale them to full level, choose
 * a rate for embedded data and reduce them to a few peak values. Each test passes small inputs
 * with known results straight to these functions, without a processor.
 */
#include "content/NoiseSources.h"

#include <gtest/gtest.h>

#include <limits>

namespace noiseSourcesTest
{

TEST (NoiseSources, EmbeddedIntegersRoundToEvenAndNeverReachMinus32768)
{
    struct Case { float x; int value; };
    // Input is limited to -1..1 and scaled by 32767, so -1.5 ends at -32767. The product 0.5 x
    // 32767 = 16383.5 lies halfway and goes to the even 16384. NaN becomes 0.
    const Case cases[] = {
        { 1.0f, 32767 }, { -1.0f, -32767 }, { -1.5f, -32767 }, { 2.0f, 32767 }, { 0.0f, 0 },
        { 0.5f, 16384 }, { -0.5f, -16384 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NoiseSources::toEmbeddedInteger (c.x), c.value) << c.x;
}

TEST (NoiseSources, EmbeddedAndCycleTextsRoundTrip)
{
    std::vector<float> samples (40);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) i / 40.0f - 0.5f;

    std::vector<float> back;
    ASSERT_TRUE (NoiseSources::decodeEmbedded (NoiseSources::encodeEmbedded (samples), back));
    ASSERT_EQ (back.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR (back[i], samples[i], 1.0f / 32767.0f);

    // The embedded form above rounds to steps of 1 / 32767, but the cycle form has to give back
    // the very same floats.
    ASSERT_TRUE (NoiseSources::decodeCycle (NoiseSources::encodeCycle (samples), back));
    EXPECT_EQ (back, samples);

    // Both decoders refuse data that is too short: 15 embedded samples take 2 bytes each, 3 cycle
    // samples take 4 bytes each.
    EXPECT_FALSE (NoiseSources::decodeEmbedded (NoiseSources::encodeEmbedded (std::vector<float> (15, 0.1f)), back)) << "30 bytes";
    EXPECT_FALSE (NoiseSources::decodeCycle (NoiseSources::encodeCycle (std::vector<float> (3, 0.1f)), back)) << "12 bytes";
    EXPECT_FALSE (NoiseSources::decodeEmbedded ("garbage", back));
    EXPECT_FALSE (NoiseSources::decodeEmbedded ("4000000000.AAAA", back));
}

TEST (NoiseSources, PeakNormalisationLeavesSilenceAlone)
{
    std::vector<float> half { 0.1f, -0.5f, 0.25f };
    NoiseSources::normalisePeak (half);
    EXPECT_EQ (half, (std::vector<float> { 0.2f, -1.0f, 0.5f }));

    // A peak this small counts as silence; raising it to 1 would amplify it ten million times.
    std::vector<float> quiet { 1.0e-7f, -1.0e-7f };
    NoiseSources::normalisePeak (quiet);
    EXPECT_EQ (quiet[0], 1.0e-7f);
}

TEST (NoiseSources, EmbeddedRateFallsBackTo44100)
{
    EXPECT_EQ (NoiseSources::embeddedRate (48000.0), 48000.0);
    EXPECT_EQ (NoiseSources::embeddedRate (juce::var()), 44100.0);
    // A rate that is zero, negative, not finite or far too high is replaced, just like a missing
    // one.
    for (auto bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e12 })
        EXPECT_EQ (NoiseSources::embeddedRate (bad), 44100.0) << bad;
    EXPECT_EQ (NoiseSources::embeddedRate ("nonsense"), 44100.0);
}

TEST (NoiseSources, OverviewRanges)
{
    // 4 points over 10 samples: ranges 0-1, 2-4, 5-6, 7-9.
    const std::vector<float> s { 0.1f, 0.2f, 0.3f, -0.9f, 0.4f, 0.5f, 0.6f, 0.1f, 0.7f, 0.2f };
    // Each point is the largest magnitude in its range, so -0.9 shows as 0.9. Range k starts at k
    // x 10 / 4 rounded down: 0, 2, 5 and 7.
    EXPECT_EQ (NoiseSources::overview (s, 4), (std::vector<float> { 0.2f, 0.9f, 0.6f, 0.7f }));

    // More points than samples: each point reads at least one sample.
    EXPECT_EQ (NoiseSources::overview ({ 0.5f, -0.25f }, 4), (std::vector<float> { 0.5f, 0.5f, 0.25f, 0.25f }));
    EXPECT_TRUE (NoiseSources::overview (s, 0).empty());
    EXPECT_TRUE (NoiseSources::overview ({}, 4).empty());
}

} // namespace noiseSourcesTest
