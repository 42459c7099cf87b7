#pragma once

#include "presets/packs/PackFormat.h"

#include <functional>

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

    /** [message] Runs importPack on a worker thread, so that a large pack never blocks the
        message thread, and calls onDone with its result on the message thread. Imports run
        one at a time, in the order asked for. onDone guards whatever it refers to: the
        editor may have closed meanwhile. */
    void importPackInBackground (const juce::File& archive, std::function<void (const ImportResult&)> onDone,
                                 const ImportLimits& limits = {});

    /** [message] Finishes what an import cut short between its two renames (a crash, a
        killed host) left in the packs folder: a ".replaced-<name>" folder beside an
        installed <name> is the old pack and is deleted; one without it is the installed pack
        caught mid-swap and is moved back to <name>. Runs before every import and scan. */
    void finishInterruptedSwaps (const juce::File& packs);

    /** [any] The folder name a pack installs under: its name made a legal file name, or the
        archive's name when that is empty or only dots, or "Pack" when both are. */
    juce::String packFolderName (const juce::String& packName, const juce::File& archive);
}
