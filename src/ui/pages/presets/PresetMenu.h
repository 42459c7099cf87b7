#pragma once

#include "presets/PresetEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetManager;

/**
    The preset bar's pop-up list of the whole library: "Init Preset", then a "Factory" and a
    "User" branch grouped by folder, the current preset ticked.

    Each preset item remembers the file it stood for when the menu was built, so a rescan
    while the menu is open never loads a different preset than the one chosen.
    Message thread only.
*/
namespace PresetMenu
{
    /** Item id of "Init Preset". */
    inline constexpr int initId = 1;
    /** Item id of the preset at list index 0; index i has firstPresetId + i. */
    inline constexpr int firstPresetId = 1000;

    /** A built menu and the file behind each preset item (index = id - firstPresetId). */
    struct Built
    {
        juce::PopupMenu menu;
        std::vector<juce::File> files;
    };

    /** [any] The menu for a list of entries in list order; items whose file equals current
        are ticked. Allocates. */
    Built build (const std::vector<PresetEntry>& entries, const juce::File& current);

    /** [message] The menu for the manager's list, scanning the library first when it has not
        been scanned yet. */
    Built build (PresetManager& manager);

    /** The group label of a folder: the part after its first "/", empty without one. */
    juce::String groupLabel (const juce::String& folder);

    /** [message] Acts on a chosen id: initId resets to the Init sound (counted as a load); a
        preset id loads the file captured for it, nothing when that file has gone; anything
        else (0 for a dismissed menu) does nothing. Returns true when a sound was loaded. */
    bool handleResult (PresetManager& manager, const std::vector<juce::File>& files, int id);
}
