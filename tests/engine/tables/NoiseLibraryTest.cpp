/*
 * Generates the built-in noises by index and checks their names, lengths, peak level,
 * repeatability, pitch and loop seams. The local generate() also checks the sample rate that comes
 * back with the samples. Pitch is measured by counting rising zero crossings over a stretch where
 * the tone is steady. Indexes in the tests follow the order of the library, which the first test
 * pins row by row.
 */
#include "engine/tables/NoiseLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace noiseLibraryTest
{

namespace
{
    // The end is clamped to the vector, so the default covers everything from start; an empty
    // range gives 0.
    float peakOf (const std::vector<float>& x, size_t start = 0, size_t end = SIZE_MAX)
    {
        float peak = 0.0f;
        for (auto i = start; i < std::min (end, x.size()); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    }

    /** The frequency from the rising zero crossings between start and end. */
    double zeroCrossingFrequency (const std::vector<float>& x, int start, int end)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (int i = start + 1; i < end; ++i)
            if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            {
                // Places the crossing between the two samples on a straight line. With -0.2 and
                // then 0.6 it lies at i - 1 + 0.2 / 0.8, a quarter of a sample past i - 1.
                const auto t = (i - 1) + x[(size_t) i - 1] / (double) (x[(size_t) i - 1] - x[(size_t) i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++crossings;
            }
        // N crossings enclose N - 1 whole periods: three crossings over 1260 samples at 44100 Hz
        // give 44100 x 2 / 1260 = 70 Hz. Fewer than two crossings enclose no period, so 0 is
        // returned instead of dividing by zero.
        return crossings > 1 ? libraryNoiseSampleRate * (crossings - 1) / (last - first) : 0.0;
    }

    std::vector<float> generate (int n)
    {
        // Starts at 0 so that a rate left unset fails the check below.
        double rate = 0.0;
        auto samples = generateLibraryNoise (n, rate);
        EXPECT_EQ (rate, 44100.0) << n;
        return samples;
    }
}

TEST (NoiseLibrary, EntriesLengthsAndPeaks)
{
    struct Case
    {
        const char* category;
        const char* name;
        bool oneShot;
        size_t length;
    };

    // Four seconds at 44100 Hz less 50 ms, which is 174195 samples. The looping entries have this
    // length, while the risers keep the full 176400.
    constexpr size_t loop = 176400 - 2205;
    const Case cases[] = {
        { "Attacks", "808 Transient", true, 26460 },  { "Attacks", "Blip", true, 6615 },
        { "Attacks", "Click", true, 2205 },           { "Attacks", "Snap", true, 5292 },
        { "Attacks", "Thump", true, 13230 },          { "Attacks", "Zap", true, 8820 },
        { "Organics", "Bubbles", false, loop },       { "Organics", "Cicadas", false, loop },
        { "Organics", "Fizz", false, loop },          { "Organics", "Pebbles", false, loop },
        { "Organics", "Fire Crackle", false, loop },  { "Organics", "Stream", false, loop },
        { "Risers", "Rising Wind", true, 176400 },    { "Risers", "Falling Wind", true, 176400 },
        { "Risers", "Sweep Up", true, 176400 },       { "Risers", "Noise Swell", true, 176400 },
        { "Textures", "Tape Hiss", false, loop },     { "Textures", "Radio Static", false, loop },
        { "Textures", "Air Hum", false, loop },       { "Textures", "Vinyl Bed", false, loop },
    };

    const auto& library = noiseLibrary();
    // The loop reads both lists by the same index, so their lengths must agree before it starts.
    ASSERT_EQ (library.size(), std::size (cases));

    for (int n = 0; n < numLibraryNoises; ++n)
    {
        const auto& c = cases[n];
        const auto& entry = library[(size_t) n];
        EXPECT_EQ (std::string (entry.category), c.category) << n;
        EXPECT_EQ (std::string (entry.name), c.name) << n;
        EXPECT_EQ (entry.oneShot, c.oneShot) << c.name;

        const auto samples = generate (n);
        EXPECT_EQ (samples.size(), c.length) << c.name;
        for (const auto x : samples)
            ASSERT_TRUE (std::isfinite (x)) << c.name;
        EXPECT_NEAR (peakOf (samples), 0.95f, 1.0e-6f) << c.name;
    }
}

TEST (NoiseLibrary, SameIndexGivesTheSameSamples)
{
    for (const auto n : { 0, 8, 17, 19 })
        EXPECT_EQ (generate (n), generate (n)) << n;

    // Fizz and Pebbles have the same length, so this inequality can only come from the samples
    // themselves.
    EXPECT_NE (generate (8), generate (9));
}

TEST (NoiseLibrary, OutOfRangeIndexesUseTheEndRecipesWithTheirOwnSeed)
{
    // 808 Transient draws only in its first 4 ms; Vinyl Bed draws throughout.
    const auto first = generate (0);
    const auto below = generate (-3);
    // Asserted first because zeroCrossingFrequency does not check its range, and the window below
    // ends at sample 26460, the full length of the entry.
    ASSERT_EQ (below.size(), first.size());
    EXPECT_NE (below, first);
    // From 0.3 s on the tone has settled, so an equal pitch shows that index -3 runs recipe 0,
    // although its samples differ through the seed.
    EXPECT_NEAR (zeroCrossingFrequency (below, 13230, 26460), zeroCrossingFrequency (first, 13230, 26460), 0.5);

    const auto last = generate (19);
    const auto above = generate (40);
    EXPECT_EQ (above.size(), last.size());
    EXPECT_NE (above, last);
}

TEST (NoiseLibrary, TonalRecipesSoundAtTheirPitch)
{
    struct Case { int n; int start, end; double hz, tolerance; };
    // The ranges skip any opening sweep and still hold enough periods to average: 48 Hz over 13230
    // samples is about 14 of them, and 70 Hz over 6615 is about 10.
    const Case cases[] = {
        { 1, 0, 4000, 1400.0, 2.0 },        // Blip
        { 0, 13230, 26460, 48.0, 0.5 },     // 808 Transient, after its sweep has settled
        { 4, 6615, 13230, 70.0, 0.7 },      // Thump
    };

    for (const auto& c : cases)
        EXPECT_NEAR (zeroCrossingFrequency (generate (c.n), c.start, c.end), c.hz, c.tolerance) << c.n;
}

TEST (NoiseLibrary, ClickOpensWithThreeRaisedSamples)
{
    const auto click = generate (2);

    // Three samples raised by 1.0 stand well above the decaying noise that follows.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT (click[i], 0.2f) << i;
    // Even the lowest of the three must exceed half the loudest sample from the fourth onward, so
    // the comparison does not depend on the overall gain.
    EXPECT_GT (std::min ({ click[0], click[1], click[2] }), 0.5f * peakOf (click, 3));
    EXPECT_LT (peakOf (click, 1000), 0.3f * peakOf (click, 0, 3)) << "the tail decays";
}

TEST (NoiseLibrary, LoopsWrapWithoutAJump)
{
    for (int n = 0; n < numLibraryNoises; ++n)
    {
        if (noiseLibrary()[(size_t) n].oneShot)
            continue;

        const auto x = generate (n);
        float largestStep = 0.0f;
        for (size_t i = 1; i < x.size(); ++i)
            largestStep = std::max (largestStep, std::abs (x[i] - x[i - 1]));

        // The step from the last sample back to the first may be no larger than the largest step
        // inside the loop. Measuring against the noise's own movement lets one rule fit both
        // smooth and rough textures.
        EXPECT_LE (std::abs (x.front() - x.back()), largestStep) << noiseLibrary()[(size_t) n].name;
    }
}

} // namespace noiseLibraryTest
