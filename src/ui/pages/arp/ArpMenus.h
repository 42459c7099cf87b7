#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The pop-up menus of the arpeggiator panel, built from plain inputs: the slot menu of a slot
    cell, the shape and range-shape menus, the module menu and the bank menu. The panel runs
    the chosen result; a result of 0 (dismissed) does nothing anywhere.

    Menus are shown through Prompts under the target component, so tests without a display
    can catch them. Message thread only; the builders allocate.
*/
namespace ArpMenus
{
    /** Slot menu ids. */
    enum SlotIds
    {
        renameId = 1,
        copyId = 2,
        pasteId = 3,
        eraseId = 4,
        showNamesId = 5
    };

    /** Module menu ids: the lock, two disabled explanations, and the trigger octave items
        (Off, then C-2 .. C8 at trigOctaveBaseId + 0 .. 10). */
    enum ModuleIds
    {
        lockId = 1,
        lockNoteId = 2,
        trigNoteId = 3,
        trigOffId = 200,
        trigOctaveBaseId = 201
    };

    /** Bank menu ids: the commands, then factory bank i at factoryBaseId + i and user file i
        at userBaseId + i. */
    enum BankIds
    {
        initBankId = 1,
        saveBankId = 2,
        revealFolderId = 3,
        factoryBaseId = 100,
        userBaseId = 1000
    };

    /** Rename, Copy, Paste (enabled with canPaste), Erase Pattern, then "Show Pattern Names"
        ticked with showNames. */
    juce::PopupMenu slotMenu (bool canPaste, bool showNames);

    /** The 19 shapes, "Pattern" (id 19) first, or with range the 18 range shapes; value v has
        id v + 1 and separators stand before "Chord" and "Random". current is ticked. */
    juce::PopupMenu shapeMenu (bool range, int current);

    /** The shape after current one step in direction (-1 or +1), in menu order: range shapes
        cycle 0..17; shapes run Pattern, Up .. Rand Once and wrap. */
    int steppedShape (bool range, int current, int direction);

    /** "Lock Module" (ticked with locked), the trigger octave submenu (ticked at trigOctave,
        Off when negative) and the two explanations. */
    juce::PopupMenu moduleMenu (bool locked, int trigOctave);
    /** The module menu of a module whose explanations are lockNote and trigNote (the clip
        page's module shares the arpeggiator's). */
    juce::PopupMenu moduleMenu (bool locked, int trigOctave, const juce::String& lockNote, const juce::String& trigNote);

    /** The trigger octave an id of the module menu stands for (-1 for Off), or -2 when the id
        is no octave item. */
    int trigOctaveForId (int id);

    /** The "Factory" and "User" submenus, the names equal to current ticked, then Init, Save
        and the folder item. No user names: one disabled "(no saved banks yet)". */
    juce::PopupMenu bankMenu (const juce::String& current, const juce::StringArray& factoryNames,
                              const juce::StringArray& userNames);

    //==============================================================================
    using Handler = std::function<void (int)>;

    /** [message] Shows the menu with target as its target component and later calls the
        handler with its result; returns at once. */
    void show (juce::PopupMenu&& menu, juce::Component* target, Handler handler);
}
