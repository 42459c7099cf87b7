#pragma once

#include "ui/pages/arp/ArpMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The pop-up menus of the clip page, built from plain inputs: the CLIP, PATTERN and BANK
    menus of the selectors, the module menu and the slot menu of a clip slot. The page shows
    them (through ArpMenus::show, so tests can catch them) and runs the chosen result; a
    result of 0 (dismissed) does nothing here.

    Message thread only; the builders allocate.
*/
namespace ClipMenus
{
    /** Ids shared by the CLIP, PATTERN and BANK menus: factory entry i at factoryBaseId + i,
        user file i at userBaseId + i, and a disabled placeholder at placeholderId. */
    enum ListIds
    {
        placeholderId = -1,
        factoryBaseId = 100,
        userBaseId = 1000
    };

    /** CLIP menu commands. */
    enum ClipIds
    {
        loadClipId = 1,
        saveClipId = 2,
        renameClipId = 3
    };

    /** PATTERN menu commands. */
    enum PatternIds
    {
        initPatternId = 1,
        loadPatternId = 2,
        savePatternId = 3,
        renamePatternId = 4,
        showPatternsFolderId = 5
    };

    /** BANK menu commands. */
    enum BankIds
    {
        initBankId = 1,
        saveBankId = 2,
        showBanksFolderId = 3
    };

    /** Module menu ids: the arpeggiator module's (the lock, two explanations, Off and the
        trigger octaves). */
    using enum ArpMenus::ModuleIds;

    /** Slot menu ids. */
    enum SlotIds
    {
        renameSlotId = 1,
        copySlotId = 2,
        pasteSlotId = 3,
        eraseSlotId = 4,
        previewSlotId = 5
    };

    /** "Factory" with one sub-menu per category (distinct texts sorted case-insensitively,
        each holding its clips in list order, entry i of the lists at factoryBaseId + i), the
        user clips directly below it, then Load, Save and Rename. Nothing is ticked.
        categories and names are parallel: the factory list's entries in order. */
    juce::PopupMenu clipMenu (const juce::StringArray& categories, const juce::StringArray& names,
                              const juce::StringArray& userNames);

    /** "Factory" and "User" sub-menus with the names equal to current ticked ("(no saved
        patterns yet)" disabled when there is no user file), then Init, Load, Save, Rename
        and "Show Patterns Folder". */
    juce::PopupMenu patternMenu (const juce::String& current, const juce::StringArray& factoryNames,
                                 const juce::StringArray& userNames);

    /** The same for banks: placeholder "(no saved banks yet)", then Init, "Save Clip
        Bank..." and "Show Clip Banks Folder". */
    juce::PopupMenu bankMenu (const juce::String& current, const juce::StringArray& factoryNames,
                              const juce::StringArray& userNames);

    /** "Lock Module" (ticked with locked), the "MIDI Input Trigger Octave" sub-menu (Off
        ticked below 0, else item trigOctave) and the two explanations. */
    juce::PopupMenu moduleMenu (bool locked, int trigOctave);

    /** The trigger octave an id of the module menu stands for (-1 for Off), or -2 when the id
        is no octave item. */
    using ArpMenus::trigOctaveForId;

    /** Rename, Copy, Paste (enabled with canPaste), Erase, then "Set as Preview Clip" ticked
        with isPreview. */
    juce::PopupMenu slotMenu (bool canPaste, bool isPreview);
}
