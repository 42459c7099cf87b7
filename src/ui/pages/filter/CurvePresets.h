#pragma once

#include "engine/mod/ShapePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  The ready-made curves of the two curve editors: 14 spectral filter curves (gain over
    log frequency, 0.5 = untouched) and 12 warp remap graphs (place in the cycle -> place
    read). Every list is normalised (sorted, ends pinned to x 0 and 1). [any] Allocate.
*/

/** x of a frequency on the spectral filter's axis: ln (hz / 20) / ln (1000), so 20 Hz is 0
    and 20 kHz is 1. Not clamped. */
float freqToPosition (float hz) noexcept;

/** "Flat", "Low Pass", ... "Air": the 14 spectral filter preset names, index = preset. */
juce::StringArray specFilterPresetNames();

/** Spectral filter preset n (0..13); any other n gives the flat curve. No preset boosts. */
std::vector<Mod::ShapePoint> specFilterPreset (int n);

/** "Straight (no change)", "S-Curve", ... "Random Steps": the 12 remap preset names. */
juce::StringArray remapPresetNames();

/** Warp remap preset n (0..11); any other n gives the straight line. "Random Steps" uses a
    fixed seed, so it is the same list every time. */
std::vector<Mod::ShapePoint> remapPreset (int n);
