/*
 * Checks the display names of the warp modes for a given oscillator and the list of modulation
 * sources that goes with them. A negative oscillator gives the generic wording, while 0, 1 and 2
 * name the other two oscillators by letter.
 */
#include "engine/tables/WarpModeNames.h"

#include <gtest/gtest.h>

namespace warpModeNamesTest
{

TEST (WarpModeNames, GenericAndPerOscillatorEntries)
{
    struct Case { int osc; int mode; const char* name; };
    // The source modes follow the order of warpSourceNames(): for oscillator 1 the list starts A,
    // C, so mode 39 is the first FM source and 40 is "FM (C)". FM ends at 44 with Filter 2, while
    // PD goes one further, to 51, for Self. Oscillator 7 reads like 2.
    const Case cases[] = {
        { -1, 0, "Off" },            { -1, 12, "PD (other osc)" }, { -1, 13, "AM (other osc)" },
        { -1, 27, "Odd/Even" },      { -1, 38, "Soft Sat." },      { -1, 39, "FM (Osc 1)" },
        { -1, 44, "FM (Filter 2)" }, { -1, 45, "PD (Osc 1)" },     { -1, 51, "PD (Self)" },
        { -1, 52, "AM (Osc 1)" },    { -1, 63, "RM (Filter 2)" },  { -1, 64, "Mirror INV" },
        { -1, 65, "Detune +/-" },    { -1, 86, "Formant" },        { -1, 87, "Mask (Osc 1)" },
        { -1, 98, "Voc (Filter 2)" },
        { 0, 12, "PD (B)" },         { 0, 45, "PD (B)" },          { 0, 46, "PD (C)" },
        { 1, 13, "AM (A)" },         { 1, 40, "FM (C)" },          { 2, 14, "RM (A)" },
        { 2, 40, "FM (B)" },         { 7, 40, "FM (B)" },          { -9, 12, "PD (other osc)" },
    };

    for (const auto& c : cases)
    {
        const auto names = warpModeNames (c.osc);
        ASSERT_EQ (names.size(), numWarpModes);
        EXPECT_EQ (names[c.mode], c.name) << "osc " << c.osc << " mode " << c.mode;
    }
}

TEST (WarpModeNames, SourceNames)
{
    EXPECT_EQ (warpSourceNames (-1).joinIntoString (","), "Osc 1,Osc 2,Noise,Sub,Filter 1,Filter 2,Self");
    EXPECT_EQ (warpSourceNames (0).joinIntoString (","), "B,C,Noise,Sub,Filter 1,Filter 2,Self");
    EXPECT_EQ (warpSourceNames (1).joinIntoString (","), "A,C,Noise,Sub,Filter 1,Filter 2,Self");
    EXPECT_EQ (warpSourceNames (2).joinIntoString (","), "A,B,Noise,Sub,Filter 1,Filter 2,Self");
}

} // namespace warpModeNamesTest
