/*
 * Checks the table of cached parameter pointers that the processor keeps for its effect units. For
 * each of three buses with three instances, the cached entries are compared with what the
 * parameter tree and the modulation matrix return for the same id, and the splitter lanes are
 * counted.
 */
#include "fx/FxParamId.h"
#include "plugin/FxParamRefs.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorInternals.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace fxParamRefsTest
{

TEST (FxParamRefs, EveryRackInstanceCachesItsOwnParameters)
{
    TavrinAudioProcessor p;

    for (int bus = 0; bus < 3; ++bus)
    {
        for (int instance = 0; instance < 3; ++instance)
        {
            // The table is flat, with three instances per bus: bus 2, instance 1 is entry 7.
            const auto& refs = ProcessorInternals::fxParamRefs (p)[(size_t) (bus * 3 + instance)];
            EXPECT_EQ (refs.instanceZero, instance == 0);

            for (int type = 0; type < Fx::numTypes; ++type)
            {
                // Splitters exist as instance 0 alone, so higher instances must hold a null switch
                // and no units.
                const auto skipped = Fx::isSplitter (type) && instance > 0;
                const auto onId = Fx::paramId (type, "On", bus, instance);
                EXPECT_EQ (refs.on[(size_t) type], skipped ? nullptr : p.apvts.getRawParameterValue (onId)) << onId;
                EXPECT_EQ (refs.units[(size_t) type].empty(), skipped) << onId;

                const auto& unitParams = Fx::registry()[(size_t) type].unitParams;
                for (size_t i = 0; ! skipped && i < unitParams.size(); ++i)
                {
                    const auto id = Fx::paramId (type, unitParams[i].suffix, bus, instance);
                    // Checked first, because two null pointers would pass the comparison below.
                    ASSERT_NE (refs.get (type, (int) i).value, nullptr) << id;
                    EXPECT_EQ (refs.get (type, (int) i).value, p.apvts.getRawParameterValue (id)) << id;
                    EXPECT_EQ (refs.get (type, (int) i).modIndex, p.modMatrix().findDestination (id)) << id;
                }
            }

            for (int s = 0; s < 3; ++s)
            {
                // Instance 0 holds 2, 3 and 2 lanes for the three splitters, other instances none.
                const auto expectedLanes = instance == 0 ? (s == 1 ? 3u : 2u) : 0u;
                ASSERT_EQ (refs.lanes[(size_t) s].size(), expectedLanes);
                for (const auto& lane : refs.lanes[(size_t) s])
                {
                    EXPECT_NE (lane.gain.value, nullptr);
                    EXPECT_NE (lane.bypass, nullptr);
                    EXPECT_EQ (lane.bus, bus);
                }
            }
        }
    }
}

} // namespace fxParamRefsTest
