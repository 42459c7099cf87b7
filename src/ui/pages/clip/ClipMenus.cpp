/*
 * Builds the clip page's pop-up menus from name lists and flags; showing them and acting on the
 * result is the caller's work. A list entry's id is a base plus its index in the list passed in,
 * so the caller subtracts the base to find the entry again, even where entries are regrouped. The
 * pattern and bank menus share two sub-menu helpers. The clip, pattern, bank and slot menus each
 * number their commands from 1, so a result means something only together with its menu.
 */
#include "ui/pages/clip/ClipMenus.h"

namespace ClipMenus
{
    namespace
    {
        juce::PopupMenu userSubMenu (const juce::String& current, const juce::StringArray& userNames,
                                     const char* placeholder)
        {
            juce::PopupMenu user;
            // The tick goes by text, so two files with the same name are both ticked.
            for (int i = 0; i < userNames.size(); ++i)
                user.addItem (userBaseId + i, userNames[i], true, userNames[i] == current);
            // A disabled item cannot be chosen, so its id does not come back as a result.
            if (userNames.isEmpty())
                user.addItem (placeholderId, placeholder, false, false);
            return user;
        }

        juce::PopupMenu factorySubMenu (const juce::String& current, const juce::StringArray& factoryNames)
        {
            // Factory ids start at 100 and user ids at 1000, which keeps the two ranges apart for
            // up to 900 factory entries.
            juce::PopupMenu factory;
            for (int i = 0; i < factoryNames.size(); ++i)
                factory.addItem (factoryBaseId + i, factoryNames[i], true, factoryNames[i] == current);
            return factory;
        }
    }

    juce::PopupMenu clipMenu (const juce::StringArray& categories, const juce::StringArray& names,
                              const juce::StringArray& userNames)
    {
        juce::StringArray sorted;
        for (const auto& category : categories)
            if (! sorted.contains (category))
                sorted.add (category);
        // Texts that differ only in case count as different above but compare equal here; the
        // stable sort leaves them in the order they first appeared.
        std::stable_sort (sorted.begin(), sorted.end(),
                          [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });

        juce::PopupMenu factory;
        for (const auto& category : sorted)
        {
            juce::PopupMenu group;
            // i runs over the whole list, not the group: with the categories Bass, Lead, Bass the
            // Bass group gets the ids 100 and 102.
            for (int i = 0; i < names.size(); ++i)
                if (categories[i] == category)
                    group.addItem (factoryBaseId + i, names[i]);
            factory.addSubMenu (category, group);
        }

        juce::PopupMenu menu;
        menu.addSubMenu ("Factory", factory);
        for (int i = 0; i < userNames.size(); ++i)
            menu.addItem (userBaseId + i, userNames[i]);
        menu.addSeparator();
        menu.addItem (loadClipId, "Load Clip...");
        menu.addItem (saveClipId, "Save Clip...");
        menu.addItem (renameClipId, "Rename Clip...");
        return menu;
    }

    juce::PopupMenu patternMenu (const juce::String& current, const juce::StringArray& factoryNames,
                                 const juce::StringArray& userNames)
    {
        juce::PopupMenu menu;
        menu.addSubMenu ("Factory", factorySubMenu (current, factoryNames));
        menu.addSubMenu ("User", userSubMenu (current, userNames, "(no saved patterns yet)"));
        menu.addSeparator();
        menu.addItem (initPatternId, "Init");
        menu.addItem (loadPatternId, "Load Pattern...");
        menu.addItem (savePatternId, "Save Pattern...");
        menu.addItem (renamePatternId, "Rename Pattern...");
        menu.addItem (showPatternsFolderId, "Show Patterns Folder");
        return menu;
    }

    juce::PopupMenu bankMenu (const juce::String& current, const juce::StringArray& factoryNames,
                              const juce::StringArray& userNames)
    {
        juce::PopupMenu menu;
        menu.addSubMenu ("Factory", factorySubMenu (current, factoryNames));
        menu.addSubMenu ("User", userSubMenu (current, userNames, "(no saved banks yet)"));
        menu.addSeparator();
        menu.addItem (initBankId, "Init");
        menu.addItem (saveBankId, "Save Clip Bank...");
        menu.addItem (showBanksFolderId, "Show Clip Banks Folder");
        return menu;
    }

    juce::PopupMenu moduleMenu (bool locked, int trigOctave)
    {
        // The ids are those of the arpeggiator's menu, which is why trigOctaveForId can read the
        // result.
        return ArpMenus::moduleMenu (locked, trigOctave, "Lock Module: loading a preset keeps these clips",
                                     "Trigger Octave: its 12 keys launch the 12 clips");
    }

    juce::PopupMenu slotMenu (bool canPaste, bool isPreview)
    {
        juce::PopupMenu menu;
        menu.addItem (renameSlotId, "Rename Clip...");
        menu.addItem (copySlotId, "Copy Clip");
        menu.addItem (pasteSlotId, "Paste Clip", canPaste);
        menu.addItem (eraseSlotId, "Erase Clip");
        menu.addSeparator();
        menu.addItem (previewSlotId, "Set as Preview Clip", true, isPreview);
        return menu;
    }
}
