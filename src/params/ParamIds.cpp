/*
 * Builds parameter ids as strings and looks up the display names of sources and key maps. The
 * oscillator, envelope, LFO and filter builders share one helper that numbers the member, while
 * sources and key maps index word tables through a clamp. Nothing here holds mutable state, so
 * calls need no order.
 */
#include "params/ParamIds.h"

namespace
{
    // The third oscillator sits last, at source 5, so an oscillator index is not a source index.
    // Both source tables must keep the same order.
    constexpr const char* sourceWords[] = { "osc1", "osc2", "sub", "noise", "ring", "osc3" };
    constexpr const char* sourceNames[] = { "OSC A", "OSC B", "SUB", "NOISE", "RING", "OSC C" };
    constexpr const char* kmapWords[] = { "Sub", "A", "B", "C", "Noise", "Arp" };
    constexpr const char* kmapNames[] = { "SUB", "OSC A", "OSC B", "OSC C", "NOISE", "ARP" };

    // The clamps take their limits from ParamFamilies, so a shorter table would be read past its
    // end.
    static_assert (std::size (sourceWords) == ParamFamilies::sources && std::size (sourceNames) == ParamFamilies::sources);
    static_assert (std::size (kmapWords) == ParamFamilies::keyMaps && std::size (kmapNames) == ParamFamilies::keyMaps);

    int clampSource (int index) noexcept { return juce::jlimit (0, ParamFamilies::sources - 1, index); }
    int clampKeyMap (int index) noexcept { return juce::jlimit (0, ParamFamilies::keyMaps - 1, index); }

    // The index is not clamped: ("osc", 1, "Pan") gives "osc2Pan", and index 3 would give
    // "osc4Pan".
    juce::String familyId (const char* word, int index, const juce::String& suffix)
    {
        return juce::String (word) + juce::String (index + 1) + suffix;
    }
}

juce::ParameterID paramId (const juce::String& id) { return { id, parameterVersionHint }; }

juce::String oscId (int oscIndex, const juce::String& suffix) { return familyId ("osc", oscIndex, suffix); }
juce::String envId (int envIndex, const juce::String& suffix) { return familyId ("env", envIndex, suffix); }
juce::String lfoId (int lfoIndex, const juce::String& suffix) { return familyId ("lfo", lfoIndex, suffix); }
juce::String filterId (int filterIndex, const juce::String& suffix) { return familyId ("f", filterIndex, suffix); }

juce::String sourceId (int sourceIndex, const juce::String& suffix)
{
    return juce::String (sourceWords[clampSource (sourceIndex)]) + suffix;
}

juce::String kmapId (int keyMap, const juce::String& suffix)
{
    return juce::String ("kmap") + kmapWords[clampKeyMap (keyMap)] + suffix;
}

juce::String labBranchId (int branch, const juce::String& axis)
{
    // branch already counts from 1, so nothing is added, unlike in familyId().
    return "labBr" + juce::String (branch) + axis;
}

juce::String sourceDisplayName (int sourceIndex) { return sourceNames[clampSource (sourceIndex)]; }
juce::String kmapDisplayName (int keyMap) { return kmapNames[clampKeyMap (keyMap)]; }
