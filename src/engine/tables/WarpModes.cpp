/*
 * Builds the catalogue of warp modes at compile time and answers queries about it. buildTable()
 * appends the rows block by block, and a row's position is its mode number, so the order of the
 * blocks defines the numbering. The static_asserts tie that order to the WarpMode constants, and
 * the functions at the end only read the finished table.
 */
#include "engine/tables/WarpModes.h"

#include <juce_core/juce_core.h>

namespace
{
using Table = std::array<WarpModeInfo, WarpMode::count>;

// The part of a row that differs between the plain modes; buildTable() supplies the number and the
// source.
struct Plain
{
    const char* name;
    WarpStage stage;
    bool shaper;
};

constexpr WarpStage P = WarpStage::phase;
constexpr WarpStage W = WarpStage::wave;

// Modes 0..38 in order; 12..14 are rewritten below as source modes.
constexpr Plain plainModes[] = {
    { "Off", WarpStage::none, false }, { "Sync", P, false },
    { "Sync Window", WarpStage::phaseAndWave, false }, { "Bend +", P, false },
    { "Bend -", P, false }, { "Bend +/-", P, false }, { "PWM", P, false },
    { "Asym +", P, false }, { "Asym -", P, false }, { "Flip", W, false },
    { "Mirror", P, false }, { "Quantize", P, false }, { "PD", P, false },
    { "AM", W, false }, { "RM", W, false }, { "Soft Clip", W, true }, { "Rectify", W, false },
    { "Sine Fold", W, true }, { "Downsample", W, false }, { "Bitcrush", W, false },
    { "LPF", W, false }, { "HPF", W, false }, { "Asym +/-", P, false },
    { "Remap 1", P, false }, { "Remap 2", P, false }, { "Remap 3", P, false },
    { "Remap 4", P, false }, { "Odd/Even", WarpStage::render, false },
    { "Tube", W, true }, { "Hard Clip", W, true }, { "Diode 1", W, true },
    { "Diode 2", W, true }, { "Linear Fold", W, true }, { "Zero-Square", W, true },
    { "Asym", W, true }, { "Sine Shaper", W, true }, { "Stomp Box", W, true },
    { "Tape Sat.", W, true }, { "Soft Sat.", W, true }
};

// Appended in this order from WarpMode::spectralFirst on, so a new name in the middle renumbers
// all modes after it.
constexpr const char* spectralModes[] = {
    "Detune +/-", "Smear", "Spread +/-", "Harmonics", "Subharm", "Gate", "Robotize", "Shift",
    "Mirror", "Peak Follow", "Peak Oct +12", "Peak Oct -12", "Peak Hmx +12", "Peak Hmx -12",
    "Harm Sweep", "Shepard", "Shepard W", "Comb", "Pitch Blend", "Pitch Shift", "Phase Twist",
    "Formant"
};

constexpr Table buildTable()
{
    Table t {};
    int mode = 0;

    // Numbers each row by its position. One row too many would index past the array, which stops
    // constant evaluation and so the build.
    const auto add = [&] (const char* name, int source, WarpStage stage, bool shaper)
    {
        t[(size_t) mode] = { mode, name, source, nullptr, stage, shaper };
        ++mode;
    };

    // Must run before the source changes below, because add() writes whole rows and would reset
    // them to -1.
    for (const auto& p : plainModes)
        add (p.name, -1, p.stage, p.shaper);

    // The "other oscillator" modes act on source 0; only the generic list keeps the old text.
    t[WarpMode::pdOtherOsc].source = 0;
    t[WarpMode::pdOtherOsc].genericName = "PD (other osc)";
    t[WarpMode::amOtherOsc].source = 0;
    t[WarpMode::amOtherOsc].genericName = "AM (other osc)";
    t[WarpMode::rmOtherOsc].source = 0;
    t[WarpMode::rmOtherOsc].genericName = "RM (other osc)";

    // k is the position in warpSourceNames(): 0 and 1 are the other oscillators, 2 to 5 Noise, Sub
    // and the two filters. Only PD has a seventh row, for "Self" at 6.
    for (int k = 0; k < 6; ++k) add ("FM", k, WarpStage::render, false);
    for (int k = 0; k < 7; ++k) add ("PD", k, P, false);
    for (int k = 0; k < 6; ++k) add ("AM", k, W, false);
    for (int k = 0; k < 6; ++k) add ("RM", k, W, false);
    add ("Mirror INV", -1, WarpStage::phaseAndWave, false);

    for (const auto* name : spectralModes)
        add (name, -1, WarpStage::spectral, false);

    for (int k = 0; k < 6; ++k) add ("Mask", k, WarpStage::renderAndSpectral, false);
    for (int k = 0; k < 6; ++k) add ("Voc", k, WarpStage::renderAndSpectral, false);

    return t;
}

constexpr Table warpModesTable = buildTable();

// A missing row would leave the last entry zeroed, with mode 0, and fail here. The checks below
// pin single rows of the later blocks.
static_assert (warpModesTable[WarpMode::count - 1].mode == WarpMode::count - 1, "every mode has a row");
static_assert (warpModesTable[WarpMode::fmFirst].stage == WarpStage::render);
static_assert (warpModesTable[WarpMode::pdFirst + 6].source == 6);
static_assert (warpModesTable[WarpMode::mirrorInv].stage == WarpStage::phaseAndWave);
static_assert (warpModesTable[WarpMode::spectralFirst].stage == WarpStage::spectral);
static_assert (warpModesTable[WarpMode::maskFirst].source == 0 && warpModesTable[WarpMode::vocFirst + 5].source == 5);
} // namespace

namespace WarpModes
{
const std::array<WarpModeInfo, WarpMode::count>& catalogue() noexcept
{
    return warpModesTable;
}

const WarpModeInfo& info (int mode) noexcept
{
    // Clamps, so the reference is valid for any int: negative modes give "Off", too large ones the
    // last row.
    return warpModesTable[(size_t) juce::jlimit (0, WarpMode::count - 1, mode)];
}

bool isShaper (int mode) noexcept
{
    // Out of range means false here, not the clamped row. Each row marked as a shaper has the wave
    // stage, so shapesWave() holds for it too.
    return mode >= 0 && mode < WarpMode::count && warpModesTable[(size_t) mode].shaper;
}

bool bendsPhase (int mode) noexcept
{
    if (mode < 0 || mode >= WarpMode::count)
        return false;

    const auto stage = warpModesTable[(size_t) mode].stage;
    // Modes of stage phaseAndWave, such as "Sync Window", satisfy both this and shapesWave();
    // render and spectral stages satisfy neither.
    return stage == WarpStage::phase || stage == WarpStage::phaseAndWave;
}

bool shapesWave (int mode) noexcept
{
    if (mode < 0 || mode >= WarpMode::count)
        return false;

    const auto stage = warpModesTable[(size_t) mode].stage;
    return stage == WarpStage::wave || stage == WarpStage::phaseAndWave;
}
} // namespace WarpModes
