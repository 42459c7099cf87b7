/*
 * These tests check the preset menu from building to choosing. PresetMenu::build turns a preset
 * list into a popup menu plus a vector of files, and the item ids tie the two together: the preset
 * at position i has the id firstPresetId + i. The describe helpers flatten a menu into text lines,
 * so structure, ids, ticks and disabled items are compared in one go. The last test works on a
 * real library on disk and passes ids to PresetMenu::handleResult, which resolves them through the
 * files kept from the build.
 */
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/pages/presets/PresetMenu.h"

namespace presetMenuTest
{

namespace
{
    // The folder comes first here. A preset counts as factory when it lies in "Factory" itself or
    // below it; the slash in the second test keeps a folder such as "FactoryOld" out.
    PresetEntry entry (const juce::String& folder, const juce::String& name)
    {
        PresetEntry e;
        e.folder = folder;
        e.name = name;
        e.isFactory = folder == "Factory" || folder.startsWith ("Factory/");
        e.file = juce::File ("/presets").getChildFile (folder).getChildFile (name + ".tavrin");
        return e;
    }

    /** One line per item: "text #id" with " [x]" when ticked, " (off)" when disabled;
        sub-menus list their items indented below them. */
    void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
            {
                lines.add (indent + "---");
                continue;
            }
            // An item with a sub-menu shows " >" in place of its id, since its id is not what the
            // user picks.
            lines.add (indent + item.text + (item.subMenu != nullptr ? " >" : " #" + juce::String (item.itemID))
                       + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
            if (item.subMenu != nullptr)
                describe (*item.subMenu, lines, indent + "  ");
        }
    }

    juce::StringArray describe (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        describe (menu, lines);
        return lines;
    }
}

TEST (PresetMenu, EmptyLibraryOffersInitAnEmptyFactoryAndADisabledUser)
{
    const auto built = PresetMenu::build ({}, {});
    EXPECT_EQ (describe (built.menu).joinIntoString ("|"), "Init Preset #1|---|Factory >|User > (off)");
    // Init has no slot in files: its id is below the preset range, so an empty library gives an
    // empty vector.
    EXPECT_TRUE (built.files.empty());
}

TEST (PresetMenu, GroupsByFolderBelowFactoryAndUser)
{
    const std::vector<PresetEntry> list {
        entry ("Factory/Bass", "Deep"),        // 1000
        entry ("Factory", "Loose"),            // 1001
        entry ("Factory/Lead", "Saw"),         // 1002
        entry ("User", "Mine"),                // 1003
        entry ("User/Bass", "Sub"),            // 1004
        entry ("Packs/Bass", "Packed"),        // 1005
        entry ("Packs/Keys/Presets", "Rhodes"),// 1006
        entry (".", "AtRoot"),                 // 1007
        entry ("User/Imported", "Import"),     // 1008
    };
    const auto built = PresetMenu::build (list, list[5].file);

    // "User/Bass" and "Packs/Bass" share the label "Bass" and so end up in one sub-menu, keeping
    // their own ids 1004 and 1005. The preset in "." has an empty label and sits directly under
    // User, ahead of the sub-menus although it comes late in the list. Under Factory, "Loose"
    // keeps its place between Bass and Lead.
    const juce::StringArray expected {
        "Init Preset #1", "---",
        "Factory >", "  Bass >", "    Deep #1000", "  Loose #1001", "  Lead >", "    Saw #1002",
        "User >", "  Mine #1003", "  AtRoot #1007", "  Bass >", "    Sub #1004", "    Packed #1005 [x]",
        "  Keys/Presets >", "    Rhodes #1006", "  Imported >", "    Import #1008",
    };
    EXPECT_EQ (describe (built.menu).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Ids are turned back into files by position, so this vector must match the list in length and
    // order, whatever the grouping does to the visible order.
    ASSERT_EQ (built.files.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (built.files[i], list[i].file);

    EXPECT_EQ (PresetMenu::groupLabel ("Packs/Keys/Presets"), "Keys/Presets");
    EXPECT_EQ (PresetMenu::groupLabel ("."), "");
}

TEST (PresetMenu, TicksOnlyTheSameFileAndNothingForInit)
{
    // Two presets whose names differ only in case are two files on this file system.
    const std::vector<PresetEntry> list { entry ("User", "pad"), entry ("User", "Pad"), entry ("Factory", "Pad") };

    const auto ticks = [&] (const juce::File& current)
    {
        int count = 0;
        // describe returns strings of its own, so the loop may go on after the temporary menu is
        // gone.
        for (const auto& line : describe (PresetMenu::build (list, current).menu))
            count += line.contains ("[x]") ? 1 : 0;
        return count;
    };

    EXPECT_EQ (ticks (list[1].file), 1);
    // The third entry has the same name in another folder and the first differs by case; a tick
    // chosen by name would land on more than this line.
    EXPECT_TRUE (describe (PresetMenu::build (list, list[1].file).menu).contains ("  Pad #1001 [x]"));
    // An empty file stands for a sound without a preset file, such as Init.
    EXPECT_EQ (ticks ({}), 0);
    EXPECT_EQ (ticks (juce::File ("/elsewhere/Pad.tavrin")), 0);
}

TEST (PresetMenu, ChoosingLoadsTheFileShownEvenAfterARescan)
{
    PresetRig rig ("menu");
    const auto b = rig.write ("User/B.tavrin", { "B" });
    const auto c = rig.write ("User/C.tavrin", { "C" });

    // Building from the manager also scans the library, which indexOfFile below relies on.
    auto built = PresetMenu::build (rig.manager);
    ASSERT_TRUE (rig.manager.isScanned());
    const auto idOfC = PresetMenu::firstPresetId + rig.manager.indexOfFile (c);

    // A preset sorting first arrives while the menu is open: indices move on.
    rig.write ("User/A.tavrin", { "A" });
    rig.manager.rescan();
    // Without this shift the test would prove nothing. The old id of C is slot 1 of the files B,
    // C; after the rescan slot 1 of the library is B, so looking the id up in the manager's
    // present list would load the wrong preset.
    ASSERT_NE (PresetMenu::firstPresetId + rig.manager.indexOfFile (c), idOfC);

    EXPECT_TRUE (PresetMenu::handleResult (rig.manager, built.files, idOfC));
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), c);
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "C");

    // A file deleted meanwhile loads nothing; a dismissed menu does nothing.
    b.deleteFile();
    const auto loads = rig.manager.loadCount.load();
    // Slot 0 is B, whose file is gone. The next two ids fall outside the presets: 0 is what a
    // popup menu returns when dismissed, and slot 99 lies past the end of the two files.
    EXPECT_FALSE (PresetMenu::handleResult (rig.manager, built.files, PresetMenu::firstPresetId + 0));
    EXPECT_FALSE (PresetMenu::handleResult (rig.manager, built.files, 0));
    EXPECT_FALSE (PresetMenu::handleResult (rig.manager, built.files, PresetMenu::firstPresetId + 99));
    EXPECT_EQ (rig.manager.loadCount.load(), loads);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), c);

    // The edit marks the sound as modified first, so the last check shows that choosing Init
    // clears the mark.
    rig.edit();
    EXPECT_TRUE (PresetMenu::handleResult (rig.manager, built.files, PresetMenu::initId));
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Init");
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), juce::File());
    EXPECT_EQ (rig.manager.loadCount.load(), loads + 1) << "Init counts as a load";
    EXPECT_FALSE (rig.manager.isModified());
}

} // namespace presetMenuTest
