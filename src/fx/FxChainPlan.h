#pragma once

#include "fx/FxUnit.h"

#include <array>

/** A rack compiled into fixed-size plain data for the audio thread.

    The message thread builds one from a rack with fromRack() on every rack edit and hands
    it over by copying it whole; the bus engine walks the first `count` units once per
    block. There are no pointers and nothing to allocate, so a copy is all a hand-over needs.
    Splitter units carry their bands in the lanes; every other unit has lane counts of 0.
*/
struct FxChainPlan
{
    static constexpr int maxUnits = 24;
    static constexpr int maxLaneEntries = 12;

    /** One top-level unit; type -1 marks an empty position. */
    struct Unit
    {
        int type = -1;
        int instance = 0;
        std::array<int, 3> laneCount {};
        std::array<std::array<Fx::Slot, maxLaneEntries>, 3> lanes {};
    };

    int count = 0;
    std::array<Unit, maxUnits> units {};

    /** [message] The plan of a rack: its first 24 units in order, with the first 12
        entries of each of their lanes. */
    static FxChainPlan fromRack (const Fx::Rack& rack) noexcept;
};
