/*
 * Pins the id strings and display names built from indices. A parameter is found by its id string,
 * so a changed result here would detach stored values and automation from it.
 */
#include "params/ParamIds.h"

#include <gtest/gtest.h>

namespace paramIdsTest
{

TEST (ParamIds, FamilyBuilders)
{
    struct Case { juce::String built; const char* expected; };
    // Most families count from 1 in the id, so envId (14) gives env15, but labBranchId uses its
    // number as it is. Sources 3 and 4 are noise and ring, which pushes the third oscillator to
    // index 5.
    const Case cases[] = {
        { oscId (0, "Pos"), "osc1Pos" },
        { oscId (2, "Level"), "osc3Level" },
        { envId (14, "RB"), "env15RB" },
        { lfoId (2, "Bus2"), "lfo3Bus2" },
        { filterId (1, "Out"), "f2Out" },
        { sourceId (0, "Route"), "osc1Route" },
        { sourceId (3, "Send1"), "noiseSend1" },
        { sourceId (4, "Mute"), "ringMute" },
        { sourceId (5, "Env"), "osc3Env" },
        { kmapId (1, "Lo"), "kmapALo" },
        { kmapId (7, "Lo"), "kmapArpLo" },      // clamped to the last key map
        { kmapId (-2, "Hi"), "kmapSubHi" },
        { labBranchId (7, "Y"), "labBr7Y" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.built, c.expected);
}

TEST (ParamIds, DisplayNamesAndVersionHint)
{
    // The two lists are ordered differently: SUB is source 2 but key map 0, so an index of one
    // must not be used for the other.
    const char* sources[] = { "OSC A", "OSC B", "SUB", "NOISE", "RING", "OSC C" };
    const char* keyMaps[] = { "SUB", "OSC A", "OSC B", "OSC C", "NOISE", "ARP" };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (sourceDisplayName (i), sources[i]);
        EXPECT_EQ (kmapDisplayName (i), keyMaps[i]);
    }

    EXPECT_EQ (kmapDisplayName (9), "ARP");
    EXPECT_EQ (paramId ("osc1On").getVersionHint(), 1);
    EXPECT_EQ (ParamIds::directLevel.getParamID(), "directLevel");
    EXPECT_EQ (ParamIds::directLevel.getVersionHint(), 1);
}

} // namespace paramIdsTest
