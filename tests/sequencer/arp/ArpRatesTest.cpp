/*
 * Checks the table of note lengths, the searches over it and the mapping between a 0 to 1 control
 * and a rate in Hz. Rows run from longest to shortest and have a kind: 0 straight, 1 triplet, 2
 * dotted. Triplet and dotted rows can be switched off, so functions work either with the row
 * number or with its position among the allowed rows.
 */
#include "sequencer/arp/ArpRates.h"
#include "sequencer/clip/ClipAdv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arpRatesTest
{

using namespace ArpAdv;

TEST (ArpRates, TableHasItsRowsLabelsAndKinds)
{
    const auto& table = rateTable();
    ASSERT_EQ (table.size(), 27u);

    struct Row { int index; const char* label; double beats; int kind; };
    for (const auto& r : { Row { 0, "1 bar", 4.0, 0 }, { 1, "3/4", 3.0, 2 }, { 2, "1 bar T", 8.0 / 3.0, 1 },
                           { 5, "1/3", 4.0 / 3.0, 1 }, { 7, "3/16", 0.75, 2 }, { 11, "1/12", 1.0 / 3.0, 1 },
                           { 12, "1/16", 0.25, 0 }, { 18, "1/64", 0.0625, 0 }, { 24, "1/256", 0.015625, 0 },
                           { 25, "3/1024", 0.01171875, 2 }, { 26, "1/384", 4.0 / 384.0, 1 } })
    {
        EXPECT_EQ (table[(size_t) r.index].label, r.label) << r.index;
        // The table stores bars of four beats: 3/16 is 0.1875 bar, or 0.75 beat.
        EXPECT_NEAR (table[(size_t) r.index].bars * 4.0, r.beats, 1e-12) << r.index;
        EXPECT_EQ (table[(size_t) r.index].kind, r.kind) << r.index;
        EXPECT_DOUBLE_EQ (rateBars (r.index), table[(size_t) r.index].bars);
    }

    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT (table[i].bars, table[i - 1].bars) << "longest first";

    EXPECT_EQ (modeNames().size(), 19);
    EXPECT_EQ (modeNames()[18], "Pattern");
}

TEST (ArpRates, NamesAreExact)
{
    // Labels must match to the last character, and a failed search gives -1. rateName instead
    // limits its index to the table.
    EXPECT_EQ (findRateByName ("1/16"), 12);
    EXPECT_EQ (findRateByName ("1/16 "), -1);
    EXPECT_EQ (findRateByName ("1 bar T"), 2);
    EXPECT_EQ (rateName (-5), "1 bar");
    EXPECT_EQ (rateName (99), "1/384");
}

TEST (ArpRates, NearestAndAllowedRows)
{
    EXPECT_EQ (nearestRate (0.0625, false, false), 12);
    EXPECT_EQ (nearestRate (0.09375, false, false), 9) << "dotted forbidden: 1/8 is nearer than 1/16";
    EXPECT_EQ (nearestRate (0.09375, false, true), 10);
    // Distance is a ratio, not a difference: 0.7071 is equally far from 1 and 1/2 by factor,
    // though 1/2 is closer by subtraction.
    EXPECT_EQ (nearestRate (std::sqrt (0.5), false, false), 0) << "a tie keeps the longer row";
    // Zero and negative lengths end at the shortest allowed row.
    EXPECT_EQ (nearestRate (0.0, false, false), 24);
    EXPECT_EQ (nearestRate (-1.0, true, true), 26);

    EXPECT_EQ (allowedRatePosition (1, false, false), 0) << "3/4 snaps to 1 bar";
    // With only straight rows allowed, every third row counts, so row 12 is at position 4.
    EXPECT_EQ (allowedRatePosition (12, false, false), 4);
    EXPECT_EQ (allowedRatePosition (12, true, true), 12);
    EXPECT_EQ (allowedRateAt (100, false, false), 24);
    EXPECT_EQ (allowedRateAt (-3, true, true), 0);
    EXPECT_EQ (allowedRateAt (4, false, false), 12);
    EXPECT_EQ (numAllowedRates (false, false), 9);
    EXPECT_EQ (numAllowedRates (true, false), 18);

    for (int i = 0; i < 27; ++i)
        for (const bool trip : { false, true })
            for (const bool dot : { false, true })
                if (isRateAllowed (i, trip, dot))
                {
                    EXPECT_EQ (allowedRateAt (allowedRatePosition (i, trip, dot), trip, dot), i);
                }
}

TEST (ArpRates, HzMappingRoundTrips)
{
    // The middle is set to 10 Hz. An even logarithmic sweep from 1 to 10000 would give 100 there.
    EXPECT_EQ (hzFromNormalised (0.5), 10.0);
    EXPECT_DOUBLE_EQ (hzFromNormalised (0.0), 1.0);
    EXPECT_NEAR (hzFromNormalised (1.0), 10000.0, 1e-9);
    EXPECT_EQ (hzToNormalised (0.2), 0.0);
    EXPECT_NEAR (hzToNormalised (20000.0), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ (hzFromNormalised (-1.0), 1.0);

    for (int i = 0; i <= 100; ++i)
        EXPECT_NEAR (hzToNormalised (hzFromNormalised (i / 100.0)), i / 100.0, 1e-12);

    const auto range = hzRange();
    EXPECT_NEAR (range.convertFrom0to1 (0.75), hzFromNormalised (0.75), 1e-9);
}

TEST (ArpRates, LaunchAndLegacyTablesMatchInLength)
{
    // Each legacy quantisation row maps to the row of the same length here.
    for (int i = 1; i < 13; ++i)
        EXPECT_NEAR (launchQuantBeats[(size_t) legacyQuantMap[(size_t) i]], ClipAdv::quantRow (i).beats, 1e-12) << i;
}

} // namespace arpRatesTest
