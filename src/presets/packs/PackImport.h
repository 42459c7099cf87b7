#pragma once

#include "presets/packs/PackFormat.h"

/*  Installing a preset pack into Packs/<name>: the archive is unpacked into a fresh folder
    beside the installed packs and swapped in only when complete, so a failed import never
    leaves a half pack behind and never costs the installed pack of the same name.
*/
namespace PresetPacks
{
    /** Caps on what one archive may unpack; a zip bomb stops at them. */
    struct ImportLimits
    {
        juce::int64 maxBytes = (juce::int64) 8 * 1024 * 1024 * 1024; ///< bytes written in all
        int maxEntries = 100000;                                      ///< entries in the archive
    };

    /** The outcome of importPack. */
    struct ImportResult
    {
        bool ok = false;
        juce::String message;   ///< failure text for the user; empty on success
        PackInfo info;          ///< read from the archive, also when a later step fails
        juce::File folder;      ///< the installed pack (on success)
        int presetCount = 0;    ///< preset files written
        int sampleCount = 0;    ///< files written below "Samples/"
    };

    /** [message] Installs a pack archive below packsFolder(), replacing an installed pack of
        the same folder name only on success, and points its presets' "pack:" references at
        the unpacked files. Blocks until done. */
    ImportResult importPack (const juce::File& archive, const ImportLimits& limits = {});

    /** [any] The folder name a pack installs under: its name made a legal file name, or the
        archive's name when that is empty or only dots, or "Pack" when both are. */
    juce::String packFolderName (const juce::String& packName, const juce::File& archive);
}
