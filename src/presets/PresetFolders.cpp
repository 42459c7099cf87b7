/*
 * Locates the preset root and decides by name alone which state properties stay out of presets;
 * stripping and the modified check share that one test, so changing it affects both.
 */
#include "presets/PresetFolders.h"

#include "platform/UserFolders.h"

juce::File getPresetsRoot()
{
    return UserFolders::documents().getChildFile ("Tavrin");
}

bool isUiOnlyProperty (const juce::String& name)
{
    if (name.startsWith ("ui") || name.startsWith ("glb"))
        return true;

    if (name == "fxRack" || name == "fxSelected" || name == "modSplit" || name == "oscModSplit")
        return true;

    // Both ends must match, case-sensitively: "osc1Dance" counts as UI-only, while "osc1Level"
    // falls through and stays with the sound.
    if (name.startsWith ("osc"))
        for (auto* suffix : { "View3D", "Dance", "Bright", "GrainView", "ZoneView" })
            if (name.endsWith (suffix))
                return true;

    return false;
}

void stripUiProperties (juce::ValueTree& tree)
{
    // Runs backwards because each removal moves later properties down one index; counting up would
    // skip the next one.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (isUiOnlyProperty (name.toString()))
            tree.removeProperty (name, nullptr);
    }
}
