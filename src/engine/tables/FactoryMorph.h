#pragma once

#include <algorithm>

/** A k-segment morph of the factory recipes: which segment a position 0..1 falls in and
    how far into it. */
struct FactoryMorph
{
    FactoryMorph (float position, int segments) noexcept
    {
        const auto a = (float) segments * position;
        segment = std::min ((int) a, segments - 1);
        t = a - (float) segment;
    }

    template <typename Value>
    Value between (Value from, Value to) const noexcept { return from + (to - from) * (Value) t; }

    int segment;
    float t;
};
