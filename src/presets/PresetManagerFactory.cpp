#include "presets/PresetManager.h"

#include "factory/FactoryLibrary.h"
#include "presets/PresetFolders.h"

// The Factory folder is written by the program itself, on the first scan and whenever the
// factory set's version changes; ".version" in it holds the version written last.

PresetManager::FactoryWriter PresetManager::defaultFactoryWriter()
{
    return [] (const juce::File& factoryFolder) { return writeFactorySounds (factoryFolder); };
}

void PresetManager::ensureFactoryPresets (bool force)
{
    if (! factoryWriter)
        return;

    const auto factory = getFactoryPresetsFolder();
    const auto marker = factory.getChildFile (".version");

    if (! force && marker.existsAsFile() && marker.getSize() < 64
        && marker.loadFileAsString().trim() == factoryVersion)
        return;

    if (force)
        factory.deleteRecursively();

    factory.createDirectory();
    getUserPresetsFolder().createDirectory();

    // A file that failed stays missing unless the next check writes the set again.
    if (factoryWriter (factory))
        marker.replaceWithText (factoryVersion);

    scanned = false;
}
