#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/*  Rack presets as plain data, and the factory presets built in code.

    A value key is a slot text, a "." and a parameter suffix ("Eq:0.LowFreq"); the value is
    the parameter's plain value (Hz, dB, ms, amounts, choice indices). Keys do not name a
    rack: the same key sets "fxEqLowFreq" on the MAIN rack and "fb2EqLowFreq" on BUS 2.
*/

/** A rack preset's stored values, in file order: (value key, plain value). */
using FxPresetValues = std::vector<std::pair<juce::String, float>>;

/** One factory rack preset. */
struct FxRackPreset
{
    juce::String name;
    juce::String group;  ///< one of fxRackPresetGroups
    juce::String layout; ///< an effect layout text ("Eq:0;Comp:0;Lim:0")
    FxPresetValues values;
};

/** [any] The factory groups in menu order: "Mixing", "Multiband", "Creative", "Space". */
const juce::StringArray& fxRackPresetGroups();

/** [any] The 14 factory presets in menu order, built once on first use (thread-safe) and
    kept for the process's life. */
const std::vector<FxRackPreset>& factoryFxRackPresets();
