/*
 * Holds the fixed tables behind the Lab's directions: a name and colour for display, and the
 * weighted parameter patterns that breeding reads. All three lookups use the same direction number
 * as an index, so the tables must keep the same order and length. The role lookup answers an
 * unknown number with an empty list, while the name and colour lookups clamp it.
 */
#include "lab/LabDirections.h"

#include "fx/FxParamNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

namespace
{
    struct Direction
    {
        const char* name;
        juce::uint32 argb;
    };

    // The position is the direction number; it is also stored in tree nodes, so reordering entries
    // changes what a number means.
    constexpr Direction directions[] = {
        { "AI MIX", 0xff3de8e0 }, { "CHAOS", 0xffff4d9a }, { "BRIGHT", 0xffffe14d }, { "DARK", 0xff6b7bff },
        { "WIDE", 0xff4db8ff },   { "MOTION", 0xff4dff88 }, { "GRIT", 0xffff7a3c },  { "SOFT", 0xffffb3d9 },
        { "AIR", 0xffb8f4ff },    { "PUNCH", 0xffff4d5e },
    };
}

const std::vector<LabRole>& labDirectionRoles (int direction)
{
    // Directions 0 and 1 have no roles: `LabTree::grow` replaces 0 with a concrete direction, and
    // 1 is bred from random noise alone. A parameter that matches several patterns receives the
    // sum of their contributions. The table is a function-local static because its ids are built
    // at run time, on the first call.
    static const std::vector<LabRole> roles[10] = {
        {},
        {},
        { { "f*Cutoff", 0.25f }, { "osc*Warp1Amt", 0.12f }, { "f*Reso", 0.06f }, { "f*Res", 0.06f }, { ParamIds::fltEnvAmt.getParamID(), 0.1f } },
        { { "f*Cutoff", -0.25f }, { "osc*Warp1Amt", -0.1f }, { Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), 0.06f }, { ParamIds::noiseLevel.getParamID(), -0.06f } },
        { { "osc*UniDetune", 0.15f }, { "osc*UniWidth", 0.3f }, { "osc*UniBlend", 0.2f }, { Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), 0.1f }, { Fx::paramId<FxParam::Delay> (FxParam::Delay::mix), 0.06f } },
        { { "osc*Pos", 0.0f }, { "lfo*Rate", 0.12f }, { "osc*Warp1Amt", 0.0f }, { "osc*Warp2Amt", 0.0f } },
        { { ParamIds::fltDrive.getParamID(), 0.3f }, { "f*Drive", 0.25f }, { "osc*Warp1Amt", 0.22f }, { "osc*Warp2Amt", 0.18f }, { ParamIds::fmAmount.getParamID(), 0.18f }, { ParamIds::fltReso.getParamID(), 0.08f } },
        { { envId (0, ParamSuffix::Env::a), 0.14f }, { envId (0, ParamSuffix::Env::r), 0.15f }, { "f*Cutoff", -0.12f }, { ParamIds::fltDrive.getParamID(), -0.2f }, { "osc*Warp1Amt", -0.14f } },
        { { Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), 0.25f }, { Fx::paramId<FxParam::Delay> (FxParam::Delay::mix), 0.18f }, { ParamIds::noiseLevel.getParamID(), 0.1f }, { envId (0, ParamSuffix::Env::r), 0.12f }, { "f*Cutoff", 0.06f } },
        { { envId (0, ParamSuffix::Env::a), -0.2f }, { envId (0, ParamSuffix::Env::d), -0.12f }, { envId (1, ParamSuffix::Env::a), -0.2f }, { envId (1, ParamSuffix::Env::d), -0.1f }, { ParamIds::fltEnvAmt.getParamID(), 0.2f }, { ParamIds::fltDrive.getParamID(), 0.1f } },
    };
    // Static, so the returned reference stays valid after the call.
    static const std::vector<LabRole> none;
    return juce::isPositiveAndBelow (direction, 10) ? roles[direction] : none;
}

juce::String labDirectionName (int direction)
{
    // For example, -3 gives "AI MIX" and 12 gives "PUNCH".
    return directions[juce::jlimit (0, 9, direction)].name;
}

juce::Colour labDirectionColour (int direction)
{
    return juce::Colour (directions[juce::jlimit (0, 9, direction)].argb);
}
