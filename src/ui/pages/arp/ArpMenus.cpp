/*
 * Builds the panel's pop-up menus from plain values and translates between item ids and the values
 * they stand for. The builders keep no state: ticks and enabled items come from the arguments, so
 * a menu is built anew to reflect a change. A caller passes the result to show and decodes the id
 * in its handler, for instance with trigOctaveForId. Ids avoid 0, which juce::PopupMenu returns
 * when a menu is dismissed.
 */
#include "ui/pages/arp/ArpMenus.h"

#include "sequencer/arp/ArpRates.h"
#include "ui/Prompts.h"

namespace ArpMenus
{
    namespace
    {
        constexpr int rangeShapes = ArpAdv::patternMode;    // 0..17, no Pattern
        constexpr int lowestOctave = -2;                     // octave 0 is named C-2
        constexpr int numOctaves = 11;
    }

    juce::PopupMenu slotMenu (bool canPaste, bool showNames)
    {
        juce::PopupMenu menu;
        menu.addItem (renameId, "Rename...");
        menu.addItem (copyId, "Copy");
        menu.addItem (pasteId, "Paste", canPaste);
        menu.addItem (eraseId, "Erase Pattern");
        menu.addSeparator();
        menu.addItem (showNamesId, "Show Pattern Names", true, showNames);
        return menu;
    }

    juce::PopupMenu shapeMenu (bool range, int current)
    {
        const auto names = ArpAdv::modeNames();
        juce::PopupMenu menu;
        // Pattern has the highest value but stands first in the menu, so it is added ahead of the
        // loop, which covers the values below it.
        if (! range)
            menu.addItem (ArpAdv::patternMode + 1, names[ArpAdv::patternMode], true, current == ArpAdv::patternMode);
        for (int v = 0; v < rangeShapes; ++v)
        {
            if (v == ArpAdv::chordMode || v == ArpAdv::firstRandomMode)
                menu.addSeparator();
            menu.addItem (v + 1, names[v], true, current == v);
        }
        return menu;
    }

    int steppedShape (bool range, int current, int direction)
    {
        // The remainder of a negative number is negative in C++, so the count is added before the
        // second remainder: from 0 with direction -1, (-1 + 18) % 18 gives 17.
        if (range)
            return ((current + direction) % rangeShapes + rangeShapes) % rangeShapes;

        // Steps in menu positions, where Pattern is 0 and value v is v + 1, then converts back.
        // From Pattern with direction -1, position 0 wraps to 18, which is value 17, the last
        // shape.
        const int position = current == ArpAdv::patternMode ? 0 : current + 1;
        const int next = ((position + direction) % ArpAdv::numModes + ArpAdv::numModes) % ArpAdv::numModes;
        return next == 0 ? ArpAdv::patternMode : next - 1;
    }

    juce::PopupMenu moduleMenu (bool locked, int trigOctave)
    {
        return moduleMenu (locked, trigOctave, "Lock Module: loading a preset keeps this arpeggiator",
                           "Trigger Octave: its 12 keys launch the 12 slots");
    }

    juce::PopupMenu moduleMenu (bool locked, int trigOctave, const juce::String& lockNote, const juce::String& trigNote)
    {
        // Results of the submenu arrive through the same handler as those of the main menu, so its
        // ids must differ from the lock and note ids.
        juce::PopupMenu octaves;
        octaves.addItem (trigOffId, "Off", true, trigOctave < 0);
        for (int k = 0; k < numOctaves; ++k)
            octaves.addItem (trigOctaveBaseId + k, "C" + juce::String (k + lowestOctave), true, trigOctave == k);

        juce::PopupMenu menu;
        menu.addItem (lockId, "Lock Module", true, locked);
        menu.addSubMenu ("MIDI Input Trigger Octave", octaves);
        menu.addSeparator();
        menu.addItem (lockNoteId, lockNote, false, false);
        menu.addItem (trigNoteId, trigNote, false, false);
        return menu;
    }

    int trigOctaveForId (int id)
    {
        // Off sits directly below the base id, so one subtraction serves both: 200 gives -1, 201
        // gives 0 (C-2) and 211 gives 10 (C8). 0 and 212 give -2.
        return id >= trigOffId && id < trigOctaveBaseId + numOctaves ? id - trigOctaveBaseId : -2;
    }

    juce::PopupMenu bankMenu (const juce::String& current, const juce::StringArray& factoryNames,
                              const juce::StringArray& userNames)
    {
        juce::PopupMenu factory;
        // Factory ids run up from 100 and user ids from 1000, so more than 900 factory names would
        // run into the user range.
        for (int i = 0; i < factoryNames.size(); ++i)
            factory.addItem (factoryBaseId + i, factoryNames[i], true, factoryNames[i] == current);

        juce::PopupMenu user;
        for (int i = 0; i < userNames.size(); ++i)
            user.addItem (userBaseId + i, userNames[i], true, userNames[i] == current);
        // The placeholder is disabled and cannot be chosen; its id just has to be something other
        // than 0.
        if (userNames.isEmpty())
            user.addItem (-1, "(no saved banks yet)", false, false);

        juce::PopupMenu menu;
        menu.addSubMenu ("Factory", factory);
        menu.addSubMenu ("User", user);
        menu.addSeparator();
        menu.addItem (initBankId, "Init Arp Bank");
        menu.addItem (saveBankId, "Save Arp Bank...");
        menu.addItem (revealFolderId, "Show Arp Banks Folder");
        return menu;
    }

    //==============================================================================
    void show (juce::PopupMenu&& menu, juce::Component* target, Handler handler)
    {
        Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (target), std::move (handler));
    }
}
