#include "ui/Prompts.h"
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetBrowser;
class PresetManager;

/**
    The preset browser's options menu (the gear) and the library actions behind it: showing
    a preset in the file browser, a random preset, hybrid sounds, deleting presets to the
    trash, renaming or moving a user preset, the preview settings, the tag matching mode,
    rescanning, importing a folder of presets and rebuilding the factory library.

    Only presets inside the User folder are ever renamed or deleted. Windows go through
    Prompts; each completion holds a safe pointer to the browser and does nothing once
    it has gone. Message thread only.
*/
namespace BrowserGearMenu
{
    enum ItemId
    {
        revealId = 1, randomId, hybridizeId, hybridizeSelectedId, deleteId, renameId,
        autoPlayId, matchAllId, matchAnyId, rescanId, importFolderId, rebuildId,
        previewFirstId = 20
    };

    /** [message] The menu with the manager's current settings ticked. The browser's keys (7, 8,
        9, Shift+Backspace) are written beside their items only with shortcutTexts: while the
        keyboard shortcuts are off the browser never holds the keyboard, so they do nothing. */
    juce::PopupMenu build (const PresetManager& manager, bool shortcutTexts);

    /** [message] Acts on a chosen id for the browser; 0 or less does nothing. */
    void handleResult (PresetBrowser& browser, int id);

    /** [message] Shows the menu at the browser's options button, with the shortcut texts while
        the keyboard shortcuts preference is on. */
    void show (PresetBrowser& browser);

    /** [message] Asks before moving the selected user presets to the trash; factory presets
        are not offered and presets outside User (packs) stay in place. */
    void deleteSelected (PresetBrowser& browser);

    /** [message] The selected rows' preset files that are not factory presets, in row order. */
    std::vector<juce::File> deletableSelection (PresetBrowser& browser);

    /** [message] Opens the rename window for the selected user preset. */
    void renameSelected (PresetBrowser& browser);

    /** [message] Renames or moves a user preset to User/<folder>/<name>.tavrin (texts
        trimmed), asking first when a different preset lies there. */
    void renamePreset (PresetBrowser& browser, const juce::File& file, const juce::String& name, const juce::String& folder);

    /** The folder of a preset inside User: the part of its library folder after the first
        "User", leading "/" removed; empty when the folder does not contain "User". */
    juce::String folderInsideUser (const juce::String& libraryFolder);

    /** [message] Copies every "*.tavrin" below folder into User/Imported side by side
        (asking before different presets are replaced), rescans and refreshes the browser. */
    void importFromFolder (PresetBrowser& browser, const juce::File& folder);

    /** [message] Wires the browser's options, delete and folder-row hooks to these menus. */
    void attach (PresetBrowser& browser);
}
