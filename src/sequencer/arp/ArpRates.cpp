/*
 * Builds the rate rows at compile time and answers queries about them by row index, by length, by
 * label and by position among the rows that the triplet and dotted switches allow. Queries that
 * take a row index clamp it first, and the position helpers all rest on isRateAllowed, so they
 * agree on which rows count. Labels are made once, in the same order as the rows. The Hz functions
 * at the end form an inverse pair that the control's range wraps.
 */
#include "sequencer/arp/ArpRates.h"

#include <cmath>

namespace ArpAdv
{
    namespace
    {
        // Only bars decides a row's length and place; numerator and denominator serve makeLabel
        // alone.
        struct RateRow
        {
            double bars;
            int kind;
            int numerator;     ///< label numerator (1 or 3)
            int denominator;   ///< label denominator; 1 with numerator 1 is "1 bar"
        };

        /** Three rows per power of two (straight, triplet, dotted), sorted longest first. */
        constexpr std::array<RateRow, numRates> buildRows()
        {
            std::array<RateRow, numRates> rows {};
            int count = 0;
            // Nine powers of two with three rows each fill all 27 places. For b = 4 they are 1/4,
            // 1/6 (0.1667 bars) and 3/16 (0.1875 bars).
            for (int i = 0; i <= 8; ++i)
            {
                const auto b = 1 << i;
                rows[(size_t) count++] = { 1.0 / b, rateStraight, 1, b };
                // For b = 1 the integer division gives denominator 1 although the length is 2/3
                // bar, which is why makeLabel handles that row apart.
                rows[(size_t) count++] = { (2.0 / 3.0) / b, rateTriplet, 1, (3 * b) / 2 };
                rows[(size_t) count++] = { 0.75 / b, rateDotted, 3, 4 * b };
            }

            // Stable insertion sort, longest first.
            for (int i = 1; i < numRates; ++i)
            {
                // Each dotted row is longer than the triplet added before it, so it moves ahead:
                // the table begins 1, 0.75, 0.667, 0.5 bars.
                const auto row = rows[(size_t) i];
                auto j = i - 1;
                while (j >= 0 && rows[(size_t) j].bars < row.bars)
                {
                    rows[(size_t) (j + 1)] = rows[(size_t) j];
                    --j;
                }
                rows[(size_t) (j + 1)] = row;
            }
            return rows;
        }

        // The position in this table is the rate index used throughout, so changing the order
        // would change what a stored index means.
        constexpr auto rateRows = buildRows();

        int clampRate (int index) noexcept { return juce::jlimit (0, numRates - 1, index); }

        juce::String makeLabel (const RateRow& row)
        {
            if (row.kind == rateTriplet && row.denominator == 1)
                return "1 bar T";
            if (row.kind == rateStraight && row.denominator == 1)
                return "1 bar";
            return juce::String (row.numerator) + "/" + juce::String (row.denominator);
        }
    }

    juce::StringArray modeNames()
    {
        // The order must match the mode numbers: "Chord" stands at 13, the random modes at 14 to
        // 17 and "Pattern" at 18.
        return { "Up", "Down", "Up/Down", "Down/Up", "Up+Down", "Down+Up", "Thumb Up", "Thumb UD",
                 "Pinky Up", "Pinky UD", "Converge", "Diverge", "Con+Diverge", "Chord", "Random",
                 "Rand No Dup", "Rand Drift", "Rand Once", "Pattern" };
    }

    const std::vector<RateInfo>& rateTable()
    {
        // Filled in the order of rateRows, so one index is valid in both tables.
        static const std::vector<RateInfo> table = []
        {
            std::vector<RateInfo> rows;
            rows.reserve ((size_t) numRates);
            for (const auto& row : rateRows)
                rows.push_back ({ row.bars, makeLabel (row), row.kind });
            return rows;
        }();
        return table;
    }

    double rateBars (int index) noexcept { return rateRows[(size_t) clampRate (index)].bars; }
    int rateKind (int index) noexcept { return rateRows[(size_t) clampRate (index)].kind; }

    // Straight rows pass whatever the switches say, so at least nine rows are allowed at any time.
    bool isRateAllowed (int index, bool trip, bool dot) noexcept
    {
        const auto kind = rateKind (index);
        return kind == rateStraight || (kind == rateTriplet && trip) || (kind == rateDotted && dot);
    }

    // Compares ratios, not differences. For 1/6 bar with straight rows only, 1/8 is nearer (ratio
    // 1.33) than 1/4 (ratio 1.5). On a tie the longer row wins because it is scanned first.
    int nearestRate (double bars, bool trip, bool dot) noexcept
    {
        // Remains the result if no comparison succeeds, as with a NaN length; the default row is
        // straight and therefore allowed.
        auto best = defaultRate;
        auto error = 1.0e9;
        const auto target = std::max (bars, 1.0e-9);

        for (int i = 0; i < numRates; ++i)
        {
            if (! isRateAllowed (i, trip, dot))
                continue;
            const auto e = std::abs (std::log (rateRows[(size_t) i].bars / target));
            if (e < error - 1.0e-9)
            {
                best = i;
                error = e;
            }
        }
        return best;
    }

    // Gives 9, 18 or 27, depending on how many switches are on.
    int numAllowedRates (bool trip, bool dot) noexcept
    {
        auto n = 0;
        for (int i = 0; i < numRates; ++i)
            n += isRateAllowed (i, trip, dot) ? 1 : 0;
        return n;
    }

    int allowedRatePosition (int index, bool trip, bool dot) noexcept
    {
        auto row = clampRate (index);
        if (! isRateAllowed (row, trip, dot))
            row = nearestRate (rateBars (row), trip, dot);

        // Counts the allowed rows ahead of this one. With straight rows only, 1/4 is row 6 and has
        // rows 0 and 3 before it, so its position is 2.
        auto position = 0;
        for (int i = 0; i < row; ++i)
            position += isRateAllowed (i, trip, dot) ? 1 : 0;
        return position;
    }

    int allowedRateAt (int position, bool trip, bool dot) noexcept
    {
        auto count = 0, last = 0;
        for (int i = 0; i < numRates; ++i)
        {
            if (! isRateAllowed (i, trip, dot))
                continue;
            // The second test sends negative positions to the first allowed row; a position past
            // the end falls through to last.
            if (count == position || (position <= 0 && count == 0))
                return i;
            last = i;
            ++count;
        }
        return last;
    }

    juce::String rateName (int index)
    {
        return rateTable()[(size_t) clampRate (index)].label;
    }

    int findRateByName (const juce::String& text)
    {
        const auto& table = rateTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].label == text)
                return (int) i;
        return -1;
    }

    // Two exponential halves that meet at 10 Hz: x = 0.25 gives about 3.16 Hz and x = 0.75 about
    // 316 Hz.
    double hzFromNormalised (double x) noexcept
    {
        x = juce::jlimit (0.0, 1.0, x);
        if (x <= 0.5)
            return std::pow (10.0, 2.0 * x);
        return 10.0 * std::pow (1000.0, 2.0 * (x - 0.5));
    }

    // Must stay the exact inverse of hzFromNormalised: 100 Hz gives 0.5 + 1/6, about 0.667.
    double hzToNormalised (double hz) noexcept
    {
        hz = juce::jlimit (1.0, 10000.0, hz);
        if (hz <= 10.0)
            return std::log10 (hz) / 2.0;
        return 0.5 + std::log10 (hz / 10.0) / 6.0;
    }

    juce::NormalisableRange<double> hzRange()
    {
        // The callbacks ignore the range ends passed to them because the mapping functions carry
        // the same limits.
        return { 1.0, 10000.0,
                 [] (double, double, double x) { return hzFromNormalised (x); },
                 [] (double, double, double hz) { return hzToNormalised (hz); } };
    }
}
