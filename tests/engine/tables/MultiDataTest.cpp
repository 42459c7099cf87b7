/*
 * Checks how a multisample picks the zone for a note and velocity. Each case fills a fresh
 * MultiData with zones and expects findZone to return the index of the cheapest one, or -1 when
 * there are none.
 */
#include "engine/tables/MultiData.h"

#include <gtest/gtest.h>

namespace multiDataTest
{

namespace
{
    MultiData::Zone zone (int lowKey, int highKey, int rootKey, int lowVel = 0, int highVel = 127)
    {
        MultiData::Zone z;
        z.lowKey = lowKey;
        z.highKey = highKey;
        z.rootKey = rootKey;
        z.lowVel = lowVel;
        z.highVel = highVel;
        return z;
    }
}

TEST (MultiData, FindZonePicksTheCheapestZone)
{
    struct Case
    {
        const char* name;
        std::vector<MultiData::Zone> zones;
        int note, velocity, expected;
    };

    // The cost is the distance from the note to the root key, plus 100 if the velocity is outside
    // the zone and 1000 if the key is. Note 80 against root 66 with both outside costs 14 + 100 +
    // 1000 = 1114. In the last case the fitting zone costs 120 for its distant root and the other
    // only 100 for its velocity, so the misfit wins.
    const Case cases[] = {
        { "no zones", {}, 60, 100, -1 },
        { "below the split", { zone (0, 59, 48), zone (60, 127, 72) }, 59, 100, 0 },
        { "above the split", { zone (0, 59, 48), zone (60, 127, 72) }, 60, 100, 1 },
        { "velocity outside still wins alone (cost 100)", { zone (60, 72, 66, 0, 63) }, 66, 100, 0 },
        { "key and velocity outside still win alone (cost 1114)", { zone (60, 72, 66, 0, 63) }, 80, 100, 0 },
        { "overlapping zones: the nearer root", { zone (0, 127, 40), zone (0, 127, 62) }, 60, 64, 1 },
        { "a tie goes to the earlier zone", { zone (0, 127, 58), zone (0, 127, 62) }, 60, 64, 0 },
        { "the velocity layer that holds the velocity", { zone (0, 127, 60, 0, 63), zone (0, 127, 60, 64, 127) }, 60, 64, 1 },
        { "a fitting zone loses to one with its root over 100 keys nearer", { zone (0, 127, 0), zone (0, 127, 120, 0, 10) }, 120, 64, 1 },
    };

    for (const auto& c : cases)
    {
        MultiData m;
        m.zones = c.zones;
        EXPECT_EQ (m.findZone (c.note, c.velocity), c.expected) << c.name;
    }
}

} // namespace multiDataTest
