#include "presets/PresetManager.h"

#include "presets/PresetFolders.h"

// The Factory folder is written by the program itself, on the first scan and whenever the
// factory set's version changes; ".version" in it holds the version written last.

PresetManager::FactoryWriter PresetManager::defaultFactoryWriter()
{
    return {};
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

    factoryWriter (factory);

    marker.replaceWithText (factoryVersion);
    scanned = false;
}
