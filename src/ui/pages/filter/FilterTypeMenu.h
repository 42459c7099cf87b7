#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The filter type menu's groups and the VAR captions, as the filter panel and the FX rack
    editor's filter effect show them: thin views of the engine's `FilterTypes` catalogue. */

/** [any] The type indices of menu group `group` (clamped to 0..4) in menu order; built once. */
const std::vector<int>& filterTypeGroup (int group);

/** [any] "Normal", "Multi", "Flanges", "Misc", "PF Filters". */
const juce::StringArray& filterTypeGroupNames();

/** [any] The VAR knob caption of a type; "Fat" outside 0..118. */
const char* filterVarLabel (int type) noexcept;
