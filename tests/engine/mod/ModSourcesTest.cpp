/*
 * Checks the mapping from modulation source numbers to LFO indices: sources 0 to 14, 46 to 60 and
 * 61 to 75 each give LFO 0 to 14, other tested values give -1, and isLfoModSource must agree with
 * that sign.
 */
#include "engine/mod/ModSources.h"

#include <gtest/gtest.h>

#include <climits>

namespace modSourcesTest
{

TEST (ModSources, LfoOutputsMapToTheirLfo)
{
    struct Case { int source; int lfo; };
    const Case cases[] = {
        { INT_MIN, -1 }, { -1, -1 },
        { 0, 0 }, { 7, 7 }, { 14, 14 },
        { 15, -1 }, { 29, -1 }, { 36, -1 }, { 45, -1 },   // envelopes, macros
        { 46, 0 }, { 53, 7 }, { 60, 14 },                 // X outputs
        { 61, 0 }, { 68, 7 }, { 75, 14 },                 // Y outputs
        { 76, -1 }, { 83, -1 }, { numModSources, -1 }, { INT_MAX, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.lfo, lfoIndexOfModSource (c.source)) << c.source;
        EXPECT_EQ (c.lfo >= 0, isLfoModSource (c.source)) << c.source;
    }
}

} // namespace modSourcesTest
