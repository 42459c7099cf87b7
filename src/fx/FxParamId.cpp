/*
 * Builds parameter ids and display names from a rack, a type and an instance, with rack and type
 * clamped into range.
 */
#include "fx/FxParamId.h"

#include "fx/FxRegistry.h"

namespace
{
    constexpr const char* rackIdPrefixes[Fx::numRacks] { "fx", "fb1", "fb2" };
    constexpr const char* rackNamePrefixes[Fx::numRacks] { "FX ", "Bus 1 FX ", "Bus 2 FX " };

    int clampRack (int rack) noexcept { return juce::jlimit (0, Fx::numRacks - 1, rack); }

    const Fx::TypeInfo& typeInfo (int type)
    {
        jassert (type >= 0 && type < Fx::numTypes);
        return Fx::registry()[(size_t) juce::jlimit (0, Fx::numTypes - 1, type)];
    }
}

bool Fx::hasInstance (int type, int instance) noexcept
{
    if (type < 0 || type >= numTypes || instance < 0 || instance >= numInstances)
        return false;

    // A splitter exists once per rack, so only its instance 0 counts.
    return instance == 0 || ! isSplitter (type);
}

juce::String Fx::paramId (int type, const juce::String& suffix, int rack, int instance)
{
    juce::String id (rackIdPrefixes[clampRack (rack)]);

    // Instance 0 adds no marker: on rack 1 its ids start with "fb1", while those of instance 1
    // start with "fb1x1".
    if (instance > 0)
        id << "x" << instance;

    return id + typeInfo (type).shortId + suffix;
}

juce::String Fx::unitNamePrefix (int type, int rack, int instance)
{
    juce::String name (rackNamePrefixes[clampRack (rack)]);
    name << typeInfo (type).name;

    // Shown numbers count from 1, so instance 1 reads as 2.
    if (instance > 0)
        name << " " << (instance + 1);

    return name + " ";
}
