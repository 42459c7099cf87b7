#pragma once

#include <juce_core/juce_core.h>

/*  The shapes of the wavetable editor's brushes: what each brush writes across one grid cell,
    and the small picture its button shows. Single precision throughout. [any]
*/
namespace BrushShapes
{
    /** The number of tools: the pencil (0) and eleven cell brushes (1 … 11). */
    constexpr int count = 12;

    /** The tools' names, as their tooltips begin. */
    const char* name (int brush) noexcept;

    /** The value brush 1 … 11 writes at t (0 … 1 across the cell) for the snapped mouse
        value v, before clamping; r is the Noise brush's random number (0 … 1). */
    float cell (int brush, float t, float v, float r) noexcept;

    /** The button picture of tool 0 … 11 at o (0 … 1 across the picture), −1 … 1; r as above. */
    float picture (int brush, float o, float r) noexcept;

    /** smoothstep: t² · (3 − 2t). */
    inline float smooth (float t) noexcept { return t * t * (3.0f - 2.0f * t); }
}
