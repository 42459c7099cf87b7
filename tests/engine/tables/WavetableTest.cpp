/*
 * Builds small wavetables from synthetic cycles and checks what comes out. Each source frame loses
 * its mean, is scaled, and becomes a chain of band-limited levels stored one after another, beside
 * a 2048-sample copy of the frame. The tests cover the layout of that storage, the choice of level
 * for a phase increment, the scaling, reuse through a build cache, and finally reading by frame
 * position, level and phase. Expected values come from sines, whose harmonic content is known
 * exactly.
 */
#include "engine/tables/Wavetable.h"
#include "engine/tables/WavetableBuildCache.h"

#include "TableTestHelpers.h"

#include <gtest/gtest.h>

namespace wavetableTest
{

using TableTest::harmonicAmplitude;
using TableTest::peakOf;
using TableTest::sineCycle;

namespace
{
using Frames = std::vector<std::vector<float>>;

Wavetable tableOf (const Frames& frames, bool keepLevels = false, WavetableBuildCache* cache = nullptr)
{
    return Wavetable ("test", frames, keepLevels, cache);
}

/** A frame with a few harmonics at distinct amplitudes and phases. */
std::vector<float> richCycle (float scale)
{
    // The amplitudes 0.6, 0.3 and 0.1 give ratios to the fundamental of 1/2 and 1/6 whatever the
    // scale, and the harmonic tests rely on these.
    auto cycle = sineCycle (1, 0.6f * scale);
    const auto upper = sineCycle (7, 0.3f * scale, 2048, 0.4);
    const auto high = sineCycle (200, 0.1f * scale, 2048, 1.1);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] += upper[i] + high[i];
    return cycle;
}
} // namespace

TEST (Wavetable, LevelLayout)
{
    struct Case { int level; int size; int harmonics; int offset; };
    // Each level takes its size plus one guard float, so offsets run 0, 2049, 2049 + 1025 = 3074,
    // 3074 + 513 = 3587. The size stops shrinking at 512 while the harmonics go on halving, which
    // leaves the upper levels oversampled.
    const Case cases[] = {
        { 0, 2048, 1023, 0 },    { 1, 1024, 511, 2049 },  { 2, 512, 255, 3074 },
        { 3, 512, 128, 3587 },   { 4, 512, 64, 4100 },    { 5, 512, 32, 4613 },
        { 6, 512, 16, 5126 },    { 7, 512, 8, 5639 },     { 8, 512, 4, 6152 },
        { 9, 512, 2, 6665 },     { 10, 512, 1, 7178 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Wavetable::levelSize (c.level), c.size) << c.level;
        EXPECT_EQ (Wavetable::levelHarmonics (c.level), c.harmonics) << c.level;
        EXPECT_EQ (Wavetable::levelOffset (c.level), c.offset) << c.level;
    }

    const auto table = tableOf ({ sineCycle (1), sineCycle (2) });
    EXPECT_EQ (Wavetable::floatsPerFrame, 7691);
    EXPECT_EQ (table.getLevels().size(), 2u * 7691u);
    EXPECT_EQ (table.getFrames().size(), 2u * 2048u);
    // Frames follow each other with all their levels together, so level 3 of frame 1 starts one
    // whole frame plus its own offset in.
    EXPECT_EQ (table.getLevel (1, 3) - table.getLevel (0, 0), 7691 + 3587);
}

TEST (Wavetable, SelectMipLevel)
{
    struct Case { double increment; int level; };
    // The expected level is the first whose top harmonic times the increment stays below 0.5, the
    // Nyquist limit. For 0.0039, level 3 gives 128 * 0.0039 = 0.499 and fits; for 0.004 it gives
    // 0.512, so level 4 is due. At 0.25, level 9 gives exactly 0.5 and is passed over. Larger
    // increments stay at level 10, and a negative one counts by its magnitude.
    const Case cases[] = {
        { 0.0, 0 },        { 0.0004, 0 },  { 0.001, 2 },   { 0.002, 3 },  { 0.0039, 3 },
        { 0.004, 4 },      { 0.2, 9 },     { 0.25, 10 },   { 0.5, 10 },   { 4.0, 10 },
        { -0.001, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Wavetable::selectMipLevel (c.increment), c.level) << c.increment;
}

TEST (Wavetable, EachLevelKeepsOnlyItsHarmonics)
{
    struct Case { int harmonic; int lastLevelWithIt; };
    // 128 and 129 straddle the limit of level 3, and 600 lies just past the 511 harmonics of level
    // 1.
    const Case cases[] = { { 200, 2 }, { 1, 10 }, { 128, 3 }, { 129, 2 }, { 1000, 0 }, { 600, 0 }, { 2, 9 } };

    for (const auto& c : cases)
    {
        // A cosine, so a sample sits on the crest and the normaliser sees the true peak.
        const auto table = tableOf ({ sineCycle (c.harmonic, 0.5f, 2048, juce::MathConstants<double>::halfPi) });

        for (int k = 0; k < Wavetable::numLevels; ++k)
        {
            const auto n = Wavetable::levelSize (k);
            const auto amplitude = harmonicAmplitude (table.getLevel (0, k), n, c.harmonic);

            // The source peaks at 0.5 but is normalised, so the harmonic measures 1 while it is
            // present. Once it is cut, the frame has nothing else in it, so the whole level must
            // be near zero.
            if (k <= c.lastLevelWithIt)
                EXPECT_NEAR (amplitude, 1.0, 1.0e-3) << "harmonic " << c.harmonic << " level " << k;
            else
                EXPECT_LT (peakOf (table.getLevel (0, k), n), 1.0e-4) << "harmonic " << c.harmonic << " level " << k;

            EXPECT_EQ (table.getLevel (0, k)[n], table.getLevel (0, k)[0]) << "guard, level " << k;
        }
    }
}

TEST (Wavetable, HarmonicsKeepTheirRelativeAmplitudeAndPhase)
{
    const auto table = tableOf ({ richCycle (3.0f) });
    const auto* level0 = table.getLevel (0, 0);
    const auto peak = peakOf (level0, 2048);

    EXPECT_NEAR (peak, 1.0, 1.0e-6);
    const auto a1 = harmonicAmplitude (level0, 2048, 1);
    // Only ratios are compared, because normalising the sum of three harmonics to a peak of 1
    // changes their absolute amplitudes.
    EXPECT_NEAR (harmonicAmplitude (level0, 2048, 7) / a1, 0.5, 1.0e-4);
    EXPECT_NEAR (harmonicAmplitude (level0, 2048, 200) / a1, 1.0 / 6.0, 1.0e-4);

    // Level 2 (512 samples) still holds all three; level 3 has lost harmonic 200.
    const auto* level2 = table.getLevel (0, 2);
    // Every fourth sample of level 0 falls at the same phase as one of level 2. Comparing samples
    // also catches a phase shift, which the amplitude measure would miss.
    for (int i = 0; i < 2048; i += 4)
        EXPECT_NEAR (level2[i / 4], level0[i], 1.0e-4) << i;

    const auto* level3 = table.getLevel (0, 3);
    // 512 samples could still carry harmonic 200, so its absence shows the limit of 128 at work
    // rather than the sample count.
    EXPECT_NEAR (harmonicAmplitude (level3, 512, 200), 0.0, 1.0e-4);
    EXPECT_NEAR (harmonicAmplitude (level3, 512, 7) / a1, 0.5, 1.0e-4);
}

TEST (Wavetable, SilentAndConstantFramesStaySilent)
{
    // Removing the mean leaves at most rounding residue in these frames. Scaling that up to a peak
    // of 1 would turn silence into noise.
    const auto table = tableOf ({ std::vector<float> (2048, 0.0f), std::vector<float> (2048, 0.7f),
                                  std::vector<float> (2048, 1.0e-9f) });

    for (int f = 0; f < 3; ++f)
    {
        EXPECT_LT (peakOf (table.getLevel (f, 0), Wavetable::floatsPerFrame), 1.0e-6) << f;
        EXPECT_LT (peakOf (table.getFrame (f), 2048), 1.0e-6) << f;
    }
}

TEST (Wavetable, ShortLongAndMissingSources)
{
    // Past its end a short source reads as 0; samples past 2048 are ignored.
    auto longer = sineCycle (3, 1.0f, 2048);
    longer.resize (4096, 5.0f);
    auto shorter = sineCycle (3, 1.0f, 2048);
    // 1024 samples hold one and a half cycles of harmonic 3, so the mean is not zero and the tail
    // settles at an offset. The check below therefore compares two tail points with each other,
    // not with 0.
    shorter.resize (1024);
    const auto table = tableOf ({ longer, shorter });

    EXPECT_NEAR (harmonicAmplitude (table.getLevel (0, 0), 2048, 3), 1.0, 1.0e-5);
    EXPECT_NEAR (table.getFrame (1)[1500], table.getFrame (1)[1800], 1.0e-6); // the zero tail, mean removed

    // No source frames still yields one silent frame.
    const auto empty = tableOf ({});
    EXPECT_EQ (empty.getFrameCount(), 1);
    EXPECT_EQ (peakOf (empty.getLevel (0, 0), Wavetable::floatsPerFrame), 0.0);
}

TEST (Wavetable, KeepLevelsKeepsRelativeLoudness)
{
    const Frames frames { sineCycle (1, 0.5f), sineCycle (1, 1.0f) };

    struct Case { bool keep; double first; double second; };
    // Keeping levels preserves the 1:2 ratio of the frames; otherwise each is scaled by its own
    // peak and both reach 1.
    for (const auto& c : { Case { true, 0.5, 1.0 }, Case { false, 1.0, 1.0 } })
    {
        const auto table = tableOf (frames, c.keep);
        EXPECT_NEAR (peakOf (table.getLevel (0, 0), 2048), c.first, 1.0e-5) << c.keep;
        EXPECT_NEAR (peakOf (table.getLevel (1, 0), 2048), c.second, 1.0e-5) << c.keep;
        EXPECT_NEAR (peakOf (table.getLevel (0, 10), 512), c.first, 1.0e-3) << c.keep;
        EXPECT_NEAR (peakOf (table.getFrame (0), 2048), c.first, 1.0e-3) << c.keep;
    }
}

TEST (Wavetable, CachedRebuildEqualsAFreshBuild)
{
    Frames frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back (richCycle (0.2f + 0.3f * (float) f));

    for (const auto keep : { false, true })
    {
        WavetableBuildCache cache;
        const auto first = tableOf (frames, keep, &cache);
        ASSERT_TRUE (cache.isValid());
        ASSERT_EQ (cache.sourceFrames.size(), 4u);

        auto edited = frames;
        // Frames 0 and 1 stay as cached, frame 2 is replaced, and frame 3 differs in a single
        // sample, which must be enough to rebuild it.
        edited[2] = sineCycle (5, 2.0f);
        edited[3][100] = 0.25f;
        const auto cached = tableOf (edited, keep, &cache);
        const auto fresh = tableOf (edited, keep);

        // The vectors are compared exactly, so reused and rebuilt frames must match a fresh build
        // to the last bit.
        EXPECT_EQ (cached.getLevels(), fresh.getLevels()) << keep;
        EXPECT_EQ (cached.getFrames(), fresh.getFrames()) << keep;
        // The build also refreshes the cache, so the next one compares against the edited frames.
        EXPECT_EQ (cache.sourceFrames, edited);
    }

    // An inconsistent cache is ignored rather than read out of bounds.
    WavetableBuildCache broken;
    // Two source frames are claimed, but the levels cover one and the other arrays are empty.
    broken.sourceFrames = { frames[0], frames[1] };
    broken.levels.resize (7691);
    const auto table = tableOf (frames, false, &broken);
    EXPECT_EQ (table.getLevels(), tableOf (frames).getLevels());
}

TEST (Wavetable, CachedFrameWithNaNIsRebuilt)
{
    auto withNaN = sineCycle (2);
    withNaN[10] = std::numeric_limits<float>::quiet_NaN();

    WavetableBuildCache cache;
    // The array sizes fit one frame, and 123 marks the cached data. NaN never equals itself, so
    // comparing samples by value finds the frame changed even against its own copy.
    cache.sourceFrames = { withNaN };
    cache.levels.assign (7691, 123.0f);
    cache.frames.assign (2048, 123.0f);
    cache.peaks = { 1.0f };

    const auto table = tableOf ({ withNaN }, false, &cache);
    EXPECT_NE (table.getLevels()[5], 123.0f);
}

TEST (Wavetable, CubicInterpolation)
{
    const float ramp[] = { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };

    EXPECT_FLOAT_EQ (Wavetable::cubicInterpolate (ramp, 3, 7, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ (Wavetable::cubicInterpolate (ramp, 3, 7, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ (Wavetable::cubicInterpolate (ramp, 3, 7, 0.25f), 3.25f); // exact on a line

    // Indexes wrap with the mask: y0 at index -1 is the last sample.
    const float bump[] = { 1.0f, 0.0f, 0.0f, 0.0f };
    // The points are 0, 1, 0, 0, and halfway the cubic weighs the inner two by 9/16 each, giving
    // 0.5625.
    EXPECT_FLOAT_EQ (Wavetable::cubicInterpolate (bump, 0, 3, 0.5f), 0.5625f);
}

TEST (Wavetable, SampleReadsAndCrossfadesFrames)
{
    // One frame: the position has no effect.
    const auto single = tableOf ({ sineCycle (1) });
    EXPECT_EQ (single.sample (0.0f, 0, 0.3), single.sample (1.0f, 0, 0.3));
    EXPECT_NEAR (single.sample (0.5f, 0, 0.25), 1.0, 1.0e-5);

    // 64 frames whose frame f is a sine of amplitude (f + 1) / 64, keeping levels.
    Frames frames;
    // Amplitudes rise linearly with the frame, so the value read at the crest, phase 0.25, tells
    // which frames were mixed and how much. Position 0.5 maps to 0.5 * 63 = 31.5, giving 32.5 /
    // 64.
    for (int f = 0; f < 64; ++f)
        frames.push_back (sineCycle (1, (float) (f + 1) / 64.0f));
    const auto table = tableOf (frames, true);

    struct Case { float position; double expected; };
    const Case cases[] = {
        { 1.0f, 1.0 },                                  // frame 63 only
        { 0.0f, 1.0 / 64.0 },                           // frame 0 only
        { 0.5f, (32.0 + 0.5 * (33.0 - 32.0)) / 64.0 },  // frames 31 and 32, half each
        { -3.0f, 1.0 / 64.0 },                          // clamped
        { 7.0f, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (table.sample (c.position, 0, 0.25), c.expected, 1.0e-4) << c.position;

    // A phase of exactly 1 reads the last index at t = 1, which wraps to the cycle start.
    EXPECT_NEAR (single.sample (0.0f, 0, 1.0), single.sample (0.0f, 0, 0.0), 1.0e-6);
    // The same wrap on a 512-sample level, where a sine starts at 0.
    EXPECT_NEAR (single.sample (0.0f, 4, 1.0), 0.0, 1.0e-5);
    EXPECT_TRUE (std::isfinite (single.sample (0.0f, 99, std::numeric_limits<double>::quiet_NaN())));
}

} // namespace wavetableTest
