#pragma once

#include <array>
#include <vector>

namespace Fx
{
    /** One effect in a rack: its type (0..16, registry order) and instance number (0..2). */
    struct Slot
    {
        int type = -1;
        int instance = 0;

        bool operator== (const Slot&) const = default;
    };
}

/** One top-level entry of a rack: an effect and, for the band splitters, its lanes. */
struct FxUnit
{
    Fx::Slot slot;
    std::array<std::vector<Fx::Slot>, 3> lanes;
};
