#include "presets/PresetManager.h"

#include "factory/FactoryLibrary.h"
#include "factory/FactoryUpkeepFailures.h"
#include "factory/VersionMarker.h"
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

    if (! force && VersionMarker::holds (marker, factoryVersion))
        return;

    // A set that could not be written (a full disk, a read-only Documents folder) is tried
    // once per process rather than on every scan; a rebuild the user asks for tries again.
    if (force)
        FactoryUpkeepFailures::forget (factory);
    else if (FactoryUpkeepFailures::hasFailed (factory))
        return;

    if (force)
        factory.deleteRecursively();

    factory.createDirectory();
    getUserPresetsFolder().createDirectory();

    // Without the marker the next start writes the set again, so a file that failed is not
    // missing for good. The failure's text waits for the preset list, which shows it once.
    if (! (factoryWriter (factory) && marker.replaceWithText (factoryVersion)))
        FactoryUpkeepFailures::record (factory, "factory presets");

    scanned = false;
}
