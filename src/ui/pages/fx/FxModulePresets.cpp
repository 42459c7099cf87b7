/*
 * Holds the factory settings of the reverb and delay modules and tells which reverb algorithm uses
 * which knob. Each preset is written as one row of twelve numbers, and two small builders turn a
 * row into named parameter values by position. The finished tables are function-local statics, so
 * callers get references to lists that are built once and then only read. The knob lookup is
 * separate from the presets: it tests a suffix against a fixed set for the chosen algorithm.
 */
#include "ui/pages/fx/FxModulePresets.h"

#include "fx/FxType.h"

#include <array>
#include <map>

namespace
{
    FxModulePreset reverbPreset (const char* name, std::array<float, 12> v)
    {
        // Value i belongs to suffix i, so this list, the array length and the table's columns must
        // keep the same order. A row with fewer than twelve numbers still compiles and fills the
        // missing ones with 0.
        static constexpr const char* suffixes[] { "Type", "Size", "Decay", "PreDelay", "Diffusion", "Damp",
                                                  "Mod", "LowCut", "HighCut", "Width", "Mix", "Freeze" };
        FxModulePreset p { name, {} };
        for (size_t i = 0; i < v.size(); ++i)
            p.values.emplace_back (suffixes[i], v[i]);
        return p;
    }

    /** The third column is a division index for synced presets, a time in ms otherwise. */
    FxModulePreset delayPreset (const char* name, std::array<float, 12> v)
    {
        // Column 1 decides which parameter column 2 feeds. "Quarter Echo" has sync 1, so its 5
        // goes to "Div"; "Slapback" has sync 0, so its 95 goes to "Time". The other of the two is
        // not named in the preset.
        const auto synced = v[1] > 0.5f;
        const char* suffixes[] { "Mode", "Sync", synced ? "Div" : "Time", "Offset", "Feedback", "Spread",
                                 "LowCut", "HighCut", "Mod", "Drive", "Duck", "Mix" };
        FxModulePreset p { name, {} };
        for (size_t i = 0; i < v.size(); ++i)
            p.values.emplace_back (suffixes[i], v[i]);
        return p;
    }
}

const std::vector<FxModulePreset>& fxTypePresets (int type)
{
    // clang-format off
    static const std::vector<FxModulePreset> reverb {
        //                                 Type  Size  Decay PreDly Diff  Damp  Mod   LoCut HiCut    Width Mix   Freeze
        reverbPreset ("Small Room",     { 0,    0.25f, 0.6f, 2,    0.7f,  0.5f,  0.2f,  120, 8000,  0.8f, 0.2f,  0 }),
        reverbPreset ("Medium Room",    { 0,    0.5f,  1.1f, 6,    0.75f, 0.45f, 0.25f, 100, 9000,  0.9f, 0.22f, 0 }),
        reverbPreset ("Bright Plate",   { 2,    0.55f, 1.8f, 0,    0.9f,  0.15f, 0.3f,  180, 14000, 1,    0.25f, 0 }),
        reverbPreset ("Vocal Plate",    { 2,    0.6f,  2.4f, 25,   0.85f, 0.3f,  0.35f, 250, 10000, 1,    0.22f, 0 }),
        reverbPreset ("Vintage Spring", { 4,    0.4f,  1.6f, 0,    0.5f,  0.4f,  0.1f,  300, 5000,  0.6f, 0.3f,  0 }),
        reverbPreset ("Surf Spring",    { 4,    0.65f, 2.8f, 0,    0.45f, 0.3f,  0.15f, 250, 6000,  0.7f, 0.4f,  0 }),
        reverbPreset ("Chamber",        { 3,    0.5f,  1.5f, 12,   0.8f,  0.4f,  0.25f, 120, 9000,  0.9f, 0.25f, 0 }),
        reverbPreset ("Concert Hall",   { 1,    0.75f, 3.2f, 20,   0.8f,  0.45f, 0.3f,  90,  8000,  1,    0.28f, 0 }),
        reverbPreset ("Cathedral",      { 5,    0.9f,  7.5f, 40,   0.85f, 0.5f,  0.4f,  80,  7000,  1,    0.32f, 0 }),
        reverbPreset ("Ambient Wash",   { 1,    1,     12,   60,   0.95f, 0.35f, 0.7f,  200, 9000,  1,    0.45f, 0 }),
    };

    static const std::vector<FxModulePreset> delay {
        //                                  Mode Sync Div/ms Offset Feedb Spread LoCut HiCut  Mod    Drive Duck  Mix
        delayPreset ("Quarter Echo",     { 0,   1,   5,     0,     0.35f, 0.6f, 100,  9000, 0,     0,    0,    0.25f }),
        delayPreset ("Dotted Ping-Pong", { 1,   1,   13,    0,     0.45f, 1,    150,  7000, 0.1f,  0,    0.2f, 0.3f }),
        delayPreset ("Slapback",         { 2,   0,   95,    0,     0.1f,  0,    120,  6000, 0.05f, 0.2f, 0,    0.3f }),
        delayPreset ("Wide Stereo",      { 0,   1,   6,     0.25f, 0.4f,  1,    200,  9000, 0.15f, 0,    0,    0.28f }),
        delayPreset ("Tape Echo",        { 2,   1,   13,    0,     0.55f, 0.3f, 150,  4000, 0.45f, 0.4f, 0,    0.3f }),
        delayPreset ("Dub",              { 1,   1,   5,     0,     0.75f, 0.9f, 300,  2500, 0.3f,  0.5f, 0,    0.35f }),
        delayPreset ("Ducked Vocal",     { 1,   1,   6,     0,     0.4f,  0.8f, 250,  7000, 0.05f, 0,    0.8f, 0.35f }),
        delayPreset ("Ambient Long",     { 1,   1,   3,     0.1f,  0.8f,  1,    300,  5000, 0.35f, 0.1f, 0.3f, 0.35f }),
    };
    // clang-format on

    static const std::vector<FxModulePreset> none;
    // The lists are static, so the returned reference stays valid after the call. A type without
    // presets gets the shared empty list, which callers can loop over without a null test.
    return type == Fx::index (FxType::reverb) ? reverb : type == Fx::index (FxType::delay) ? delay : none;
}

bool reverbParamsForType (int type, const juce::String& suffix)
{
    static const std::map<int, juce::StringArray> sets {
        { 0, { "Size", "PreDelay", "Decay", "Diffusion", "Damp", "Width" } },
        { 1, { "Size", "PreDelay", "Decay", "ModRate", "Mod", "Damp" } },
        { 2, { "Size", "PreDelay", "Decay", "Damp", "Width" } },
        { 3, { "Size", "PreDelay", "Decay", "Diffusion", "Damp", "Width" } },
        { 4, { "Size", "Decay", "Damp", "Width" } },
        { 5, { "Size", "PreDelay", "Decay", "Diffusion", "Damp", "Mod" } },
        { 6, { "Size", "PreDelay", "ERSize", "Decay", "Damp", "Diffusion", "Diff2", "ModRate", "Mod" } },
        { 7, { "Size", "PreDelay", "Feedback", "Diffusion", "Shape", "ModRate", "Mod" } },
        { 8, { "Size", "PreDelay", "Feedback", "ModRate", "Mod" } },
    };
    // The clamp keeps at() from throwing: type 12 reads set 8 and -1 reads set 0. The match is on
    // the whole string with case respected, so "Mod" does not match "ModRate" or "mod". Suffixes
    // found in no set, such as "Mix" or "Freeze", give false for each type.
    return sets.at (juce::jlimit (0, 8, type)).contains (suffix, false);
}
