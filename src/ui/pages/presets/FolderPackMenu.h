#pragma once

#include "presets/packs/PackFormat.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetBrowser;

/**
    The menu of a row of the browser's folder list: exporting the folder as a preset pack,
    importing a pack, a pack's details, deleting a pack to the trash and showing the folder
    in the file browser.

    A pack folder is "Packs/<name>" itself, not a folder below it. Completions hold a safe
    pointer to the browser and do nothing once it has gone. Message thread only.
*/
namespace FolderPackMenu
{
    enum ItemId { exportId = 1, importId, detailsId, deleteId, revealId };

    /** [any] True for "Packs/" followed by one name without a further "/". */
    bool isPackFolder (const juce::String& path);

    /** [any] The folder of a row path: the presets root for "", else its child. */
    juce::File folderFor (const juce::String& path);

    /** [message] The menu for a row path (relative to the presets root, "/" separators). */
    juce::PopupMenu build (const juce::String& path);

    /** [message] Acts on a chosen id for the folder at path; 0 or less does nothing. */
    void handleResult (PresetBrowser& browser, const juce::String& path, int id);

    /** [message] Shows the menu for a folder row at that row; rows outside the list are
        ignored. */
    void show (PresetBrowser& browser, int row);

    /** What the details window of a folder shows. */
    struct Details
    {
        PresetPacks::PackInfo info;
        juce::String subtitle;     ///< "<n> presets"
    };

    /** [message] The folder's "pack.xml" (with "artwork.png" when it is a file), or only the
        folder's name when there is no readable description; the subtitle counts the presets
        below the folder. */
    Details gatherDetails (const juce::File& folder);

    /** [message] Asks, then moves a pack folder to the trash and rescans; only folders
        directly inside Packs are ever moved. */
    void deletePack (PresetBrowser& browser, const juce::File& folder);
}
