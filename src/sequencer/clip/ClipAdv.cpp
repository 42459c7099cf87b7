#include "sequencer/clip/ClipAdv.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ClipAdv
{
    namespace
    {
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

        juce::String wholeOrInverse (double c, const char* suffix)
        {
            if (c >= 1.0)
                return juce::String (juce::roundToInt (c)) + suffix;

            return "1/" + juce::String (juce::roundToInt (1.0 / c)) + suffix;
        }

        juce::String dottedLabel (double c)
        {
            if (c < 2.0)
                return "1/" + juce::String (juce::roundToInt (2.0 / c)) + ".x";

            const auto shown = 0.75 * c;
            const auto whole = shown == std::floor (shown);
            return (whole ? juce::String (juce::roundToInt (shown)) : juce::String (shown, 1)) + "x";
        }

        std::vector<RateInfo> buildRateTable()
        {
            std::vector<RateInfo> rows;
            rows.reserve (43);

            for (int i = -7; i <= 6; ++i)
            {
                const auto c = std::ldexp (1.0, i);
                rows.push_back ({ c, 0, wholeOrInverse (c, "x") });
                rows.push_back ({ 1.5 * c, 2, wholeOrInverse (2.0 * c, " t") });
            }

            for (int j = -6; j <= 7; ++j)
            {
                const auto c = std::ldexp (1.0, j);
                rows.push_back ({ 2.0 * c / 3.0, 1, dottedLabel (c) });
            }

            rows.push_back ({ 128.0, 3, "fast" });

            std::stable_sort (rows.begin(), rows.end(),
                              [] (const RateInfo& a, const RateInfo& b) { return a.factor < b.factor; });
            return rows;
        }

        bool rateAllowed (int kind, bool trip, bool dot) noexcept
        {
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

    const std::vector<RateInfo>& rateTable()
    {
        static const std::vector<RateInfo> table = buildRateTable();
        return table;
    }

    int findRate (double factor, int kind)
    {
        const auto& table = rateTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].kind == kind && std::abs (table[i].factor - factor) <= 1.0e-9)
                return (int) i;

        return 0;
    }

    int defaultRate()
    {
        static const int row = findRate (1.0, 0);
        return row;
    }

    std::vector<int> allowedRates (bool trip, bool dot)
    {
        const auto& table = rateTable();
        std::vector<int> rows;
        rows.reserve (table.size());

        for (size_t i = 0; i < table.size(); ++i)
            if (rateAllowed (table[i].kind, trip, dot))
                rows.push_back ((int) i);

        return rows;
    }

    int nearestRate (double factor, bool trip, bool dot)
    {
        const auto& table = rateTable();
        const auto x = std::log (std::max (factor, 1.0e-9));

        auto best = defaultRate();
        auto bestDistance = std::numeric_limits<double>::infinity();

        for (auto row : allowedRates (trip, dot))
        {
            const auto distance = std::abs (std::log (table[(size_t) row].factor) - x);
            if (distance < bestDistance)
            {
                best = row;
                bestDistance = distance;
            }
        }

        return best;
    }

    //==============================================================================
    std::array<float, numNoteAttributes> defaultAttributes() noexcept
    {
        std::array<float, numNoteAttributes> values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = laneRows[i].defaultValue;
        return values;
    }

    bool Note::hasExpression() const noexcept
    {
        return ! slide.empty()
            || attributes[gainRow] != 1.0f
            || attributes[exprXRow] != 0.0f
            || attributes[exprYRow] != 0.0f
            || attributes[exprZRow] != 0.0f;
    }

    //==============================================================================
    Clip::Clip() : rate (defaultRate())
    {
    }

    double Clip::length() const noexcept
    {
        return std::max (end - start, 0.0625);
    }

    double Clip::rateSpeed() const noexcept
    {
        // The table already exists: every clip's constructor built it.
        const auto& table = rateTable();
        return table[(size_t) juce::jlimit (0, (int) table.size() - 1, rate)].factor;
    }

    void Clip::sortNotes()
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
        {
            if (a.start != b.start)
                return a.start < b.start;
            return a.pitch < b.pitch;
        });
    }

    void sortPoints (std::vector<Point>& points)
    {
        std::stable_sort (points.begin(), points.end(),
                          [] (const Point& a, const Point& b) { return a.beat < b.beat; });
    }
}
