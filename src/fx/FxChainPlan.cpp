/*
 * Turns a rack into a plan with bounded counts, keeping the order of its units and of their lane
 * entries.
 */
#include "fx/FxChainPlan.h"

#include <juce_core/juce_core.h>

FxChainPlan FxChainPlan::fromRack (const Fx::Rack& rack) noexcept
{
    FxChainPlan plan;

    for (const auto& unit : rack)
    {
        // A longer rack keeps its first maxUnits units; lanes are cut at maxLaneEntries in the
        // same way.
        if (plan.count >= maxUnits)
            break;

        auto& entry = plan.units[(size_t) plan.count++];
        entry.type = unit.slot.type;
        entry.instance = unit.slot.instance;

        for (size_t lane = 0; lane < unit.lanes.size(); ++lane)
        {
            const auto size = juce::jmin ((int) unit.lanes[lane].size(), maxLaneEntries);
            entry.laneCount[lane] = size;
            std::copy_n (unit.lanes[lane].begin(), size, entry.lanes[lane].begin());
        }
    }

    return plan;
}
