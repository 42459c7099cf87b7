/*
 * Pins the text of parameter ids and unit names, and which unit instances exist. An id is the
 * rack's prefix (fx, fb1 or fb2), x and the number for instances above 0, the unit's short id and
 * the suffix: rack 2, instance 1 gives fb2 + x1 + Rev + Size.
 */
#include "fx/FxParamId.h"

#include <gtest/gtest.h>

namespace fxParamIdTest
{

TEST (FxParamId, JoinsRackPrefixInstanceShortIdAndSuffix)
{
    struct Case { int type; const char* suffix; int rack; int instance; const char* id; };

    const Case cases[] {
        { 7, "Mix", 0, 0, "fxDlyMix" },
        { 9, "On", 0, 2, "fxx2CompOn" },
        { 8, "Size", 2, 1, "fb2x1RevSize" },
        { 14, "LowByp", 1, 0, "fb1SpLMHLowByp" },
        { 7, "", 1, 2, "fb1x2Dly" },        // an empty suffix gives the unit's prefix
        { 0, "On", 7, 0, "fb2DistOn" },     // racks are clamped
        { 0, "On", -1, 0, "fxDistOn" },
        { 3, "Rate", 0, -1, "fxChorRate" }, // negative instances have no instance part
    };

    for (const auto& c : cases)
        EXPECT_EQ (Fx::paramId (c.type, c.suffix, c.rack, c.instance), c.id) << c.id;
}

TEST (FxParamId, NamePrefixesCountInstancesFromOne)
{
    struct Case { int type; int rack; int instance; const char* prefix; };

    // Ids count instances from zero and names from one, so x1 in an id is "Reverb 2" here. The
    // first instance shows no number.
    const Case cases[] {
        { 7, 0, 0, "FX Delay " },
        { 8, 2, 1, "Bus 2 FX Reverb 2 " },
        { 0, 0, 2, "FX Distortion 3 " },
        { 16, 1, 0, "Bus 1 FX Convolve " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Fx::unitNamePrefix (c.type, c.rack, c.instance), c.prefix);
}

TEST (FxParamId, SplittersExistAsInstanceZeroOnly)
{
    for (int type = -1; type <= 17; ++type)
        for (int instance = -1; instance <= 3; ++instance)
        {
            // Both loops run one step past each end of the valid ranges, types 0 to 16 and
            // instances 0 to 2. Types 13 to 15 are the splitters.
            const auto valid = type >= 0 && type <= 16 && instance >= 0 && instance <= 2
                               && (instance == 0 || type < 13 || type > 15);
            EXPECT_EQ (Fx::hasInstance (type, instance), valid) << type << " x" << instance;
        }
}

} // namespace fxParamIdTest
