#pragma once

#include "engine/tables/WarpParams.h"

/** The two warp slots of an oscillator for one output sample, as the sample-based players
    receive them: the parameters made from the smoothed amounts, the amounts themselves (for
    per-voice spreads and depths) and the slots' source values. */
struct SlotWarps
{
    WarpParams params1, params2;
    float amount1 = 0.0f, amount2 = 0.0f;
    float source1 = 0.0f, source2 = 0.0f;
};
