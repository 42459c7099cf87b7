/*
 * Checks how a rack of effect units is turned into a plan of fixed capacity. A default plan and
 * the plan of an empty rack both count zero units. A rack parsed from text has to keep its order,
 * instances and lane positions, and an oversized rack is cut down to what the plan can hold.
 */
#include "fx/FxChainPlan.h"
#include "fx/FxRackLayout.h"

#include <gtest/gtest.h>

namespace fxChainPlanTest
{

TEST (FxChainPlan, StartsEmpty)
{
    const FxChainPlan plan;
    EXPECT_EQ (plan.count, 0);
    for (const auto& unit : plan.units)
    {
        EXPECT_EQ (unit.type, -1);
        EXPECT_EQ (unit.instance, 0);
        for (int lane = 0; lane < 3; ++lane)
        {
            EXPECT_EQ (unit.laneCount[(size_t) lane], 0);
            for (const auto& entry : unit.lanes[(size_t) lane])
                EXPECT_EQ (entry, Fx::Slot {});
        }
    }

    EXPECT_EQ (FxChainPlan::fromRack ({}).count, 0);
}

TEST (FxChainPlan, CopiesUnitsAndLanesUpToItsCapacity)
{
    // Nothing stands between the two bars, which makes an empty middle lane. The splitter's lane
    // counts are therefore 2, 0, 1, and Rev stays in lane 2.
    const auto plan = FxChainPlan::fromRack (Fx::rackFromString ("Dist:1;SpLMH:0{Chor:0,Flan:2||Rev:1};Dly:2"));

    ASSERT_EQ (plan.count, 3);
    EXPECT_EQ (plan.units[0].type, 0);
    EXPECT_EQ (plan.units[0].instance, 1);
    EXPECT_EQ (plan.units[0].laneCount, (std::array<int, 3> {}));

    const auto& split = plan.units[1];
    EXPECT_EQ (split.type, 14);
    EXPECT_EQ (split.laneCount, (std::array<int, 3> { 2, 0, 1 }));
    EXPECT_EQ (split.lanes[0][1], (Fx::Slot { 4, 2 }));
    EXPECT_EQ (split.lanes[0][2], Fx::Slot {});
    EXPECT_EQ (split.lanes[2][0], (Fx::Slot { 8, 1 }));
    EXPECT_EQ (plan.units[3].type, -1);

    // A rack edited by hand may exceed what the reader allows; the plan keeps what fits.
    Fx::Rack big (30, FxUnit { { 3, 0 }, {} });
    // Of 30 units 24 remain; 15 lane entries are cut to 12, while the lane of exactly 12 stays
    // whole.
    big[0] = { { 13, 0 }, {} };
    big[0].lanes[0].assign (15, { 4, 1 });
    big[0].lanes[1].assign (12, { 5, 1 });
    const auto full = FxChainPlan::fromRack (big);
    EXPECT_EQ (full.count, 24);
    EXPECT_EQ (full.units[0].laneCount, (std::array<int, 3> { 12, 12, 0 }));
    EXPECT_EQ (full.units[23].type, 3);
}

} // namespace fxChainPlanTest
