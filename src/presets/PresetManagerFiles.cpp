#include "presets/PresetManager.h"

#include "platform/Trash.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"

#include <sys/stat.h>

// Saving, renaming and deleting preset files. Only files below the User folder are ever
// moved or deleted.

namespace
{
    /** True when both paths name one file (a case-insensitive file system may give one file
        two spellings). */
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        struct stat first {}, second {};
        return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
            && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
}

bool PresetManager::saveCurrentAs (const juce::File& file, const PresetInfo& info)
{
    // The sound saved and the keys that then name it are taken and set in one hold of the
    // state's lock: a host's save or restore on its own thread comes before or after.
    const auto written = processor.patchState().edit ([&] (juce::ValueTree&)
    {
        auto copy = processor.snapshotState();
        stripUiProperties (copy);

        // The metadata and file become current only once the file is written: a failed save
        // leaves the sound as it was, not pointing at a file that does not exist.
        if (! writePresetFile (file, copy, info))
            return false;

        setCurrentInfo (info, file);
        return true;
    });
    if (! written)
        return false;

    setModified (false);
    scanned = false;
    rescan();
    return true;
}

bool PresetManager::renameUserPreset (const juce::File& file, const juce::String& newName, const juce::String& subfolder)
{
    PresetEntry entry;
    if (! isInUserPresetsFolder (file) || ! readPresetFile (file, entry))
        return false;

    auto document = parseXmlFileSafely (file, maxPresetFileBytes);
    if (document == nullptr)
        return false;

    document->setAttribute ("name", newName);

    const auto target = makeUserPresetFile (newName, subfolder);
    const auto renamed = target.getFullPathName() != file.getFullPathName();

    // The file moves and the current sound's keys follow it in one hold of the state's lock,
    // so that no host save stores the current sound with a file that has just gone.
    const auto done = processor.patchState().edit ([&] (juce::ValueTree&)
    {
        auto source = file;

        // On a file system that ignores case, "pad" and "Pad" are one file: rename it first
        // so the new spelling shows, and nothing is deleted afterwards.
        if (renamed && sameFile (file, target))
        {
            if (! file.moveFileTo (target))
                return false;
            source = target;
        }

        target.getParentDirectory().createDirectory();
        if (! document->writeTo (target))
            return false;

        if (renamed && source.existsAsFile() && ! sameFile (source, target))
            source.deleteFile();

        if (getCurrentPresetFile() == file)
        {
            auto info = getCurrentInfo();
            info.name = newName;
            setCurrentInfo (info, target);
        }
        return true;
    });
    if (! done)
        return false;

    if (renamed)
        moveRating (file, target);

    rescan();
    return true;
}

void PresetManager::moveRating (const juce::File& from, const juce::File& to)
{
    // The stars are the user's verdict on the sound, not on its path. A preset replaced at
    // the new path takes the moved file's stars (none when it had none).
    const auto root = getPresetsRoot();
    const auto oldKey = presetFileKey (from, root), newKey = presetFileKey (to, root);
    const auto stars = getRating (oldKey);
    if (stars == 0 && getRating (newKey) == 0)
        return;

    ratings.erase (oldKey);
    ratings[newKey] = stars;
    saveRatings();
}

int PresetManager::deleteUserPresets (const std::vector<juce::File>& files)
{
    int moved = 0;
    auto currentMoved = false;

    // The files go and the current sound loses its file in one hold of the state's lock.
    processor.patchState().edit ([&] (juce::ValueTree&)
    {
        const auto current = getCurrentPresetFile();
        for (const auto& file : files)
        {
            if (! isInUserPresetsFolder (file) || ! Trash::moveToTrash (file))
                continue;

            ++moved;
            currentMoved = currentMoved || (current != juce::File() && file == current);
        }

        // The sound that was loaded from a deleted file stays as it is, but no longer has a
        // file: a save in place would write the deleted preset back, and the list would mark
        // a preset that is gone. Like a pasted sound, it is now an unsaved one.
        if (currentMoved)
            setCurrentInfo (getCurrentInfo(), {});
    });

    if (currentMoved)
        markModified();

    rescan();
    return moved;
}
