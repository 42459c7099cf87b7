#pragma once

#include <array>
#include <vector>

namespace Fx
{
    /** One effect in a rack: its type (0..16, registry order, -1 for none) and instance
        number (0..2; the band splitters 13..15 exist as instance 0 only). */
    struct Slot
    {
        int type = -1;
        int instance = 0;

        bool operator== (const Slot&) const = default;
    };
}

/** One top-level entry of a rack: an effect and, for the band splitters, its lanes.
    Only the first laneCount (type) lanes of a splitter are used; the lanes of every other
    unit stay empty. Plain value data, edited on the message thread only. */
struct FxUnit
{
    Fx::Slot slot;
    std::array<std::vector<Fx::Slot>, 3> lanes;

    bool operator== (const FxUnit&) const = default;
};

namespace Fx
{
    /** A rack: its units in processing order. */
    using Rack = std::vector<FxUnit>;
}
