#pragma once

#include <juce_core/juce_core.h>

/*  Identifiers and names of the effect units' host parameters.

    Every effect parameter id is the rack's prefix ("fx", "fb1", "fb2"), "x1" or "x2" for
    instances 1 and 2, the type's short id and the parameter's suffix: "fxDlyMix",
    "fb2x1RevSize". Fx::paramId is the only place that forms them. The functions are pure
    and may run on any thread; they allocate the returned text.
*/
namespace Fx
{
    /** The racks: 0 processes the main output, 1 and 2 the auxiliary buses. */
    inline constexpr int numRacks = 3;

    /** Instance numbers per type and rack; the splitters have instance 0 only. */
    inline constexpr int numInstances = 3;

    /** True when a rack can hold this instance of the type: instances 0..2 of ordinary
        types, instance 0 only of the splitters. [any] */
    bool hasInstance (int type, int instance) noexcept;

    /** The id of one parameter of a unit: rack prefix (rack clamped to 0..2), "x" and the
        instance when it is above 0, the type's short id, then the suffix. An empty suffix
        gives the unit's id prefix. The type must be 0..16; others are clamped. [any] */
    juce::String paramId (int type, const juce::String& suffix, int rack, int instance);

    /** The parameter name prefix of a unit, ending in a space: "FX Delay ",
        "Bus 2 FX Reverb 2 " (rack clamped to 0..2, type clamped to 0..16). [any] */
    juce::String unitNamePrefix (int type, int rack, int instance);
}
