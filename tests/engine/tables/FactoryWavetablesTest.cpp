/*
 * Renders factory wavetables by name and checks the resulting cycles against closed formulas. The
 * local generate() finds a catalogue entry and runs it at a position between 0 and 1, giving one
 * cycle of 2048 samples. The tests then measure that cycle by its harmonic amplitudes, its peak,
 * its rising edges or single samples. Because the lookup goes by name and takes the first match,
 * the catalogue test's check that names are unique supports the other tests.
 */
#include "engine/tables/FactoryWavetables.h"

#include "TableTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace factoryWavetablesTest
{

using TableTest::harmonicAmplitude;

namespace
{
constexpr int n = 2048;

std::vector<float> generate (const char* name, float position)
{
    for (const auto& entry : factoryWavetableCatalogue())
        if (juce::String (entry.name) == name)
        {
            // The buffer starts as NaN so that a sample the generator fails to write stays NaN and
            // is caught by the allFinite check, where a zero fill would hide it.
            std::vector<float> out (n, std::numeric_limits<float>::quiet_NaN());
            entry.generate (position, out.data(), n);
            return out;
        }

    // ADD_FAILURE records the failure without stopping the test, so a cycle of zeros in the usual
    // length is returned for the caller to index and measure.
    ADD_FAILURE() << "no factory table " << name;
    return std::vector<float> (n, 0.0f);
}

double amplitude (const std::vector<float>& cycle, int h)
{
    return harmonicAmplitude (cycle.data(), n, h);
}

/** The largest harmonic amplitude among 2..64 relative to the fundamental. */
double impurity (const std::vector<float>& cycle)
{
    double worst = 0.0;
    for (int h = 2; h <= 64; ++h)
        worst = std::max (worst, amplitude (cycle, h));
    // If the cycle is silent this is 0 / 0, and the NaN fails both EXPECT_LT and EXPECT_GT.
    return worst / amplitude (cycle, 1);
}

// Counts upward crossings of 0.5 around the cycle. Sample 0 is compared with the last sample, (0 +
// 2047) % 2048 = 2047, so a pulse that begins exactly at the start of the cycle is counted once
// and one that runs across the wrap is not counted twice.
int risingEdges (const std::vector<float>& cycle)
{
    int edges = 0;
    for (size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] > 0.5f && cycle[(i + cycle.size() - 1) % cycle.size()] <= 0.5f)
            ++edges;
    return edges;
}
} // namespace

TEST (FactoryWavetables, CatalogueIsTheSourceOfTheChoiceNames)
{
    const auto& catalogue = factoryWavetableCatalogue();
    const auto choices = wavetableChoiceNames();
    const std::set<juce::String> categories { "Analog", "Spectral", "Digital", "Vowel", "FM" };
    std::set<juce::String> names;

    // Both sizes are asserted because the loop below indexes the choices and the names by
    // catalogue position. The choice list is one longer, and its last item has no catalogue entry.
    ASSERT_EQ (catalogue.size(), 46u);
    ASSERT_EQ (choices.size(), 47);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        EXPECT_EQ (choices[(int) i], catalogue[i].name);
        EXPECT_STREQ (factoryWavetableNames()[i], catalogue[i].name);
        EXPECT_EQ (categories.count (catalogue[i].category), 1u) << catalogue[i].name;
        EXPECT_NE (catalogue[i].generate, nullptr);
        names.insert (catalogue[i].name);
    }

    // The set drops duplicates, so 46 here means that no two tables share a name.
    EXPECT_EQ (names.size(), 46u);
    EXPECT_STREQ (catalogue[34].name, "FM Feedback");
    EXPECT_STREQ (catalogue[43].category, "Vowel");
}

TEST (FactoryWavetables, EveryGeneratorWritesEveryFiniteSampleAndRepeats)
{
    for (const auto& entry : factoryWavetableCatalogue())
        for (const auto position : { 0.0f, 0.37f, 1.0f })
        {
            const auto first = generate (entry.name, position);
            const auto second = generate (entry.name, position);

            // This must hold before the comparison below: NaN is unequal to itself, so an
            // unwritten sample would otherwise be reported as a table that does not repeat.
            ASSERT_TRUE (TableTest::allFinite (first.data(), n)) << entry.name << " at " << position;
            EXPECT_EQ (first, second) << entry.name << " at " << position;
            // Its formula puts all four steps of its last frame on zeros of the sine.
            const auto silentByDesign = juce::String (entry.name) == "Digital Harsh" && position == 1.0f;
            if (! silentByDesign)
            {
                EXPECT_GT (TableTest::peakOf (first.data(), n), 0.05) << entry.name << " at " << position;
            }
            EXPECT_LT (TableTest::peakOf (first.data(), n), 50.0) << entry.name << " at " << position;
        }
}

TEST (FactoryWavetables, PureSinesAtTheStart)
{
    for (const auto* name : { "Basic Shapes", "Sine to Saw", "Harmonic Sweep", "FM Feedback", "FM 1:1" })
    {
        const auto cycle = generate (name, 0.0f);
        EXPECT_LT (impurity (cycle), 1.0e-5) << name;
        EXPECT_GT (amplitude (cycle, 1), 0.5) << name;
    }

    // Some tables are far from a sine at their end.
    EXPECT_GT (impurity (generate ("Sine to Saw", 1.0f)), 0.4);
    EXPECT_GT (impurity (generate ("FM Feedback", 1.0f)), 0.1);
}

TEST (FactoryWavetables, BasicShapesMorph)
{
    // The high half is samples 0 to 1023 and the low half begins at 1024. Exact equality also
    // requires that nothing of the earlier shapes is left at position 1.
    const auto square = generate ("Basic Shapes", 1.0f);
    EXPECT_EQ (square[0], 1.0f);
    EXPECT_EQ (square[1023], 1.0f);
    EXPECT_EQ (square[1024], -1.0f);

    // At one third the morph is a plain triangle: zero at sample 0, its top a quarter in at 512
    // and its bottom three quarters in at 1536.
    const auto triangle = generate ("Basic Shapes", 1.0f / 3.0f);
    EXPECT_NEAR (triangle[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (triangle[512], 1.0f, 1.0e-6f);
    EXPECT_NEAR (triangle[1536], -1.0f, 1.0e-6f);
    // The odd harmonics of a triangle fall as 1 / h squared, so the third is 1/9 of the first.
    EXPECT_NEAR (amplitude (triangle, 3) / amplitude (triangle, 1), 1.0 / 9.0, 1.0e-4);
}

TEST (FactoryWavetables, PulseTrainCounts)
{
    struct Case { float position; int pulses; };
    for (const auto& c : { Case { 0.0f, 1 }, Case { 0.5f, 4 }, Case { 1.0f, 8 } })
        EXPECT_EQ (risingEdges (generate ("Pulse Train", c.position)), c.pulses) << c.position;
}

TEST (FactoryWavetables, HarmonicContentOfSpectralTables)
{
    struct Case { const char* name; float position; int harmonic; double expected; };
    // Expected values are absolute amplitudes, so a 0.0 demands silence within the tolerance. In
    // "Octaves" at 1, harmonic 2^k has 0.75^k: 16 = 2^4 gives about 0.316 and 128 = 2^7 about
    // 0.133, while 3 is no power of two and is silent. "Harmonic Sweep" at 0.5 is caught at its
    // edge, with harmonic 33 at half of 1/33 and 34 still absent.
    const Case cases[] = {
        { "Octaves", 0.0f, 1, 1.0 },          { "Octaves", 0.0f, 2, 1.15 },
        { "Octaves", 0.0f, 4, 0.0 },          { "Octaves", 1.0f, 128, std::pow (0.75, 7) },
        { "Octaves", 1.0f, 16, std::pow (0.75, 4) }, { "Octaves", 1.0f, 3, 0.0 },
        { "Prime Harmonics", 0.0f, 1, std::exp (-1.0 / 8.0) },
        { "Prime Harmonics", 0.0f, 2, std::exp (-2.0 / 8.0) / std::sqrt (2.0) },
        { "Prime Harmonics", 0.0f, 3, std::exp (-3.0 / 8.0) / std::sqrt (3.0) },
        { "Prime Harmonics", 1.0f, 4, 0.0 },  { "Prime Harmonics", 1.0f, 6, 0.0 },
        { "Prime Harmonics", 1.0f, 8, 0.0 },  { "Prime Harmonics", 1.0f, 9, 0.0 },
        { "Harmonic Sweep", 0.5f, 33, 0.5 / 33.0 }, { "Harmonic Sweep", 0.5f, 34, 0.0 },
        { "Even Harmonics", 1.0f, 3, 0.0 },  { "Odd Harmonics", 1.0f, 2, 0.0 },
        { "Analog Square", 0.6f, 10, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (amplitude (generate (c.name, c.position), c.harmonic), c.expected, 2.0e-5)
            << c.name << " at " << c.position << ", harmonic " << c.harmonic;

    // 4, 6 and 7 are not Fibonacci numbers and must be silent at each position; 8 is one and must
    // sound.
    for (const auto position : { 0.0f, 0.5f, 1.0f })
    {
        const auto fib = generate ("Fibonacci", position);
        for (const auto h : { 4, 6, 7 })
            EXPECT_LT (amplitude (fib, h), 1.0e-5) << "Fibonacci at " << position << ", harmonic " << h;
        EXPECT_GT (amplitude (fib, 8), 0.01);
    }
}

TEST (FactoryWavetables, SeededTablesFollowTheSharedGenerator)
{
    // juce::Random runs the same 48-bit generator: row 0 of "Random Spectra" is its first
    // 128 draws from seed 1234, paired.
    juce::Random random (1234);
    const auto draw = [&random]
    {
        // The cast maps the signed draw to 0..4294967295 (-1 becomes 4294967295) before scaling it
        // to 0..1. The largest draws round up to 1.0 as float, hence the cap just below 1.
        return std::min ((float) (uint32_t) random.nextInt() * (1.0f / 4294967296.0f), 0.9999999f);
    };

    const auto cycle = generate ("Random Spectra", 0.0f);
    for (int h = 1; h <= 64; ++h)
    {
        // Each harmonic uses up two draws, so the loop has to run upward from 1 without gaps; a
        // skipped harmonic would shift the pairs of those after it.
        const auto u1 = draw();
        const auto u2 = draw();
        EXPECT_NEAR (amplitude (cycle, h), u1 * u2 / std::pow ((double) h, 0.6), 2.0e-5) << h;
    }

    // "Bright Noise": flat 1 / h^1.2 spectrum at 0 with phases from seed 99, all nonzero.
    const auto noise = generate ("Bright Noise", 0.0f);
    EXPECT_NEAR (amplitude (noise, 1), 1.0, 1.0e-4);
    EXPECT_NEAR (amplitude (noise, 50), std::pow (50.0, -1.2), 1.0e-4);
    // At position 1 the slope is gone: harmonic 150 is near 1, where 1 / h^1.2 would give about
    // 0.0025.
    EXPECT_NEAR (amplitude (generate ("Bright Noise", 1.0f), 150), 1.0, 1.0e-3);
}

TEST (FactoryWavetables, ChoirMiddleIsItsSecondVowel)
{
    // f0 130 Hz; the second row is (600, 950, 2500) Hz with widths (0.1 F + 40) x 1.6.
    const auto bump = [] (double u, double centre)
    {
        // For the 600 Hz centre the width is (60 + 40) x 1.6 = 160 Hz, so the bump has fallen to
        // 1/e at 440 and 760 Hz.
        const auto d = (u - centre) / ((0.1 * centre + 40.0) * 1.6);
        return std::exp (-d * d);
    };
    const auto expected = [&] (int h)
    {
        const auto u = 130.0 * h;
        return (bump (u, 600) + 0.55 * bump (u, 950) + 0.3 * bump (u, 2500) + 0.05) / std::sqrt ((double) h);
    };

    const auto cycle = generate ("Choir", 0.5f);
    // Harmonics 5, 7 and 19 lie at 650, 910 and 2470 Hz, each close to one of the three centres;
    // 38 lies at 4940 Hz, the last below the 5 kHz limit, and 39 would be at 5070 Hz.
    for (const auto h : { 1, 5, 7, 19, 38 })
        EXPECT_NEAR (amplitude (cycle, h), expected (h), 1.0e-5) << h;
    EXPECT_LT (amplitude (cycle, 39), 1.0e-5); // 38 harmonics below 5 kHz
}

} // namespace factoryWavetablesTest
