#pragma once

#include <cstdint>

namespace Mod
{
    /** A breakpoint of a drawn curve over the unit square: LFO shapes, curve editors and
        key curves are lists of these. Plain data.

        The three sources name one of the five shape-modulation inputs of the LFO playing
        the shape (1..5), or 0 for none.
    */
    struct ShapePoint
    {
        float x = 0.0f;            ///< position, 0..1
        float y = 0.0f;            ///< value, 0..1
        float curve = 0.0f;        ///< tension of the segment starting here, -1..1 (0 = straight)
        std::int32_t xSource = 0;  ///< input that moves x, 0..5
        std::int32_t ySource = 0;  ///< input added to y, 0..5
        bool loop = false;         ///< a looping LFO returns to this point's x after the end
        std::int32_t curveSource = 0; ///< input added to curve, 0..5
    };
}
