/*
 * Pins the table of effect types that ids, names and racks are formed from. A type's position in
 * the registry is its number, so the expectations are written in that order and indexed by it.
 * Each type holds two lists, unitParams with the rows the host sees and params with the rows its
 * module shows, and one test ties the two together. The others check the lookup by short id, the
 * lanes of splitters and the drawn-curve modes, including numbers outside the valid range.
 */
#include "fx/FxRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace fxRegistryTest
{

namespace
{
    juce::String suffixesOf (const std::vector<Fx::ParamInfo>& params)
    {
        juce::StringArray ids;
        for (const auto& p : params)
            ids.add (p.id);
        // Joined in list order, so a comparison with this text also fixes the order of the rows.
        return ids.joinIntoString (" ");
    }
}

TEST (FxRegistry, ListsTheSeventeenTypesWithNamesShortIdsColoursAndModuleParameters)
{
    // The colour is given without its alpha byte; the check adds 0xff, as registry colours must be
    // opaque.
    struct Case { const char* name; const char* shortId; juce::uint32 rgb; const char* moduleParams; };

    // clang-format off
    const Case cases[Fx::numTypes] {
        { "Distortion",     "Dist",  0xff5a3c, "Mode FiltMode FiltType Freq Q KeyTrk Drive Mix" },
        { "Filter",         "Flt",   0x4fa3ff, "Type ACut ARes Drive Var Pan KeyTrk BOn BType BCut BRes Routing Mix" },
        { "EQ",             "Eq",    0x36d6e3, "LowType LowFreq LowQ LowGain MidFreq MidQ MidGain HighType HighFreq HighQ HighGain" },
        { "Chorus",         "Chor",  0x38c8ff, "Rate Bpm Beat Delay Delay2 Depth Feedback Filter FiltHP Mix" },
        { "Flanger",        "Flan",  0xff6fb5, "Rate Bpm Beat Depth Feedback Phase Mix" },
        { "Phaser",         "Phas",  0x2fe0b5, "Rate Bpm Beat Stages Depth Depth2 Freq Feedback Phase Mix" },
        { "Dimension",      "Dim",   0xffcf3a, "HypRate HypUnison HypDetune HypRetrig HypMix Size Width Mix" },
        { "Delay",          "Dly",   0xb47bff, "Mode Sync Div Time MulL DivR TimeR MulR Link Feedback Freq Q Spread Mod Drive Duck Mix" },
        { "Reverb",         "Rev",   0x7ee06b, "Type Shape Size PreDelay Decay Feedback ERSize Diffusion Diff2 Damp ModRate Mod LowCut HighCut Width Freeze Mix" },
        { "Compressor",     "Comp",  0xffa77a, "Mode Thresh Ratio Attack Release Makeup XLow Below XHigh GainH GainM GainL Mix" },
        { "Limiter",        "Lim",   0xe6e6ea, "Thresh Release" },
        { "Bode",           "Bode",  0xff4d6d, "Mono Retrig Shift Range Dir Spread Delay DlyBpm DlyBeat Feedback Balance Blur Mix" },
        { "Utility",        "Util",  0xb8c4d6, "InvL InvR LPF HPF MonoBass BassFreq Width Pan Gain Mix" },
        { "Splitter L/H",   "SpLH",  0x8fa3b8, "Freq LowGain LowByp HighGain HighByp" },
        { "Splitter L/M/H", "SpLMH", 0x8fa3b8, "Low High LowGain LowByp MidGain MidByp HighGain HighByp" },
        { "Splitter M/S",   "SpMS",  0x8fa3b8, "MidGain MidByp SideGain SideByp" },
        { "Convolve",       "Conv",  0x9be35a, "IR Size Tone Min PreDly PreBpm PreBeat Attack Decay Damp IrGain Mix" },
    };
    // clang-format on

    const auto& registry = Fx::registry();

    for (int t = 0; t < Fx::numTypes; ++t)
    {
        const auto& info = registry[(size_t) t];
        // The row number is the type number. Moving a type in the registry would therefore fail
        // here, and would also change the order of the host's parameters.
        const auto& c = cases[t];

        EXPECT_EQ (info.name, c.name) << "type " << t;
        EXPECT_EQ (info.shortId, c.shortId) << c.name;
        EXPECT_EQ (info.colour, 0xff000000u | c.rgb) << c.name;
        EXPECT_EQ (suffixesOf (info.params), c.moduleParams) << c.name;
    }
}

TEST (FxRegistry, ModuleCaptionsAndKindsFollowWhatTheModuleShows)
{
    struct Case { int type; const char* id; Fx::ParamKind kind; const char* label; };

    // Captions are shorter than the host's names, so "KeyTrk" is "Key Track" here but "Filter Key
    // Track" for the host. Beat sliders count as continuous although they step through a list,
    // while the delay's "Div" is a real choice.
    const Case cases[] {
        { 0, "FiltType", Fx::ParamKind::continuous, "LP-BP-HP" },
        { 0, "KeyTrk", Fx::ParamKind::toggle, "Key Track" },
        { 1, "BOn", Fx::ParamKind::toggle, "Filter B" },
        { 3, "Beat", Fx::ParamKind::continuous, "Rate" },
        { 5, "Stages", Fx::ParamKind::choice, "Poles" },
        { 6, "HypUnison", Fx::ParamKind::continuous, "Unison" },
        { 7, "Div", Fx::ParamKind::choice, "L" },
        { 7, "Mod", Fx::ParamKind::continuous, "Wow" },
        { 8, "Shape", Fx::ParamKind::choice, "Mode" },
        { 11, "DlyBeat", Fx::ParamKind::continuous, "Delay" },
        { 13, "LowGain", Fx::ParamKind::continuous, "Low" },
        { 14, "MidByp", Fx::ParamKind::toggle, "Mid Bypass" },
        { 15, "SideGain", Fx::ParamKind::continuous, "Side" },
        { 16, "PreBeat", Fx::ParamKind::continuous, "Pre-Dly" },
    };

    for (const auto& c : cases)
    {
        const auto& params = Fx::registry()[(size_t) c.type].params;
        const auto it = std::find_if (params.begin(), params.end(), [&] (const auto& p) { return p.id == c.id; });
        // Stops before the iterator is used, because the end iterator must not be dereferenced.
        ASSERT_NE (it, params.end()) << c.type << " " << c.id;
        EXPECT_EQ (it->kind, c.kind) << c.id;
        EXPECT_EQ (it->label, c.label) << c.id;
    }
}

TEST (FxRegistry, ModuleListsAreHostParametersWithoutOnOrLegacyRows)
{
    // Collected over all types, with the short id in front to keep equal suffixes of different
    // types apart.
    std::set<juce::String> legacy;

    for (const auto& info : Fx::registry())
    {
        // Starts empty for each type, because suffixes such as "Mix" recur between types and need
        // to be unique only within one.
        std::set<juce::String> hostSuffixes;
        int shownHostRows = 0;

        for (const auto& p : info.unitParams)
        {
            EXPECT_TRUE (hostSuffixes.insert (p.suffix).second) << info.name << " repeats " << p.suffix;
            // The flag and the "(old)" in the name must agree both ways, so neither can be changed
            // alone.
            EXPECT_EQ (p.legacy, p.nameLabel.contains ("(old)")) << p.nameLabel;

            if (p.legacy)
                legacy.insert (info.shortId + p.suffix);
            else if (p.suffix != "On")
                ++shownHostRows;
        }

        EXPECT_EQ (info.unitParams.front().suffix, "On") << info.name;
        // Distortion has 10 host rows; without "On" and the old "Tone" 8 remain, as many as its
        // module shows. The lookups below then check that each shown row has its host row.
        EXPECT_EQ ((int) info.params.size(), shownHostRows) << info.name;

        for (const auto& p : info.params)
        {
            EXPECT_NE (p.id, "On") << info.name;
            EXPECT_FALSE (p.label.contains ("(old)")) << info.name;

            const auto host = std::find_if (info.unitParams.begin(), info.unitParams.end(),
                                            [&] (const auto& u) { return u.suffix == p.id; });
            // The iterator is used right below, so a missing host row has to end the test here.
            ASSERT_NE (host, info.unitParams.end()) << info.name << " shows " << p.id;
            EXPECT_EQ (host->kind, p.kind) << info.name << " " << p.id;
            EXPECT_FALSE (host->legacy) << info.name << " " << p.id;
        }
    }

    // The exact set, so a row newly marked as old fails here until it is listed.
    EXPECT_EQ (legacy, (std::set<juce::String> { "DistTone", "FltAType", "DlyOffset", "DlyLowCut", "DlyHighCut" }));
}

TEST (FxRegistry, UnitSizesCountTheOnSwitch)
{
    // Old rows count as well, which is why Distortion has 10 and not 9. The sum is 190, the size
    // of one rack's first instance, so a change here also moves the parameter offsets that other
    // tests expect.
    const int expected[Fx::numTypes] { 10, 15, 12, 11, 8, 11, 9, 21, 18, 14, 3, 14, 11, 6, 9, 5, 13 };

    for (int t = 0; t < Fx::numTypes; ++t)
        EXPECT_EQ ((int) Fx::registry()[(size_t) t].unitParams.size(), expected[t]) << Fx::registry()[(size_t) t].name;
}

TEST (FxRegistry, ShortIdLookupIsExactAndCaseSensitive)
{
    struct Case { const char* text; int type; };

    // There is no trimming and no match on a part of the text, so a caller with padded text has to
    // trim it first. -1 stands for no match.
    const Case cases[] {
        { "Dist", 0 }, { "Dly", 7 }, { "Conv", 16 }, { "SpLH", 13 }, { "SpLMH", 14 }, { "SpMS", 15 },
        { "dly", -1 }, { " Dly", -1 }, { "Dly ", -1 }, { "SpL", -1 }, { "DlyMix", -1 }, { "", -1 }, { "DIST", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Fx::typeFromShortId (c.text), c.type) << "\"" << c.text << "\"";

    // Looking up every type's own short id also shows that no two types share one; otherwise one
    // of them would come back with the other's number.
    for (int t = 0; t < Fx::numTypes; ++t)
        EXPECT_EQ (Fx::typeFromShortId (Fx::registry()[(size_t) t].shortId), t);
}

TEST (FxRegistry, SplitterLanesAndTheirSuffixes)
{
    struct Case { int type; int laneCount; const char* names; };

    // Ordinary types and numbers outside the registry both give 0 lanes and no names, so callers
    // may ask without checking the type first.
    const Case lanes[] {
        { 13, 2, "LOW HIGH" }, { 14, 3, "LOW MID HIGH" }, { 15, 2, "MID SIDE" },
        { 7, 0, "" }, { 12, 0, "" }, { 16, 0, "" }, { -1, 0, "" }, { 99, 0, "" },
    };

    for (const auto& c : lanes)
    {
        EXPECT_EQ (Fx::laneCount (c.type), c.laneCount) << c.type;
        EXPECT_EQ (Fx::splitterLaneNames (c.type).joinIntoString (" "), c.names) << c.type;
        EXPECT_EQ (Fx::isSplitter (c.type), c.laneCount > 0) << c.type;
    }

    struct Suffix { int type; int lane; const char* gain; const char* bypass; };

    // Lanes out of range still give a suffix. With two lanes, everything but lane 0 counts as the
    // second: type 13 with lane 5 or -1 gives "High". With three lanes the number goes to the
    // nearer end, so -3 gives "Low" and 7 gives "High". Types that are no splitters follow the
    // three-lane rule.
    const Suffix suffixes[] {
        { 13, 0, "LowGain", "LowByp" },   { 13, 1, "HighGain", "HighByp" }, { 13, 5, "HighGain", "HighByp" },
        { 13, -1, "HighGain", "HighByp" }, { 14, 0, "LowGain", "LowByp" },  { 14, 1, "MidGain", "MidByp" },
        { 14, 7, "HighGain", "HighByp" },  { 14, -3, "LowGain", "LowByp" }, { 15, 0, "MidGain", "MidByp" },
        { 15, 1, "SideGain", "SideByp" },  { 15, -1, "SideGain", "SideByp" }, { 7, -1, "LowGain", "LowByp" },
        { 7, 1, "MidGain", "MidByp" },     { -1, 9, "HighGain", "HighByp" },
    };

    for (const auto& c : suffixes)
    {
        EXPECT_EQ (Fx::splitterLaneGainId (c.type, c.lane), c.gain) << c.type << " lane " << c.lane;
        EXPECT_EQ (Fx::splitterLaneBypassId (c.type, c.lane), c.bypass) << c.type << " lane " << c.lane;
    }
}

TEST (FxRegistry, OnlyTheTwoXShaperModesUseTheDrawnCurves)
{
    // Modes run from 0 to 13, so the loop also tries one number beyond each end.
    for (int mode = -1; mode <= 14; ++mode)
        EXPECT_EQ (Fx::isXShaperMode (mode), mode == 12 || mode == 13) << mode;
}

} // namespace fxRegistryTest
