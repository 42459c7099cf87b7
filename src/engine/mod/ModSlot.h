#pragma once

#include "engine/mod/ShapePoint.h"

namespace Mod
{
    /** One row of the modulation matrix: a source scaled by a depth and an optional
        auxiliary source, driving one modulation destination. Plain data, copied to the
        audio thread as a whole. */
    struct Slot
    {
        int source = 0;       ///< modulation source index, 0..83
        int dest = -1;        ///< index into the processor's modulation destinations
        float amount = 0.5f;  ///< depth applied to the shaped source value
        bool bipolar = false; ///< source mapped from 0..1 to -1..1 before the depth
        bool bypass = false;
        float curve = 0.0f;   ///< bend of the source value, -1..1
        int aux = -1;         ///< auxiliary source scaling the slot, -1 = none
        bool auxInv = false;
        float auxCurve = 0.0f;
        float output = 1.0f;  ///< output level of the slot, 0..1
    };

    /** The most slots the matrix holds. */
    inline constexpr int maxSlots = 32;
}
