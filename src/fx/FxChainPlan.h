#pragma once

#include <array>

/** A rack compiled into fixed-size plain data for the audio thread. */
struct FxChainPlan
{
    static constexpr int maxUnits = 24;
    static constexpr int maxLaneEntries = 12;

    struct Entry
    {
        int type = -1;
        int instance = -1;
    };

    struct Unit
    {
        int type = -1;
        int instance = -1;
        std::array<int, 3> laneCounts {};
        std::array<std::array<Entry, maxLaneEntries>, 3> lanes {};
    };

    int unitCount = 0;
    std::array<Unit, maxUnits> units {};
};
