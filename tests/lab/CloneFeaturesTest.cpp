/*
 * Checks the measurements that TavrinClone::computeFeatures takes from a sound, using generated
 * sines and noise whose results can be worked out by hand. One call turns a left and a right
 * channel into per-frame measures, a finer view of the attack and one long spectrum. The tests
 * cover the sizes of these lists, their values for known signals, and identical results when
 * several threads compute at once.
 */
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace cloneFeaturesTest
{

using namespace CloneSignals;

namespace
{
    // computeFeatures takes no sample rate, so test signals must be generated at the rate it
    // assumes or the bands would be off.
    constexpr double rate = TavrinClone::sampleRate;

    // Passing the same data as left and right makes a centred sound with no difference between the
    // channels.
    CloneFeatures featuresOf (const std::vector<float>& mono)
    {
        return TavrinClone::computeFeatures (mono.data(), mono.data(), (int) mono.size());
    }

    // Chosen over the template below when the argument is a vector of floats. Both return the
    // first index when values tie, and 0 for an empty list.
    int loudestIndex (const std::vector<float>& v)
    {
        return (int) (std::max_element (v.begin(), v.end()) - v.begin());
    }

    template <typename Row>
    int loudestIndex (const Row& row)
    {
        return (int) (std::max_element (row.begin(), row.end()) - row.begin());
    }
}

TEST (CloneFeatures, SizesFollowTheSignalLength)
{
    struct Case { int samples; int frames; };
    // Frames are 1024 samples long and start every 512, so 80000 samples give 1 + 78976 / 512 =
    // 155, rounded down. A second frame needs 1536 samples, and a sound shorter than one frame
    // still gives one.
    for (const auto c : { Case { 80000, 155 }, Case { 300, 1 }, Case { 1024, 1 }, Case { 1535, 1 }, Case { 1536, 2 } })
    {
        const auto f = featuresOf (noise (c.samples));
        EXPECT_EQ (f.frameCount(), c.frames) << c.samples;
        EXPECT_EQ ((int) f.frameBands.size(), c.frames);
        EXPECT_EQ ((int) f.frameWidth.size(), c.frames);
        EXPECT_EQ ((int) f.frameFlatness.size(), c.frames);
        EXPECT_EQ ((int) f.frameCentroid.size(), c.frames);
        EXPECT_EQ ((int) f.frameFlux.size(), c.frames);
        EXPECT_EQ ((int) f.frameBands[0].size(), 40);
        // The attack sizes stay fixed even for 300 samples, so two sounds of different length can
        // be compared step by step.
        EXPECT_EQ ((int) f.attackLevel.size(), 75);
        EXPECT_EQ ((int) f.attackBands.size(), 30);
        EXPECT_EQ ((int) f.attackBands[0].size(), 20);
        EXPECT_EQ ((int) f.longSpectrum.size(), 120);
        // Flux measures change from the frame before, and the first frame has none.
        EXPECT_EQ (f.frameFlux[0], 0.0f);
    }
}

TEST (CloneFeatures, MeasuresWhereAToneSitsAndHowFlatNoiseIs)
{
    const auto tone = sine (32000, 1000.0, rate);
    const auto f = featuresOf (tone);

    // 1 kHz: band 21 of the 50 Hz..14 kHz bands, band 74 of the 1/16-octave spectrum from 40 Hz.
    const auto expectedBand = (int) (40.0 * std::log (1000.0 / 50.0) / std::log (280.0));
    EXPECT_NEAR (loudestIndex (f.frameBands[10]), expectedBand, 1);
    EXPECT_NEAR (loudestIndex (f.longSpectrum), (int) (16.0 * std::log2 (1000.0 / 40.0)), 1);
    // The centroid is a band position scaled to 0..1 by the last band index: 21 / 39 is about
    // 0.54.
    EXPECT_NEAR (f.frameCentroid[10], expectedBand / 39.0f, 0.03f);
    EXPECT_LT (f.frameFlatness[10], 0.05f);
    EXPECT_LT (f.frameFlux[10], 1.0f) << "a steady tone barely changes";
    EXPECT_NEAR (f.frameLevel[10], f.frameLevel[20], 0.1f);

    const auto white = featuresOf (noise (32000));
    EXPECT_GT (white.frameFlatness[10], 0.4f);
    EXPECT_GT (white.frameCentroid[10], 0.6f);

    // Full scale moves every level by the same 20 dB as a tenfold amplitude.
    auto louder = tone;
    for (auto& x : louder)
        x *= 10.0f;
    EXPECT_NEAR (featuresOf (louder).frameLevel[10] - f.frameLevel[10], 20.0f, 0.01f);
}

TEST (CloneFeatures, WidthAndAttackFollowTheSignal)
{
    const auto left = sine (16000, 500.0, rate);
    auto right = left;
    for (auto& x : right)
        x = -x;
    const auto opposite = TavrinClone::computeFeatures (left.data(), right.data(), 16000);
    // With opposite channels the sum cancels and only the difference is left, which puts the width
    // at the top of its range.
    EXPECT_GT (opposite.frameWidth[3], 0.99f);

    // A tone that starts after 40 ms: the attack level rises there, by 2 ms steps.
    auto late = std::vector<float> (1280, 0.0f);
    const auto body = sine (8000, 500.0, rate);
    late.insert (late.end(), body.begin(), body.end());
    const auto f = featuresOf (late);
    // At 32 kHz a 2 ms step is 64 samples, so the 1280 silent samples fill steps 0 to 19. Step 10
    // is still silent, and step 25 is well inside the tone.
    EXPECT_LT (f.attackLevel[10], -100.0f);
    EXPECT_GT (f.attackLevel[25], -15.0f);
    EXPECT_LT (f.attackBands[0][5], -100.0f);
    EXPECT_GT (f.attackBands[20][(size_t) loudestIndex (f.attackBands[20])], -40.0f);
}

TEST (CloneFeatures, ThreadsComputingAtOnceAgreeWithOneThread)
{
    // Different seeds make the channels differ, so mixing them up between threads would change the
    // result.
    const auto left = noise (80000, 0.5f, 3), right = noise (80000, 0.5f, 4);
    const auto reference = TavrinClone::computeFeatures (left.data(), right.data(), 80000);

    std::array<CloneFeatures, 4> results;
    std::vector<std::thread> threads;
    // Each thread writes only its own array element. The lambda captures a reference to that
    // element, which stays valid after the loop moves on.
    for (auto& result : results)
        threads.emplace_back ([&] { result = TavrinClone::computeFeatures (left.data(), right.data(), 80000); });
    for (auto& t : threads)
        t.join();

    for (const auto& r : results)
    {
        // The comparison is exact, without a tolerance, so even a rounding difference between
        // threads counts as a failure.
        EXPECT_EQ (r.frameLevel, reference.frameLevel);
        EXPECT_EQ (r.frameBands, reference.frameBands);
        EXPECT_EQ (r.frameFlatness, reference.frameFlatness);
        EXPECT_EQ (r.attackBands, reference.attackBands);
        EXPECT_EQ (r.longSpectrum, reference.longSpectrum);
    }
}

} // namespace cloneFeaturesTest
