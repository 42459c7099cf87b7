#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  Moving presets between the library and the rest of the file system: one preset file into
    User/Imported, a zip archive or a folder of presets into User/<name>, and a folder's
    presets side by side into User/Imported.

    Every import is planned first (sources gathered, targets worked out, replaced presets
    found) and carried out second, so a caller can ask before a different preset is replaced
    and a folder that holds its own destination never copies its own copies. Every target
    lies inside its destination folder: archive entry names are outside input, and names
    that are absolute, carry a drive letter or climb out with ".." are skipped. Each file is
    written beside its target and moved over it only when complete, so a failed copy never
    costs the preset that was there. Message thread only; everything blocks until done.
*/
namespace PresetImport
{
    /** Caps on what one archive may write; a zip bomb stops at them. */
    struct Limits
    {
        juce::int64 maxEntryBytes = (juce::int64) 64 * 1024 * 1024;   ///< one preset, as read by the library
        juce::int64 maxTotalBytes = (juce::int64) 2 * 1024 * 1024 * 1024;
        int maxEntries = 100000;
    };

    /** One file to place: from a file, or from the archive entry of that index. */
    struct Item
    {
        juce::File source;
        int zipEntry = -1;
        juce::File target;
        bool inPlace = false;      ///< source and target are one file: counted, not copied
        bool replaces = false;     ///< a different file already lies at the target
    };

    /** What an import will do. */
    struct Plan
    {
        juce::File source;         ///< the file, archive or folder chosen
        juce::File destination;    ///< the folder the presets go into
        std::vector<Item> items;
        int skipped = 0;           ///< archive entries refused for their name or size

        /** Number of items that replace a different file. */
        int replacements() const;
    };

    /** [any] The folder "Imported" of the User folder. */
    juce::File importedFolder();

    /** [message] One preset file into User/Imported under its own name. Empty (no items) for
        a missing file or a folder. */
    Plan planFile (const juce::File& presetFile);

    /** [message] A zip archive or a folder into User/<its name> (a folder's name less
        anything from its last dot, an archive's without its extension), sub-folders kept.
        A folder contributes every "*.tavrin" below it, gathered before anything is written
        and leaving out whatever already lies in the destination below it; an archive its
        ".tavrin" entries with backslashes read as slashes. Anything else gives no items. */
    Plan planArchiveOrFolder (const juce::File& source, const Limits& limits = {});

    /** [message] Every "*.tavrin" below a folder into User/Imported, side by side (the
        folder structure is not kept; of two files with one name the later in path order
        wins). */
    Plan planFlatFolder (const juce::File& folder);

    /** What carrying out a plan did. */
    struct Outcome
    {
        int placed = 0;            ///< items copied, plus those already in place
        int failed = 0;            ///< items that could not be read or written
        juce::StringArray failedNames;
    };

    /** [message] Copies every item of the plan: each through a temporary file beside its
        target that replaces the target only once written. */
    Outcome carryOut (const Plan& plan, const Limits& limits = {});

    /** [any] Where an archive entry goes below destination: its name with backslashes read
        as slashes; an empty file when the name does not end in ".tavrin" (any case), is
        absolute, has a drive letter or a leading separator, contains "..", or would lie
        outside destination. */
    juce::File entryTarget (const juce::String& entryName, const juce::File& destination);

    /** [any] True when both files hold the same bytes. */
    bool sameContent (const juce::File& a, const juce::File& b);
}
