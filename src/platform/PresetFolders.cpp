/*
 * Derives the preset library's paths from one root and decides which state properties stay out of
 * presets. The folder functions build on getPresetsRoot(), so a change there moves them together.
 * makeUserPresetFile() cleans its two texts with legalPart() before joining them, and
 * stripUiProperties() applies isUiOnlyProperty() to a whole tree.
 */
#include "platform/PresetFolders.h"

#include "platform/UserFolders.h"

juce::File getPresetsRoot()
{
    return UserFolders::documents().getChildFile ("Tavrin").getChildFile ("Presets");
}

juce::File getUserPresetsFolder()
{
    return getPresetsRoot().getChildFile ("User");
}

bool isInUserPresetsFolder (const juce::File& file)
{
    // The test is strict: the User folder itself gives false, so it can't be renamed or deleted as
    // if it were a preset.
    return file != juce::File() && file.isAChildOf (getUserPresetsFolder());
}

juce::File getFactoryPresetsFolder()
{
    return getPresetsRoot().getChildFile ("Factory");
}

namespace
{
    /** A file-name part that stays one level inside its folder; empty when it cannot. */
    juce::String legalPart (const juce::String& text)
    {
        const auto legal = juce::File::createLegalFileName (text);
        // Both names pass as legal but would resolve to the folder itself or to its parent.
        return legal == "." || legal == ".." ? juce::String() : legal;
    }
}

juce::File makeUserPresetFile (const juce::String& name, const juce::String& subfolder)
{
    auto folder = getUserPresetsFolder();
    if (const auto sub = legalPart (subfolder); sub.isNotEmpty())
        folder = folder.getChildFile (sub);

    auto stem = legalPart (name);
    if (stem.isEmpty())
        stem = "Untitled";

    return folder.getChildFile (stem + ".tavrin");
}

bool isUiOnlyProperty (const juce::String& name)
{
    if (name.startsWith ("ui") || name.startsWith ("glb"))
        return true;

    if (name == "fxRack" || name == "fxSelected" || name == "modSplit" || name == "oscModSplit")
        return true;

    // Needs both ends to match: "osc1View3D" is a view switch, "osc1Level" is not.
    if (name.startsWith ("osc"))
        for (auto* suffix : { "View3D", "Dance", "Bright", "GrainView", "ZoneView" })
            if (name.endsWith (suffix))
                return true;

    return false;
}

void stripUiProperties (juce::ValueTree& tree)
{
    // Runs backwards because a removal shifts the later properties down, which would make a
    // forward loop skip one.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (isUiOnlyProperty (name.toString()))
            tree.removeProperty (name, nullptr);
    }
}
