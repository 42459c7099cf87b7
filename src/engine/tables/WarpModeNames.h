#pragma once

#include <juce_core/juce_core.h>

#include "engine/tables/WarpModes.h"

/*  Display names of the 99 warp modes and of the warp sources.

    An oscillator's warp modulation sources are the other two oscillators, then "Noise",
    "Sub", "Filter 1", "Filter 2" and "Self" (the last only for phase distortion). The
    generic form, built for no particular oscillator, names the other oscillators
    "Osc 1" and "Osc 2"; the parameter layout uses it, the oscillator page uses the form
    of its own oscillator.
*/

/** The number of warp modes, 0 ("Off") .. 98. */
constexpr int numWarpModes = WarpMode::count;

/** The 7 warp source names of oscillator `oscIndex` (0 = A, 1 = B, 2 = C); a negative
    index gives the generic names, an index above 2 counts as 2. [any] Allocates. */
juce::StringArray warpSourceNames (int oscIndex);

/** The 99 warp mode names for oscillator `oscIndex`, or the generic list for -1 (any
    negative index); an index above 2 counts as 2. [any] Allocates. */
juce::StringArray warpModeNames (int oscIndex);
