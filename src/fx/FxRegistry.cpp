/*
 * Holds the catalogue of effect types and turns it into the registry that other code looks types
 * and parameters up in. The row lists of FxParamTable.h are expanded into constant arrays, one
 * constant table ties them to names, short ids, colours and lanes, and the first call of
 * registry() builds the final records from it. Each record carries two lists: the unit's
 * parameters in host order, starting with "On", and the shown ones in module order. Type tests,
 * lane counts and short id lookups read the constant table directly and do not need the registry;
 * lane parameter ids come from the built records.
 */
#include "fx/FxRegistry.h"

#include "fx/FxParamNames.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxChoiceLists.h"
#include "fx/FxFormats.h"
#include "fx/FxParamTable.h"
#include "params/ParamFormat.h"

#include <algorithm>
#include <span>

namespace
{
    using Fx::ParamKind;
    using Fx::ParamMapping;

    /** One row of the catalogue: a host parameter of a unit and, when shown, its place and
        caption on the effect module. */
    struct Row
    {
        // The text pointers are kept as they are, so they have to point at string literals or
        // other storage that lives as long as the program.
        const char* suffix;
        const char* nameLabel;
        ParamKind kind;
        ParamMapping mapping;
        // Only the centred mapping gets a centre from its builder; the others store 0. The default
        // is in the parameter's own units, except where defaultIsBeats is set.
        float start, end, centre, defaultValue;
        Fx::FloatFormatFn format;
        // Set for choice rows only, just as a format is set for continuous rows only; the other
        // builders store null.
        Fx::ChoiceListFn choices;
        int shownAt;           ///< position on the module; hidden when negative
        const char* caption;   ///< module caption; null when hidden
        bool defaultIsBeats;   ///< tempo divisions: the default is a length in beats
    };

    // A row at this position still becomes a host parameter. It is merely left out of the module's
    // list.
    constexpr int hidden = -1;

    constexpr Row toggle (const char* suffix, const char* nameLabel, bool on, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::toggle, ParamMapping::linear, 0.0f, 1.0f, 0.0f,
                 on ? 1.0f : 0.0f, nullptr, nullptr, at, caption, false };
    }

    // The default is an index into the list of names, so it may lie above the 0..1 range stored
    // beside it.
    constexpr Row choice (const char* suffix, const char* nameLabel, Fx::ChoiceListFn names, int defaultIndex,
                          int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::choice, ParamMapping::linear, 0.0f, 1.0f, 0.0f,
                 (float) defaultIndex, nullptr, names, at, caption, false };
    }

    constexpr Row linear (const char* suffix, const char* nameLabel, float start, float end, float defaultValue,
                          Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::linear, start, end, 0.0f,
                 defaultValue, format, nullptr, at, caption, false };
    }

    constexpr Row centred (const char* suffix, const char* nameLabel, float start, float end, float centre,
                           float defaultValue, Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::centred, start, end, centre,
                 defaultValue, format, nullptr, at, caption, false };
    }

    constexpr Row whole (const char* suffix, const char* nameLabel, float start, float end, float defaultValue,
                         Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::wholeNumbers, start, end, 0.0f,
                 defaultValue, format, nullptr, at, caption, false };
    }

    /** A tempo division index over the 30 note divisions; the default is the division
        nearest to a length in beats. */
    constexpr Row beat (const char* suffix, const char* nameLabel, float defaultBeats, int at, const char* caption)
    {
        // The range is that of the division index, 0 to 29, while the default is still a length in
        // beats. The two are not comparable until toUnitParam has converted the default, which the
        // final true asks for.
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::wholeNumbers, 0.0f, 29.0f, 0.0f,
                 defaultBeats, Fx::beatFormat, nullptr, at, caption, true };
    }

    constexpr Row shift (const char* suffix, const char* nameLabel, float defaultHz, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::cubicShift, -2000.0f, 2000.0f, 0.0f,
                 defaultHz, Fx::shiftFormat, nullptr, at, caption, false };
    }

    // A row stores just a function without arguments, so each combination of decimals and suffix
    // needs a small function of its own.
    juce::AudioParameterFloatAttributes twoDecimals() { return ParamFormat::withSuffix (2, {}); }
    juce::AudioParameterFloatAttributes wholeNumber() { return ParamFormat::withSuffix (0, {}); }
    juce::AudioParameterFloatAttributes ratioBelow() { return ParamFormat::withSuffix (1, ":1"); }

    // Short names for use as formats in the row lists. The lists are expanded in this namespace,
    // so these names and the row builders above must be declared before the arrays.
    constexpr auto percent = ParamFormat::percent;
    constexpr auto hertz = ParamFormat::hertz;
    constexpr auto seconds = ParamFormat::seconds;
    constexpr auto pan = ParamFormat::pan;
    constexpr auto dB = Fx::decibelFormat;
    constexpr auto milliseconds = Fx::msFormat;
    constexpr auto signedPercent = Fx::signedPercentFormat;

    //==========================================================================
    // Host order, one row per parameter after the implicit "On" switch (FxParamTable.h). The
    // module shows the rows with a position, in position order, under their captions.
#define TAVRIN_FX_ROW(name, row, read, field) row,
    // The macro keeps only the second of its four arguments, the row builder call, and adds the
    // comma between array elements. The name, read and field arguments are dropped here.
    constexpr Row fxRegistryDistortion[] { TAVRIN_FX_DISTORTION_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row fxRegistryFilter[] { TAVRIN_FX_FILTER_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row eq[] { TAVRIN_FX_EQ_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row chorus[] { TAVRIN_FX_CHORUS_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row flanger[] { TAVRIN_FX_FLANGER_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row phaser[] { TAVRIN_FX_PHASER_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row fxRegistryDimension[] { TAVRIN_FX_DIMENSION_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row fxRegistryDelay[] { TAVRIN_FX_DELAY_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row fxRegistryReverb[] { TAVRIN_FX_REVERB_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row compressor[] { TAVRIN_FX_COMPRESSOR_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row limiter[] { TAVRIN_FX_LIMITER_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row bode[] { TAVRIN_FX_BODE_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row utility[] { TAVRIN_FX_UTILITY_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row splitterLowHigh[] { TAVRIN_FX_SPLITTER_LOW_HIGH_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row splitterLowMidHigh[] { TAVRIN_FX_SPLITTER_LOW_MID_HIGH_PARAMS (TAVRIN_FX_ROW) };
    constexpr Row convolve[] { TAVRIN_FX_CONVOLVE_PARAMS (TAVRIN_FX_ROW) };
#undef TAVRIN_FX_ROW

    //==========================================================================
    constexpr juce::uint32 rgb (juce::uint32 r, juce::uint32 g, juce::uint32 b)
    {
        // The top byte is a fixed opaque alpha. The parts must be 0..255, or they would spill into
        // their neighbour: rgb (255, 90, 60) gives 0xffff5a3c.
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }

    struct TypeRow
    {
        FxType type;
        const char* name;
        // Written into layout texts and matched exactly when they are read, so changing one makes
        // stored racks lose that effect.
        const char* shortId;
        juce::uint32 colour;
        // A view of one of the arrays above, not a copy. It is empty for the M/S splitter, whose
        // parameters besides "On" come from its lanes.
        std::span<const Row> rows;
        // The number of non-null labels is the lane count, and the labels also produce the
        // parameter suffixes, so rewording one changes parameter names.
        std::array<const char*, 3> lanes; ///< splitter lane labels, unused ones null
    };

    constexpr juce::uint32 splitterColour = rgb (143, 163, 184);

    // clang-format off
    constexpr std::array<TypeRow, Fx::numTypes> types { {
        { FxType::distortion,         "Distortion",     "Dist",  rgb (255, 90, 60),   fxRegistryDistortion, {} },
        { FxType::filter,             "Filter",         "Flt",   rgb (79, 163, 255),  fxRegistryFilter,     {} },
        { FxType::eq,                 "EQ",             "Eq",    rgb (54, 214, 227),  eq,         {} },
        { FxType::chorus,             "Chorus",         "Chor",  rgb (56, 200, 255),  chorus,     {} },
        { FxType::flanger,            "Flanger",        "Flan",  rgb (255, 111, 181), flanger,    {} },
        { FxType::phaser,             "Phaser",         "Phas",  rgb (47, 224, 181),  phaser,     {} },
        { FxType::dimension,          "Dimension",      "Dim",   rgb (255, 207, 58),  fxRegistryDimension,  {} },
        { FxType::delay,              "Delay",          "Dly",   rgb (180, 123, 255), fxRegistryDelay,      {} },
        { FxType::reverb,             "Reverb",         "Rev",   rgb (126, 224, 107), fxRegistryReverb,     {} },
        { FxType::compressor,         "Compressor",     "Comp",  rgb (255, 167, 122), compressor, {} },
        { FxType::limiter,            "Limiter",        "Lim",   rgb (230, 230, 234), limiter,    {} },
        { FxType::bode,               "Bode",           "Bode",  rgb (255, 77, 109),  bode,       {} },
        { FxType::utility,            "Utility",        "Util",  rgb (184, 196, 214), utility,    {} },
        { FxType::splitterLowHigh,    "Splitter L/H",   "SpLH",  splitterColour,      splitterLowHigh,    { "LOW", "HIGH" } },
        { FxType::splitterLowMidHigh, "Splitter L/M/H", "SpLMH", splitterColour,      splitterLowMidHigh, { "LOW", "MID", "HIGH" } },
        { FxType::splitterMidSide,    "Splitter M/S",   "SpMS",  splitterColour,      {},                 { "MID", "SIDE" } },
        { FxType::convolve,           "Convolve",       "Conv",  rgb (155, 227, 90),  convolve,   {} },
    } };
    // clang-format on

    constexpr bool inTypeOrder()
    {
        for (size_t t = 0; t < types.size(); ++t)
            if (Fx::index (types[t].type) != (int) t)
                return false;

        return true;
    }

    // The type number is used as a position in this table and in the registry without a search,
    // and typeFromShortId returns a position as the type. A row in the wrong place would silently
    // swap effects, so it stops the build instead.
    static_assert (inTypeOrder(), "the registry lists the types in FxType order");

    // Indices into the distortion's mode choices; they have to move along if that list is
    // reordered.
    constexpr int xShaperMode = 12;
    constexpr int xShaperAsymMode = 13;

    //==========================================================================
    Fx::UnitParam toUnitParam (const Row& row)
    {
        Fx::UnitParam p;
        p.suffix = row.suffix;
        p.nameLabel = row.nameLabel;
        p.kind = row.kind;
        p.mapping = row.mapping;
        p.start = row.start;
        p.end = row.end;
        p.centre = row.centre;
        p.format = row.format;
        p.choices = row.choices;
        // A beat row's default of 1.0 means one beat, not index 1, so it is replaced by the index
        // noteDivisionIndex finds for that length.
        p.defaultValue = row.defaultIsBeats ? (float) noteDivisionIndex (row.defaultValue) : row.defaultValue;
        // The label text decides this flag: a parameter counts as legacy when its label contains
        // "(old)", so editing such a label changes more than the wording.
        p.legacy = p.nameLabel.contains ("(old)");
        return p;
    }

    /** A shown parameter and its place on the module. */
    struct Shown
    {
        int position;
        Fx::ParamInfo info;
    };

    /** Adds a lane's level and bypass: "LOW" gives "LowGain" ("Low Level", shown as "Low")
        and "LowByp" ("LOW Bypass", shown as "Low Bypass"). */
    void addLane (Fx::TypeInfo& info, std::vector<Shown>& shown, const juce::String& label)
    {
        const auto word = label.substring (0, 1) + label.substring (1).toLowerCase();
        // Rows use the positions from 0 up without gaps, so the number shown so far is the first
        // free one. The M/S splitter has no rows: "MID" takes 0 and 1, "SIDE" takes 2 and 3.
        const auto position = (int) shown.size();

        Fx::UnitParam gain;
        gain.suffix = word + "Gain";
        gain.nameLabel = word + " Level";
        gain.kind = ParamKind::continuous;
        gain.start = -24.0f;
        gain.end = 12.0f;
        gain.format = Fx::decibelFormat;

        Fx::UnitParam bypass;
        bypass.suffix = word + "Byp";
        bypass.nameLabel = label + " Bypass";
        bypass.kind = ParamKind::toggle;

        // These three lists grow together, so one lane index fits all of them.
        info.laneNames.add (label);
        info.laneGainIds.add (gain.suffix);
        info.laneBypassIds.add (bypass.suffix);
        shown.push_back ({ position, { ParamKind::continuous, gain.suffix, word } });
        shown.push_back ({ position + 1, { ParamKind::toggle, bypass.suffix, word + " Bypass" } });
        // The moves come last because the ids and module entries above still read the suffixes.
        info.unitParams.push_back (std::move (gain));
        info.unitParams.push_back (std::move (bypass));
    }

    Fx::TypeInfo makeTypeInfo (const TypeRow& type)
    {
        Fx::TypeInfo info;
        info.name = type.name;
        info.shortId = type.shortId;
        info.colour = type.colour;

        // The switch is added before any row, which makes it the first parameter of each type. The
        // M/S splitter ends up with five: On, MidGain, MidByp, SideGain and SideByp.
        Fx::UnitParam on;
        on.suffix = Fx::onSuffix;
        on.nameLabel = "On";
        info.unitParams.push_back (std::move (on));

        std::vector<Shown> shown;

        for (const auto& row : type.rows)
        {
            info.unitParams.push_back (toUnitParam (row));

            if (row.shownAt >= 0)
                shown.push_back ({ row.shownAt, { row.kind, row.suffix, row.caption } });
        }

        // Lanes must follow the rows, because addLane derives its positions from how many entries
        // are already shown. Types without lanes have only null labels and add nothing.
        for (const auto* lane : type.lanes)
            if (lane != nullptr)
                addLane (info, shown, lane);

        // Only the module list is sorted; unitParams keeps the host order. Rows at positions 2,
        // hidden, 0 and 1 appear on the module as third, fourth, first.
        std::stable_sort (shown.begin(), shown.end(),
                          [] (const Shown& a, const Shown& b) { return a.position < b.position; });

        for (auto& s : shown)
        {
            // Positions 0, 1, 3 would stop here in a debug build, with 3 meeting a size of 2. In a
            // release build the check is gone and the list simply closes the gap.
            jassert (s.position == (int) info.params.size()); // module positions must run 0, 1, 2, ...
            info.params.push_back (std::move (s.info));
        }

        return info;
    }

    std::array<Fx::TypeInfo, Fx::numTypes> makeRegistry()
    {
        std::array<Fx::TypeInfo, Fx::numTypes> result;

        for (size_t t = 0; t < types.size(); ++t)
            result[t] = makeTypeInfo (types[t]);

        return result;
    }

    /** The lane suffix list a lookup reads from: a two-lane splitter's own, else the
        three-band splitter's "Low", "Mid", "High" vocabulary. */
    juce::String laneSuffix (int type, int lane, juce::StringArray Fx::TypeInfo::*lists)
    {
        // Covers L/H and M/S. Lane 0 gives the first suffix and any other number the second, so
        // for gains lane 1 is "HighGain" on L/H and "SideGain" on M/S. A lane count of 2 also
        // proves the type is a valid index.
        if (Fx::laneCount (type) == 2)
            return (Fx::registry()[(size_t) type].*lists)[lane == 0 ? 0 : 1];

        // Reached by the three-band splitter and by types that are no splitter at all, which
        // therefore still get a suffix. The lane is clamped: -1 reads the low band and 5 the high
        // band.
        const auto& threeBands = Fx::registry()[(size_t) Fx::index (FxType::splitterLowMidHigh)].*lists;
        return threeBands[juce::jlimit (0, threeBands.size() - 1, lane)];
    }
}

//==============================================================================
const std::array<Fx::TypeInfo, Fx::numTypes>& Fx::registry()
{
    // Built once, on the first call, which allocates. Nothing that makeRegistry runs may call
    // registry() itself, as re-entering a static that is still being initialised is undefined; the
    // builders read the constant table instead.
    static const auto table = makeRegistry();
    return table;
}

bool Fx::isSplitter (int type) noexcept
{
    // Relies on the three splitter types being neighbours, 13 to 15. Convolve follows at 16 and is
    // outside the range, as is -1 for an unknown type.
    return type >= index (FxType::splitterLowHigh) && type <= index (FxType::splitterMidSide);
}

int Fx::laneCount (int type) noexcept
{
    // Also the bounds check for the table access below, so any number may be passed in.
    if (! isSplitter (type))
        return 0;

    const auto& lanes = types[(size_t) type].lanes;
    return (int) std::count_if (lanes.begin(), lanes.end(), [] (const char* lane) { return lane != nullptr; });
}

juce::StringArray Fx::splitterLaneNames (int type)
{
    // Unlike the two id lookups below, this does not fall back to the three-band names: a type
    // that is no splitter gets an empty list.
    return isSplitter (type) ? registry()[(size_t) type].laneNames : juce::StringArray();
}

juce::String Fx::splitterLaneGainId (int type, int lane)
{
    // The member pointer selects the list, so gain and bypass ids follow the same lane rules.
    return laneSuffix (type, lane, &TypeInfo::laneGainIds);
}

juce::String Fx::splitterLaneBypassId (int type, int lane)
{
    return laneSuffix (type, lane, &TypeInfo::laneBypassIds);
}

int Fx::typeFromShortId (const juce::String& shortId)
{
    // The comparison is exact and case-sensitive: "Dist" gives 0, "dist" gives -1. Callers trim
    // the text beforehand.
    for (size_t t = 0; t < types.size(); ++t)
        if (shortId == types[t].shortId)
            return (int) t;

    return -1;
}

bool Fx::isXShaperMode (int mode) noexcept
{
    return mode == xShaperMode || mode == xShaperAsymMode;
}
