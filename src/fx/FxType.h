#pragma once

/*  The seventeen effect types, in registry order.

    A rack slot stores its type as a plain int (-1 for none) because layout texts, presets and
    the chain plan carry it as a number; code that means one particular type names it here and
    compares through Fx::index. The numbers are part of saved racks and parameter ids: never
    reorder or insert.
*/
enum class FxType : int
{
    distortion,
    filter,
    eq,
    chorus,
    flanger,
    phaser,
    dimension,
    delay,
    reverb,
    compressor,
    limiter,
    bode,
    utility,
    splitterLowHigh,
    splitterLowMidHigh,
    splitterMidSide,
    convolve
};

namespace Fx
{
    /** The number of effect types. */
    inline constexpr int numTypes = 17;

    /** A type's number, as slots, layouts and the registry's index use it. [any] */
    constexpr int index (FxType type) noexcept { return static_cast<int> (type); }
}
