/*
 * Converts between choice indexes, lengths in beats and display names, all by row position in
 * constant tables. A float index goes through nearestIndex(), which turns it into a valid row,
 * while a length goes through nearestByLength(), which compares logarithms so that equal ratios
 * count as equal distances. Note divisions are offered in two orders, longest first or shortest
 * first after a "0", so each name list must be paired with the lookups that count the same way.
 * Nothing here changes at run time, so the calls need no particular order.
 */
#include "engine/tables/TempoTables.h"

#include <cmath>
#include <limits>

namespace
{
    // Constant tables: initialised at compile time, so the audio thread never builds them.
    constexpr std::array<SyncDivision, 15> syncDivisions { {
        { "8 bars", 32.0 },      { "4 bars", 16.0 },      { "2 bars", 8.0 },
        { "1 bar", 4.0 },        { "1/2", 2.0 },          { "1/4", 1.0 },
        { "1/8", 0.5 },          { "1/16", 0.25 },        { "1/32", 0.125 },
        { "1/4 T", 2.0 / 3.0 },  { "1/8 T", 1.0 / 3.0 },  { "1/16 T", 1.0 / 6.0 },
        { "1/4 D", 1.5 },        { "1/8 D", 0.75 },       { "1/16 D", 0.375 },
    } };

    // Triplet (2/3), straight and dotted (1.5x) lengths of the ten base notes 1/64 .. 8 bars,
    // sorted by length.
    constexpr std::array<NoteDivision, 30> noteDivisions { {
        { "1/64 T", 1.0 / 24.0 },    { "1/64", 0.0625 },       { "1/32 T", 1.0 / 12.0 },
        { "1/64 D", 0.09375 },       { "1/32", 0.125 },        { "1/16 T", 1.0 / 6.0 },
        { "1/32 D", 0.1875 },        { "1/16", 0.25 },         { "1/8 T", 1.0 / 3.0 },
        { "1/16 D", 0.375 },         { "1/8", 0.5 },           { "1/4 T", 2.0 / 3.0 },
        { "1/8 D", 0.75 },           { "1/4", 1.0 },           { "1/2 T", 4.0 / 3.0 },
        { "1/4 D", 1.5 },            { "1/2", 2.0 },           { "1 bar T", 8.0 / 3.0 },
        { "1/2 D", 3.0 },            { "1 bar", 4.0 },         { "2 bars T", 16.0 / 3.0 },
        { "1 bar D", 6.0 },          { "2 bars", 8.0 },        { "4 bars T", 32.0 / 3.0 },
        { "2 bars D", 12.0 },        { "4 bars", 16.0 },       { "8 bars T", 64.0 / 3.0 },
        { "4 bars D", 24.0 },        { "8 bars", 32.0 },       { "8 bars D", 48.0 },
    } };

    // Straight and triplet rates from 1/256 bar to 32 bars, dotted rates from 1/512 bar to
    // 16 bars (named by their dotted length), and one "fast" rate, sorted by length.
    constexpr auto S = SyncRate::straight;
    constexpr auto T = SyncRate::triplet;
    constexpr auto D = SyncRate::dotted;

    // After "fast", the rows repeat triplet, dotted, straight, so straight rates sit at 3, 6 ..
    // 42. Rows are addressed by position: inserting one shifts the meaning of every later index.
    constexpr std::array<SyncRate, 43> syncRates { {
        { "fast", 0.0078125, SyncRate::fast },
        { "1/256 t", 1.0 / 96.0, T },   { "1/512.", 0.01171875, D },   { "1/256", 0.015625, S },
        { "1/128 t", 1.0 / 48.0, T },   { "1/256.", 0.0234375, D },    { "1/128", 0.03125, S },
        { "1/64 t", 1.0 / 24.0, T },    { "1/128.", 0.046875, D },     { "1/64", 0.0625, S },
        { "1/32 t", 1.0 / 12.0, T },    { "1/64.", 0.09375, D },       { "1/32", 0.125, S },
        { "1/16 t", 1.0 / 6.0, T },     { "1/32.", 0.1875, D },        { "1/16", 0.25, S },
        { "1/8 t", 1.0 / 3.0, T },      { "1/16.", 0.375, D },         { "1/8", 0.5, S },
        { "1/4 t", 2.0 / 3.0, T },      { "1/8.", 0.75, D },           { "1/4", 1.0, S },
        { "1/2 t", 4.0 / 3.0, T },      { "1/4.", 1.5, D },            { "1/2", 2.0, S },
        { "bar t", 8.0 / 3.0, T },      { "1/2.", 3.0, D },            { "bar", 4.0, S },
        { "2 bar t", 16.0 / 3.0, T },   { "1.5 bar", 6.0, D },         { "2 bar", 8.0, S },
        { "4 bar t", 32.0 / 3.0, T },   { "3 bar", 12.0, D },          { "4 bar", 16.0, S },
        { "8 bar t", 64.0 / 3.0, T },   { "6 bar", 24.0, D },          { "8 bar", 32.0, S },
        { "16 bar t", 128.0 / 3.0, T }, { "12 bar", 48.0, D },         { "16 bar", 64.0, S },
        { "32 bar t", 256.0 / 3.0, T }, { "24 bar", 96.0, D },         { "32 bar", 128.0, S },
    } };

    // Entries must stay positive for the logarithm in nearestRateRatio(), and in step with the
    // strings in rateRatioLabels().
    constexpr std::array<double, 19> rateRatios {
        1.0 / 8.0, 1.0 / 7.0, 1.0 / 6.0, 1.0 / 5.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0,
        2.0 / 3.0, 3.0 / 4.0, 1.0, 4.0 / 3.0, 3.0 / 2.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0
    };

    /** The integer nearest to x (halves to the even neighbour), clamped to lo..hi.
        NaN gives lo. Clamping first is equivalent because the bounds are integers. */
    int nearestIndex (double x, int lo, int hi) noexcept
    {
        // Written as a negated comparison because NaN fails every comparison and so leaves here,
        // before the cast to int below.
        if (! (x > lo))
            return lo;

        if (x >= hi)
            return hi;

        const auto below = std::floor (x);
        const auto fraction = x - below;
        // Here lo < x < hi, so the cast cannot overflow and the step up below reaches hi at most.
        auto index = static_cast<int> (below);

        // The parity test sends halves to the even side: 2.5 has index 2 and stays, 3.5 has index
        // 3 and becomes 4.
        if (fraction > 0.5 || (fraction == 0.5 && (index % 2) != 0))
            ++index;

        return index;
    }

    /** Distance on a logarithmic scale. Queries at or below zero (or NaN) count as the
        smallest positive double and infinite ones as the largest, so the logarithm stays
        finite and the search stays defined. */
    double logDistance (double entry, double query) noexcept
    {
        constexpr auto smallest = std::numeric_limits<double>::min();
        constexpr auto largest = std::numeric_limits<double>::max();
        // NaN fails the first comparison and falls to smallest. Only the query is limited; table
        // entries must be positive already.
        const auto q = query > smallest ? (query < largest ? query : largest) : smallest;
        return std::abs (std::log (entry) - std::log (q));
    }

    // Scans the whole table for the smallest ratio between lengths, not the smallest difference.
    // In noteDivisions, 1.415 beats selects 1.5 (log distance 0.0583) over 4/3 (0.0594), although
    // 4/3 is closer by subtraction.
    template <typename Table>
    int nearestByLength (const Table& table, double beats) noexcept
    {
        auto best = 0;
        auto bestDistance = std::numeric_limits<double>::infinity();

        for (int i = 0; i < static_cast<int> (table.size()); ++i)
        {
            const auto distance = logDistance (table[(size_t) i].beats, beats);

            // The strict comparison keeps the earlier row on a tie, which is the shorter one as
            // the tables ascend.
            if (distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }

        return best;
    }

    bool isKindAllowed (std::int32_t kind, bool allowTriplet, bool allowDotted) noexcept
    {
        // Straight and fast pass whatever the flags are, so the search in nearestSyncRate() can
        // always find a row.
        return kind == SyncRate::straight || kind == SyncRate::fast
            || (kind == SyncRate::triplet && allowTriplet)
            || (kind == SyncRate::dotted && allowDotted);
    }
}

//==============================================================================
juce::StringArray syncDivisionNames()
{
    juce::StringArray names;

    for (const auto& division : syncDivisions)
        names.add (division.name);

    return names;
}

double syncDivisionBeats (int index) noexcept
{
    // The size is cast to int before the clamp, so that a negative index is compared as signed and
    // lands on row 0, "8 bars".
    return syncDivisions[(size_t) juce::jlimit (0, (int) syncDivisions.size() - 1, index)].beats;
}

//==============================================================================
const std::array<NoteDivision, 30>& noteDivisionTable() noexcept { return noteDivisions; }

juce::StringArray noteDivisionNames()
{
    juce::StringArray names;

    // Walking backwards makes choice i stand for row 29 - i; noteDivisionBeats() and
    // noteDivisionIndex() mirror their indexes to match.
    for (auto it = noteDivisions.rbegin(); it != noteDivisions.rend(); ++it)
        names.add (it->name);

    return names;
}

juce::StringArray noteDivisionNamesWithZero()
{
    juce::StringArray names ("0");

    for (const auto& division : noteDivisions)
        names.add (division.name);

    return names;
}

double noteDivisionBeats (float index) noexcept
{
    const auto last = (int) noteDivisions.size() - 1;
    // Rounding comes before mirroring, so a half goes to the even choice, not the even row: 0.5
    // gives choice 0, row 29, 48 beats.
    return noteDivisions[(size_t) (last - nearestIndex (index, 0, last))].beats;
}

int noteDivisionIndex (double beats) noexcept
{
    // The same mirror in the other direction: 1 beat is row 13, hence choice 29 - 13 = 16.
    return (int) noteDivisions.size() - 1 - nearestByLength (noteDivisions, beats);
}

double noteDivisionSeconds (float choice, double bpm) noexcept
{
    // The upper bound is size(), not size() - 1, because the leading "0" moves every division up
    // by one choice.
    const auto index = nearestIndex (choice, 0, (int) noteDivisions.size());

    if (index == 0)
        return 0.0;

    // The comparison also sends a NaN tempo to 20, and the floor keeps the divisor above zero.
    // Choice 14 is row 13, 1 beat, so 120 bpm gives 1 * 60 / 120 = 0.5 s.
    const auto tempo = bpm >= 20.0 ? bpm : 20.0;
    return noteDivisions[(size_t) (index - 1)].beats * 60.0 / tempo;
}

//==============================================================================
const std::array<SyncRate, 43>& syncRateTable() noexcept { return syncRates; }

juce::StringArray syncRateNames()
{
    juce::StringArray names;

    for (const auto& rate : syncRates)
        names.add (rate.name);

    return names;
}

int nearestSyncRate (float index, bool allowTriplet, bool allowDotted) noexcept
{
    const auto count = (int) syncRates.size();
    const auto centre = nearestIndex (index, 0, count - 1);

    // Widens the search one row at a time on both sides of the rounded index, testing the lower
    // side first. With both flags off, index 4 (triplet) gives 3, while index 5 (dotted) passes
    // over 4 and gives 6. At distance 0 both sides are the centre itself.
    for (int distance = 0; distance < count; ++distance)
    {
        const auto below = centre - distance;
        const auto above = centre + distance;

        if (below >= 0 && isKindAllowed (syncRates[(size_t) below].kind, allowTriplet, allowDotted))
            return below;

        if (above < count && isKindAllowed (syncRates[(size_t) above].kind, allowTriplet, allowDotted))
            return above;
    }

    return centre;
}

double syncRateBeats (float index, bool allowTriplet, bool allowDotted) noexcept
{
    return syncRates[(size_t) nearestSyncRate (index, allowTriplet, allowDotted)].beats;
}

int syncRateIndexForBeats (double beats) noexcept
{
    // Considers rows of every kind, so the result may be a triplet or dotted rate that
    // nearestSyncRate() would move when its flags are off.
    return nearestByLength (syncRates, beats);
}

//==============================================================================
const std::array<double, 19>& rateRatioTable() noexcept { return rateRatios; }

// Has its own loop because the ratios are plain doubles without a beats field. 2.47 snaps to 3,
// not 2, as 3 / 2.47 is a smaller ratio than 2.47 / 2. Zero and NaN end at 1/8, infinity at 8.
double nearestRateRatio (double value) noexcept
{
    // Keep the logarithm finite for zero, negative, NaN and infinite input.
    const auto v = value >= 1.0e-6 ? juce::jmin (value, 1.0e6) : 1.0e-6;
    const auto logValue = std::log (v);

    auto best = 1.0;
    auto bestDistance = std::numeric_limits<double>::infinity();

    for (const auto ratio : rateRatios)
    {
        const auto distance = std::abs (std::log (ratio) - logValue);

        if (distance < bestDistance)
        {
            best = ratio;
            bestDistance = distance;
        }
    }

    return best;
}

const std::array<const char*, 19>& rateRatioLabels() noexcept
{
    // Static, so that the returned reference outlives the call.
    static constexpr std::array<const char*, 19> labels { "1/8", "1/7", "1/6", "1/5", "1/4", "1/3", "1/2",
                                                          "2/3", "3/4", "1", "1.33", "1.5", "2", "3",
                                                          "4", "5", "6", "7", "8" };
    return labels;
}
