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

/** The slots' warps for one sample: parameters made from the modes and smoothed amounts. */
inline SlotWarps makeSlotWarps (int mode1, int mode2, float amount1, float amount2,
                                float source1, float source2, bool classic) noexcept
{
    SlotWarps warps;
    warps.params1 = makeWarpParams (mode1, amount1, classic);
    warps.params2 = makeWarpParams (mode2, amount2, classic);
    warps.amount1 = amount1;
    warps.amount2 = amount2;
    warps.source1 = source1;
    warps.source2 = source2;
    return warps;
}
