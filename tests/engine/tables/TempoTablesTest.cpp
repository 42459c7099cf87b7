/*
 * Checks the tempo-synced rate and note-length lookups in two ways: whole tables are rebuilt from
 * their defining rule and compared entry by entry, and single lookups are pinned with hand-worked
 * cases. Lengths are counted in beats with a quarter note as 1, so a bar is 4. Two orders are easy
 * to mix up: the tables run from short to long, while noteDivisionNames() and its indices run from
 * long to short. The cases also fix what out-of-range, halfway and NaN inputs return, and the last
 * test runs the lookups under an allocation counter.
 */
#include "engine/tables/TempoTables.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tempoTablesTest
{

namespace
{
    // The sync rates rebuilt from their definition (straight and triplet rates from
    // 32 bars down to 1/256 bar, dotted rates from 16 bars down to 1/512 bar, one fast
    // rate, sorted by length), to check the constant table against.
    std::vector<SyncRate> syncRatesFromDefinition (std::vector<std::string>& nameStore)
    {
        // Owns its name, because the entries move during the sort while SyncRate only holds a
        // character pointer; the pointers are taken once the order is final.
        struct Entry { std::string name; double beats; std::int32_t kind; };
        std::vector<Entry> entries;

        // Halving a power of two is exact in a double, so the loop does reach 1/256 and makes 14
        // lengths. A bar is 4 beats, so 1/4 gives 1.0 and its triplet 2/3.
        for (double a = 32.0; a >= 1.0 / 256.0; a /= 2.0)
        {
            const auto name = a == 1.0 ? std::string ("bar")
                            : a > 1.0  ? std::to_string ((int) a) + " bar"
                                       : "1/" + std::to_string ((int) (1.0 / a));
            entries.push_back ({ name, 4.0 * a, SyncRate::straight });
            entries.push_back ({ name + " t", 4.0 * a * 2.0 / 3.0, SyncRate::triplet });
        }

        // A dotted bar is 1.5 * 4 = 6 beats. From one bar up the name states the real length, so b
        // = 2 is "3 bar" and b = 1 is "1.5 bar"; below that it keeps the base and adds a dot, so b
        // = 0.5 is "1/2." with 3 beats.
        for (double b = 16.0; b >= 1.0 / 512.0; b /= 2.0)
        {
            std::string name;

            if (b >= 1.0)
            {
                const auto bars = 1.5 * b;
                name = (bars == std::floor (bars) ? std::to_string ((int) bars)
                                                  : juce::String (bars, 1).toStdString()) + " bar";
            }
            else
            {
                name = "1/" + std::to_string ((int) (1.0 / b)) + ".";
            }

            entries.push_back ({ name, 6.0 * b, SyncRate::dotted });
        }

        // At 1/128 beat this is shorter than 1/256 t with about 0.0104, so sorting puts it at
        // index 0. After it the kinds repeat as triplet, dotted, straight, which places the
        // straight ones at multiples of 3.
        entries.push_back ({ "fast", 0.0078125, SyncRate::fast });
        std::stable_sort (entries.begin(), entries.end(), [] (auto& x, auto& y) { return x.beats < y.beats; });

        // Fill the store completely before taking a c_str(): growing the vector can move the
        // strings and leave earlier pointers dangling. The caller has to keep nameStore alive and
        // unchanged as long as it uses the returned rates.
        nameStore.clear();
        for (auto& e : entries)
            nameStore.push_back (e.name);

        std::vector<SyncRate> rates;
        for (size_t i = 0; i < entries.size(); ++i)
            rates.push_back ({ nameStore[i].c_str(), entries[i].beats, entries[i].kind });

        return rates;
    }
}

TEST (TempoTables, SyncRateTableMatchesItsDefinition)
{
    std::vector<std::string> names;
    const auto expected = syncRatesFromDefinition (names);
    const auto& table = syncRateTable();

    ASSERT_EQ (expected.size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_STREQ (expected[i].name, table[i].name);
        EXPECT_DOUBLE_EQ (expected[i].beats, table[i].beats);
        EXPECT_EQ (expected[i].kind, table[i].kind);
    }

    // 28 straight and triplet rates, 14 dotted ones and the fast one make 43. Index 29 is 6 beats,
    // between 2 bar t (5.33) and 2 bar (8).
    EXPECT_EQ (syncRateNames().size(), 43);
    EXPECT_EQ (syncRateNames()[29], "1.5 bar");
    EXPECT_EQ (syncRateNames()[26], "1/2.");
}

TEST (TempoTables, NoteDivisionTableMatchesItsDefinition)
{
    const char* baseNames[] = { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars", "8 bars" };
    std::vector<std::pair<juce::String, double>> expected;
    // A 1/64 note is 1/16 beat; doubling per name takes it to 1 for "1/4" and 32 for "8 bars".
    auto base = 0.0625;

    for (const auto* name : baseNames)
    {
        expected.push_back ({ juce::String (name) + " T", base * 2.0 / 3.0 });
        expected.push_back ({ name, base });
        expected.push_back ({ juce::String (name) + " D", base * 1.5 });
        base *= 2.0;
    }

    // Sorting is needed because neighbouring groups overlap: 1/32 T (0.0833) is shorter than 1/64
    // D (0.09375).
    std::stable_sort (expected.begin(), expected.end(), [] (auto& x, auto& y) { return x.second < y.second; });
    const auto& table = noteDivisionTable();
    ASSERT_EQ (expected.size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (expected[i].first, juce::String (table[i].name));
        EXPECT_DOUBLE_EQ (expected[i].second, table[i].beats);
    }

    const auto longestFirst = noteDivisionNames();
    const auto withZero = noteDivisionNamesWithZero();
    ASSERT_EQ (longestFirst.size(), 30);
    ASSERT_EQ (withZero.size(), 31);
    EXPECT_EQ (longestFirst[0], "8 bars D");
    EXPECT_EQ (longestFirst[29], "1/64 T");
    EXPECT_EQ (withZero[0], "0");
    EXPECT_EQ (withZero[1], "1/64 T");
    EXPECT_EQ (withZero[14], "1/4");
}

TEST (TempoTables, SyncDivisions)
{
    const auto names = syncDivisionNames();
    ASSERT_EQ (names.size(), 15);
    EXPECT_EQ (names[0], "8 bars");
    EXPECT_EQ (names[5], "1/4");
    EXPECT_EQ (names[7], "1/16");
    EXPECT_EQ (names[14], "1/16 D");
    EXPECT_DOUBLE_EQ (syncDivisionBeats (5), 1.0);
    EXPECT_DOUBLE_EQ (syncDivisionBeats (9), 2.0 / 3.0);
    // Outside 0 to 14 the nearer end answers: 8 bars is 32 beats, 1/16 D is 0.25 * 1.5.
    EXPECT_DOUBLE_EQ (syncDivisionBeats (-4), 32.0);
    EXPECT_DOUBLE_EQ (syncDivisionBeats (99), 0.375);
}

TEST (TempoTables, NoteDivisionLookups)
{
    struct Case { float index; double beats; };
    const Case cases[] = {
        { 0.0f, 48.0 },             // longest first: 8 bars D
        { 29.0f, 1.0 / 24.0 },      // 1/64 T
        { 40.0f, 1.0 / 24.0 },      // clamped
        { -3.0f, 48.0 },
        { 0.5f, 48.0 },             // halves go to the even index
        { 1.5f, 24.0 },
        { 16.0f, 1.0 },             // 1/4
        { std::numeric_limits<float>::quiet_NaN(), 48.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (noteDivisionBeats (c.index), c.beats) << "index " << c.index;

    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (noteDivisionIndex (noteDivisionBeats ((float) i)), i);

    // 1.1 beats is nearer to 1/4 (1.0) than to 1/2 T (1.333). Zero and negative lengths give the
    // shortest entry.
    EXPECT_EQ (noteDivisionNames()[noteDivisionIndex (1.1)], "1/4");
    EXPECT_EQ (noteDivisionIndex (0.0), 29);
    EXPECT_EQ (noteDivisionIndex (-5.0), 29);
    EXPECT_EQ (noteDivisionIndex (1.0e9), 0);
}

// Choices here follow noteDivisionNamesWithZero(), so choice c from 1 to 30 is index 30 - c in
// noteDivisionBeats(): 14 here and 16 there are both 1/4. The result is beats * 60 / bpm, and a
// NaN tempo gives the same 3 s as the 20 bpm floor.
TEST (TempoTables, NoteDivisionSeconds)
{
    struct Case { float choice; double bpm; double seconds; };
    const Case cases[] = {
        { 14.0f, 120.0, 0.5 },      // 14th entry shortest first is 1/4
        { 14.0f, 10.0, 3.0 },       // tempo floor of 20 bpm
        { 0.0f, 120.0, 0.0 },       // "0" means off
        { -2.0f, 120.0, 0.0 },
        { 1.0f, 60.0, 1.0 / 24.0 },
        { 30.0f, 120.0, 24.0 },     // 8 bars D
        { 99.0f, 120.0, 24.0 },
        { 14.0f, std::numeric_limits<double>::quiet_NaN(), 3.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (noteDivisionSeconds (c.choice, c.bpm), c.seconds) << c.choice << " at " << c.bpm;
}

TEST (TempoTables, NearestSyncRate)
{
    struct Case { float index; bool triplet; bool dotted; int expected; };
    const Case cases[] = {
        { 19.0f, false, false, 18 },    // 1/4 t is a triplet, 1/8 below is straight
        { 19.0f, true, false, 19 },
        { 20.0f, false, true, 20 },     // 1/8. allowed
        { 20.0f, false, false, 21 },    // 20 dotted, 19 triplet, 21 straight
        { 2.0f, false, false, 3 },      // 2 dotted, 1 triplet, 3 comes after 1
        { 0.0f, false, false, 0 },      // fast is always allowed
        { 21.4f, false, false, 21 },
        { 20.5f, true, true, 20 },      // halves to even
        { -5.0f, false, false, 0 },
        { 100.0f, false, false, 42 },
        { std::numeric_limits<float>::quiet_NaN(), false, false, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nearestSyncRate (c.index, c.triplet, c.dotted), c.expected)
            << c.index << " triplet " << c.triplet << " dotted " << c.dotted;

    // Index 19 is 1/4 t, but with both flags off the answer is the length of 1/8, 0.5 beats.
    EXPECT_DOUBLE_EQ (syncRateBeats (21.0f, false, false), 1.0);
    EXPECT_DOUBLE_EQ (syncRateBeats (19.0f, false, false), 0.5);
}

TEST (TempoTables, StraightOnlySearchNeverReturnsTripletOrDotted)
{
    // Quarter steps are exact in a float and run past both ends of the table, so clamped, whole
    // and halfway indices are tried.
    for (float x = -2.0f; x <= 45.0f; x += 0.25f)
    {
        const auto kind = syncRateTable()[(size_t) nearestSyncRate (x, false, false)].kind;
        EXPECT_TRUE (kind == SyncRate::straight || kind == SyncRate::fast) << x;
    }
}

TEST (TempoTables, IndexForBeatsAndRateRatios)
{
    EXPECT_EQ (syncRateIndexForBeats (1.0), 21);
    EXPECT_EQ (syncRateIndexForBeats (4.0), 27);
    EXPECT_EQ (syncRateIndexForBeats (0.0), 0);
    EXPECT_EQ (syncRateIndexForBeats (1.0e12), 42);
    // An infinite length is equally far from every entry, so a plain distance search can't decide;
    // the answer is pinned to the longest rate.
    EXPECT_EQ (syncRateIndexForBeats (std::numeric_limits<double>::infinity()), 42);

    EXPECT_EQ (rateRatioTable().size(), 19u);

    struct Case { double value; double ratio; };
    const Case cases[] = {
        { 0.7, 2.0 / 3.0 }, { 0.0, 1.0 / 8.0 }, { -3.0, 1.0 / 8.0 }, { 1.0, 1.0 }, { 1.45, 1.5 },
        { 100.0, 8.0 }, { std::numeric_limits<double>::infinity(), 8.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0 / 8.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (nearestRateRatio (c.value), c.ratio) << c.value;
}

TEST (TempoTables, LookupsNeverAllocate)
{
    // The audio thread calls these every block; the tables are constants, so not even a
    // first call may build anything.
    const AllocationCounter counter;
    auto sum = 0.0;

    // The half steps cover negative, halfway and too-large inputs. The results go into a sum that
    // is checked at the end, so the calls can't be dropped as unused.
    for (float x = -1.0f; x < 44.0f; x += 0.5f)
    {
        sum += syncRateBeats (x, true, false) + nearestSyncRate (x, false, true) + noteDivisionBeats (x)
             + noteDivisionSeconds (x, 120.0) + nearestRateRatio (x) + syncDivisionBeats ((int) x);
        sum += syncRateIndexForBeats (x) + noteDivisionIndex (x) + (double) rateRatioTable().size()
             + syncRateTable()[0].beats + noteDivisionTable()[0].beats;
    }

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (sum, 0.0);
}

} // namespace tempoTablesTest
