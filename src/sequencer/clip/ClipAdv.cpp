/*
 * Holds the constant tables behind a clip's numbers and the small operations on notes, points and
 * clips. Lane, slice, quantisation and speed rows are compile-time arrays; the public lookups
 * clamp a row number into range and return what is stored there. Speed rows are generated, sorted
 * by factor and checked while compiling, and every speed lookup, the menu table and the
 * nearest-row search index that same array, so a row number means the same in each. Labels are
 * built separately because they need juce::String. The clip builders at the end only append, so
 * sortNotes has to follow wherever start order matters.
 */
#include "sequencer/clip/ClipAdv.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ClipAdv
{
    namespace
    {
        // Position is meaning here: rows 0..11 are indexed by note attributes and rows 12..25 by
        // automation lanes, so moving a row changes what stored values stand for. The fifth number
        // is the default a new note receives for rows 0..11.
        constexpr std::array<LaneInfo, numLaneRows> laneRows { {
            { "Velocity", "", 1.0f, 127.0f, 100.0f, true },
            { "Chance", "Note Attributes", 0.0f, 1.0f, 1.0f, false },
            { "Oct Chance", "Note Attributes", 0.0f, 1.0f, 1.0f, false },
            { "Octave", "Note Attributes", -3.0f, 3.0f, 0.0f, true },
            { "Semi Chance", "Note Attributes", 0.0f, 1.0f, 1.0f, false },
            { "Semi", "Note Attributes", -12.0f, 12.0f, 0.0f, true },
            { "Vel Rand", "Note Attributes", 0.0f, 1.0f, 0.0f, false },
            { "Rel Velo", "Note Attributes", 0.0f, 127.0f, 64.0f, true },
            { "Gain", "Expression", 0.0f, 1.0f, 1.0f, false },
            { "Expr X", "Expression", -1.0f, 1.0f, 0.0f, false },
            { "Expr Y", "Expression", 0.0f, 1.0f, 0.0f, false },
            { "Expr Z", "Expression", 0.0f, 1.0f, 0.0f, false },
            { "Macro 1", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 2", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 3", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 4", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 5", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 6", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 7", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Macro 8", "Macro", 0.0f, 1.0f, 0.0f, false },
            { "Pitch Bend", "MIDI", -1.0f, 1.0f, 0.0f, false },
            { "Mod Wheel", "MIDI", 0.0f, 1.0f, 0.0f, false },
            { "Aftertouch", "MIDI", 0.0f, 1.0f, 0.0f, false },
            { "Sustain", "MIDI", 0.0f, 1.0f, 0.0f, true },
            { "Main Volume", "Global", 0.0f, 1.0f, 1.0f, false },
            { "Transpose", "Global", -24.0f, 24.0f, 0.0f, true },
        } };

        constexpr std::array<BeatRow, numSliceRows> sliceRows { {
            { "1/32", 0.125 }, { "1/16", 0.25 }, { "1/8", 0.5 }, { "1/4", 1.0 },
            { "1/2", 2.0 }, { "1 bar", 4.0 }, { "2 bars", 8.0 }, { "4 bars", 16.0 },
        } };

        constexpr std::array<BeatRow, numQuantRows> quantRows { {
            { "Off", 0.0 }, { "1/32T", 1.0 / 12.0 }, { "1/32", 1.0 / 8.0 }, { "1/16T", 1.0 / 6.0 },
            { "1/16", 0.25 }, { "1/8T", 1.0 / 3.0 }, { "1/8", 0.5 }, { "1/4T", 2.0 / 3.0 },
            { "1/4", 1.0 }, { "1/2", 2.0 }, { "1 bar", 4.0 }, { "2 bars", 8.0 }, { "4 bars", 16.0 },
        } };

        /** A row of the playback-speed table as the audio thread reads it. exponent is the
            power of two its label is made from. */
        struct RateRow
        {
            double factor;
            int kind;
            int exponent;
        };

        constexpr double powerOfTwo (int exponent) noexcept
        {
            // At most one of the two loops runs: 3 gives 8, -2 gives 0.25, and 0 leaves 1.
            // Doubling and halving are exact in a double, so the straight factors carry no
            // rounding error.
            auto value = 1.0;
            for (; exponent > 0; --exponent)
                value *= 2.0;
            for (; exponent < 0; ++exponent)
                value *= 0.5;
            return value;
        }

        constexpr double distance (double a, double b) noexcept
        {
            return a < b ? b - a : a - b;
        }

        /** Straight and triplet rows around 2^-7 .. 2^6, dotted rows around 2^-6 .. 2^7
            and the fast row, sorted by factor. Evaluated by the compiler, so the audio
            thread never waits for the table to be built. */
        constexpr std::array<RateRow, numRateRows> buildRateRows() noexcept
        {
            std::array<RateRow, numRateRows> rows {};
            size_t n = 0;

            // Each pass adds a straight and a triplet row, 28 in all. For i = 0 these are the
            // factors 1 and 1.5.
            for (int i = -7; i <= 6; ++i)
            {
                const auto c = powerOfTwo (i);
                rows[n++] = { c, straightRate, i };
                rows[n++] = { 1.5 * c, tripletRate, i };
            }

            // The exponents run one higher than in the loop above because a dotted factor is two
            // thirds of its power of two: j = 0 gives 0.667 and j = 7 gives 85.3. These 14 rows
            // and the fast one bring the total to 43, which has to equal numRateRows.
            for (int j = -6; j <= 7; ++j)
                rows[n++] = { 2.0 * powerOfTwo (j) / 3.0, dottedRate, j };

            // The exponent 0 is only a filler, as the fast row's label does not use it.
            rows[n++] = { 128.0, fastRate, 0 };

            // Insertion sort by swapping neighbours. Whole rows move, so kind and exponent stay
            // with their factor. Row numbers such as defaultRateRow are valid only after this
            // step.
            for (size_t i = 1; i < n; ++i)
                for (size_t k = i; k > 0 && rows[k].factor < rows[k - 1].factor; --k)
                {
                    const auto moved = rows[k];
                    rows[k] = rows[k - 1];
                    rows[k - 1] = moved;
                }

            return rows;
        }

        constexpr auto rateRows = buildRateRows();

        constexpr int findRow (double factor, int kind) noexcept
        {
            // Kind has to match as well as factor. The tolerance absorbs rounding in factors such
            // as 2/3, which a double cannot hold exactly.
            for (size_t i = 0; i < rateRows.size(); ++i)
                if (rateRows[i].kind == kind && distance (rateRows[i].factor, factor) <= 1.0e-9)
                    return (int) i;

            // Row 0 is also a real row, the straight 1/128, so a caller cannot tell a miss from a
            // match there by the result alone.
            return 0;
        }

        constexpr bool factorsRiseStrictly() noexcept
        {
            // A row left unfilled would keep factor 0 and sit where the sort puts it, at the
            // front, which the final test on the first factor catches. Two equal factors fail the
            // strict comparison.
            for (size_t i = 1; i < rateRows.size(); ++i)
                if (! (rateRows[i - 1].factor < rateRows[i].factor))
                    return false;

            return rateRows.front().factor > 0.0;
        }

        static_assert (factorsRiseStrictly(), "every row filled, factors distinct");
        // These pin the row numbers that clips store. Seven rows of each of the three kinds lie
        // below factor 1, which puts it at row 21. A failed search returns 0 and so cannot pass.
        static_assert (findRow (1.0, straightRate) == defaultRateRow);
        static_assert (findRow (1.5, tripletRate) == 23 && findRow (128.0, fastRate) == 42);

        const RateRow& clampedRateRow (int row) noexcept
        {
            return rateRows[(size_t) juce::jlimit (0, numRateRows - 1, row)];
        }

        juce::String wholeOrInverse (double c, const char* suffix)
        {
            // Expects a power of two, so both the value and its inverse are whole and rounding
            // loses nothing: 4 with "x" gives "4x", 0.25 gives "1/4x".
            if (c >= 1.0)
                return juce::String (juce::roundToInt (c)) + suffix;

            return "1/" + juce::String (juce::roundToInt (1.0 / c)) + suffix;
        }

        juce::String dottedLabel (double c)
        {
            // With c = 1 the result is "1/2.x". From c = 2 upwards the label shows 0.75 * c
            // instead.
            if (c < 2.0)
                return "1/" + juce::String (juce::roundToInt (2.0 / c)) + ".x";

            const auto shown = 0.75 * c;
            // Only c = 2 gives a fraction, 1.5, so one decimal is enough; c = 4 gives "3x".
            const auto whole = shown == std::floor (shown);
            return (whole ? juce::String (juce::roundToInt (shown)) : juce::String (shown, 1)) + "x";
        }

        juce::String rateLabel (const RateRow& row)
        {
            // Labels come from the exponent and not from the factor, which for triplet and dotted
            // rows is no power of two. A triplet row with exponent 0 has factor 1.5 and reads "2
            // t".
            const auto c = std::ldexp (1.0, row.exponent);

            switch (row.kind)
            {
                case straightRate: return wholeOrInverse (c, "x");
                case tripletRate:  return wholeOrInverse (2.0 * c, " t");
                case dottedRate:   return dottedLabel (c);
                default:           return "fast";
            }
        }

        bool rateAllowed (int kind, bool trip, bool dot) noexcept
        {
            // The numbers are the kinds straight 0, dotted 1, triplet 2 and fast 3. Straight and
            // fast rows pass whatever the switches say, so a filtered list is never empty.
            return kind == 0 || kind == 3 || (kind == 1 && dot) || (kind == 2 && trip);
        }
    }

    //==============================================================================
    const LaneInfo& laneInfo (int row) noexcept
    {
        return laneRows[(size_t) juce::jlimit (0, numLaneRows - 1, row)];
    }

    const BeatRow& sliceRow (int row) noexcept
    {
        return sliceRows[(size_t) juce::jlimit (0, numSliceRows - 1, row)];
    }

    const BeatRow& quantRow (int row) noexcept
    {
        return quantRows[(size_t) juce::jlimit (0, numQuantRows - 1, row)];
    }

    double rateFactor (int row) noexcept
    {
        return clampedRateRow (row).factor;
    }

    int rateKind (int row) noexcept
    {
        return clampedRateRow (row).kind;
    }

    const std::vector<RateInfo>& rateTable()
    {
        static const std::vector<RateInfo> table = []
        {
            std::vector<RateInfo> rows;
            rows.reserve (rateRows.size());
            // Keeps the order of rateRows, so an index into this vector is also a valid row for
            // rateFactor and rateKind.
            for (const auto& row : rateRows)
                rows.push_back ({ row.factor, row.kind, rateLabel (row) });
            return rows;
        }();

        return table;
    }

    int findRate (double factor, int kind) noexcept
    {
        return findRow (factor, kind);
    }

    int defaultRate() noexcept
    {
        return defaultRateRow;
    }

    std::vector<int> allowedRates (bool trip, bool dot)
    {
        std::vector<int> rows;
        rows.reserve (rateRows.size());

        for (size_t i = 0; i < rateRows.size(); ++i)
            if (rateAllowed (rateRows[i].kind, trip, dot))
                rows.push_back ((int) i);

        return rows;
    }

    int nearestRate (double factor, bool trip, bool dot) noexcept
    {
        // Logarithms compare ratios instead of differences. With both switches off, 1.45 goes to
        // factor 2 (distance 0.32) and not to 1 (0.37), although 1 is closer by subtraction. The
        // floor keeps zero and negative factors out of the logarithm.
        const auto x = std::log (std::max (factor, 1.0e-9));

        // Remains the answer if no distance compares as smaller, as happens when factor is NaN or
        // infinite.
        auto best = defaultRate();
        auto bestDistance = std::numeric_limits<double>::infinity();

        for (size_t i = 0; i < rateRows.size(); ++i)
        {
            if (! rateAllowed (rateRows[i].kind, trip, dot))
                continue;

            const auto d = std::abs (std::log (rateRows[i].factor) - x);
            // The strict comparison, with rows visited in ascending order, is what lets the lower
            // row win a tie.
            if (d < bestDistance)
            {
                best = (int) i;
                bestDistance = d;
            }
        }

        return best;
    }

    //==============================================================================
    std::array<float, numNoteAttributes> defaultAttributes() noexcept
    {
        std::array<float, numNoteAttributes> values {};
        // Relies on the note attributes being the first rows of the lane table; velocity starts at
        // 100 and release velocity at 64.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = laneRows[i].defaultValue;
        return values;
    }

    bool Note::hasExpression() const noexcept
    {
        // Exact comparison works because the defaults 1 and 0 are exact floats, so an untouched
        // note yields false. A slide counts as soon as it has a point, even one of value 0.
        return ! slide.empty()
            || attributes[gainRow] != 1.0f
            || attributes[exprXRow] != 0.0f
            || attributes[exprYRow] != 0.0f
            || attributes[exprZRow] != 0.0f;
    }

    //==============================================================================
    Clip::Clip() = default;

    double Clip::length() const noexcept
    {
        // An end at or before the start also yields 1/16 beat, so the length does not become zero
        // or negative.
        return std::max (end - start, 0.0625);
    }

    double Clip::rateSpeed() const noexcept
    {
        return rateFactor (rate);
    }

    void Clip::sortNotes()
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
        {
            // Starts are compared exactly, so pitch decides only between identical starts. Notes
            // equal in both keep their previous order.
            if (a.start != b.start)
                return a.start < b.start;
            return a.pitch < b.pitch;
        });
    }

    void Clip::addNote (double startBeats, double lengthBeats, int pitch, float velocity)
    {
        Note note;
        note.start = startBeats;
        note.length = lengthBeats;
        note.pitch = pitch;
        // The value goes in as given, without clamping to the lane's 1..127.
        note.attributes[velocityRow] = velocity;
        notes.push_back (std::move (note));
    }

    void Clip::addStrum (double startBeats, double lengthBeats, const std::vector<int>& pitches,
                         float velocity, double spreadBeats)
    {
        for (size_t k = 0; k < pitches.size(); ++k)
        {
            // With length 4 and spread 0.25, three pitches start at 0, 0.25 and 0.5 and last 4,
            // 3.75 and 3.5 beats. The last delay has to stay below lengthBeats for every note to
            // keep a positive length.
            const auto delay = (double) k * spreadBeats;
            addNote (startBeats + delay, lengthBeats - delay, pitches[k], velocity);
        }
    }

    void Clip::addNotes (const std::vector<std::array<double, 3>>& triples, float velocity)
    {
        for (size_t k = 0; k < triples.size(); ++k)
        {
            const auto& [startBeats, lengthBeats, pitch] = triples[k];
            // The accent follows the position in the list, not the beat: velocity 100 gives 100,
            // 90, 90, 90, 100.
            addNote (startBeats, lengthBeats, (int) pitch, k % 4 == 0 ? velocity : velocity - 10.0f);
        }
    }

    Clip makeClip (const juce::String& name, int bars)
    {
        Clip clip;
        clip.name = name;
        clip.start = 0.0;
        // A bar counts as four beats, so 2 bars end at beat 8. Settings not assigned here keep the
        // defaults of Clip.
        clip.end = bars * 4.0;
        return clip;
    }

    void sortPoints (std::vector<Point>& points)
    {
        // Stability matters for points sharing a beat: they keep their order, and with it the
        // direction of a jump in value.
        std::stable_sort (points.begin(), points.end(),
                          [] (const Point& a, const Point& b) { return a.beat < b.beat; });
    }
}
