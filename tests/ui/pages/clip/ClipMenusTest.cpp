/*
 * Checks the popup menus that ClipMenus builds from plain lists and flags, without opening one on
 * screen. Each menu level is flattened into rows of text, id and state, which are then compared
 * whole with the expected rows. The ids matter as much as the texts, because they are what a menu
 * handler receives: commands use small numbers, factory entries count from 100, user entries from
 * 1000 and trigger octaves from 200.
 */
#include "ui/pages/clip/ClipMenus.h"

#include <gtest/gtest.h>

namespace clipMenusTest
{

namespace
{
    // Holds the parts of a menu item that the tests compare, so that one EXPECT_EQ covers a whole
    // row or a whole level.
    struct Row
    {
        juce::String text;
        int id;
        bool enabled, ticked, separator;
        bool operator== (const Row& o) const
        {
            return text == o.text && id == o.id && enabled == o.enabled && ticked == o.ticked && separator == o.separator;
        }
    };

    // GoogleTest finds this operator because it shares a namespace with Row; a failed comparison
    // then prints the fields instead of raw bytes.
    std::ostream& operator<< (std::ostream& os, const Row& r)
    {
        return os << "{" << r.text << ", " << r.id << ", " << r.enabled << ", " << r.ticked << ", " << r.separator << "}";
    }

    /** The items of one menu level, separators included. */
    std::vector<Row> rowsOf (const juce::PopupMenu& menu)
    {
        std::vector<Row> rows;
        // The iterator does not descend into sub-menus by default, so a sub-menu shows up as a
        // single row here.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            rows.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator });
        }
        return rows;
    }

    // The result refers into the given menu, so that menu must outlive its use. A temporary menu
    // works only within the same full expression.
    const juce::PopupMenu& subMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text && it.getItem().subMenu != nullptr)
                return *it.getItem().subMenu;
        // Records the failure without stopping the test; the static empty menu gives the caller a
        // valid reference to go on with.
        ADD_FAILURE() << "no sub-menu " << text;
        static juce::PopupMenu none;
        return none;
    }

    Row item (const char* text, int id, bool ticked = false) { return { text, id, true, ticked, false }; }
    // JUCE items start out enabled, separators included, which is why the expected row says true.
    Row separator() { return { {}, 0, true, false, true }; }
}

//==============================================================================
TEST (ClipMenus, ClipMenuGroupsFactoryClipsByCategoryAndTicksNothing)
{
    // Categories and names are parallel lists. A factory id is 100 plus the index in those lists,
    // not the place in the sub-menu, so "Sub" at index 3 keeps id 103 although it is second under
    // "Bass".
    const auto menu = ClipMenus::clipMenu ({ "drums", "Bass", "Drums", "Bass" }, { "Kick", "Low", "Snare", "Sub" }, { "Mine" });

    auto top = rowsOf (menu);
    ASSERT_EQ (top.size(), 6u);
    EXPECT_EQ (top[0].text, "Factory");
    EXPECT_EQ (top[1], item ("Mine", 1000));
    EXPECT_EQ (top[2], separator());
    EXPECT_EQ (top[3], item ("Load Clip...", 1));
    EXPECT_EQ (top[4], item ("Save Clip...", 2));
    EXPECT_EQ (top[5], item ("Rename Clip...", 3));

    // Distinct categories, exact text, sorted ignoring case; clips in list order.
    const auto& factory = subMenu (menu, "Factory");
    std::vector<juce::String> categories;
    for (const auto& row : rowsOf (factory))
        categories.push_back (row.text);
    EXPECT_EQ (categories, (std::vector<juce::String> { "Bass", "drums", "Drums" }));
    EXPECT_EQ (rowsOf (subMenu (factory, "Bass")), (std::vector<Row> { item ("Low", 101), item ("Sub", 103) }));
    EXPECT_EQ (rowsOf (subMenu (factory, "Drums")), (std::vector<Row> { item ("Snare", 102) }));

    // No user clips: nothing between "Factory" and the separator.
    top = rowsOf (ClipMenus::clipMenu ({ "Bass" }, { "Low" }, {}));
    ASSERT_GE (top.size(), 2u);
    EXPECT_TRUE (top[1].separator);
}

TEST (ClipMenus, PatternAndBankMenusTickTheCurrentNameAndShowAPlaceholder)
{
    struct Case
    {
        // Selects between bankMenu and patternMenu, which share their layout but differ in
        // placeholder and commands.
        bool bank;
        const char* placeholder;
        std::vector<Row> commands;
    };
    const Case cases[] = {
        { false, "(no saved patterns yet)",
          { item ("Init", 1), item ("Load Pattern...", 2), item ("Save Pattern...", 3), item ("Rename Pattern...", 4),
            item ("Show Patterns Folder", 5) } },
        { true, "(no saved banks yet)",
          { item ("Init", 1), item ("Save Clip Bank...", 2), item ("Show Clip Banks Folder", 3) } },
    };

    for (const auto& c : cases)
    {
        // The current name is "Two" in both menus, so the tick is expected on the second factory
        // entry, id 101.
        const auto build = [&c] (const juce::StringArray& user)
        {
            return c.bank ? ClipMenus::bankMenu ("Two", { "One", "Two" }, user) : ClipMenus::patternMenu ("Two", { "One", "Two" }, user);
        };

        const auto empty = build ({});
        // The placeholder is disabled and has id -1, outside the command, factory and user ids, so
        // it cannot be taken for an entry.
        EXPECT_EQ (rowsOf (subMenu (empty, "User")), (std::vector<Row> { { c.placeholder, -1, false, false, false } }));
        EXPECT_EQ (rowsOf (subMenu (empty, "Factory")), (std::vector<Row> { item ("One", 100), item ("Two", 101, true) }));

        const auto top = rowsOf (empty);
        // The 3 stands for the two sub-menus and the separator ahead of the commands.
        ASSERT_EQ (top.size(), 3 + c.commands.size()) << c.placeholder;
        EXPECT_EQ (top[2], separator());
        EXPECT_EQ (std::vector<Row> (top.begin() + 3, top.end()), c.commands);

        // A user entry is ticked by name alone, even though a factory entry has the same name.
        const auto withUser = build ({ "a", "Two" });
        EXPECT_EQ (rowsOf (subMenu (withUser, "User")), (std::vector<Row> { item ("a", 1000), item ("Two", 1001, true) }));
    }
}

TEST (ClipMenus, ModuleMenuNamesOctavesFromCMinus2AndMapsThemBack)
{
    // An octave of -1 means no trigger octave, so "Off" carries the tick.
    const auto menu = ClipMenus::moduleMenu (true, -1);
    const auto top = rowsOf (menu);
    ASSERT_EQ (top.size(), 5u);
    EXPECT_EQ (top[0], item ("Lock Module", 1, true));
    EXPECT_EQ (top[1].text, "MIDI Input Trigger Octave");
    EXPECT_TRUE (top[2].separator);
    // The last two rows are disabled, so they serve as explanations and not as commands.
    EXPECT_EQ (top[3], (Row { "Lock Module: loading a preset keeps these clips", 2, false, false, false }));
    EXPECT_EQ (top[4], (Row { "Trigger Octave: its 12 keys launch the 12 clips", 3, false, false, false }));

    const auto octaves = rowsOf (subMenu (menu, "MIDI Input Trigger Octave"));
    ASSERT_EQ (octaves.size(), 12u);
    // An octave's id is 201 plus its number: -1 gives 200 for "Off", 5 gives 206 for "C3" and 10
    // gives 211 for "C8".
    EXPECT_EQ (octaves[0], item ("Off", 200, true));
    EXPECT_EQ (octaves[1], item ("C-2", 201));
    EXPECT_EQ (octaves[6], item ("C3", 206));
    EXPECT_EQ (octaves[11], item ("C8", 211));
    EXPECT_TRUE (rowsOf (subMenu (ClipMenus::moduleMenu (false, 5), "MIDI Input Trigger Octave"))[6].ticked);

    EXPECT_EQ (ClipMenus::trigOctaveForId (200), -1);
    EXPECT_EQ (ClipMenus::trigOctaveForId (206), 5);
    EXPECT_EQ (ClipMenus::trigOctaveForId (211), 10);
    // Ids outside 200 to 211 give -2, which stays distinct from -1, the valid choice "Off".
    for (const int other : { 0, 1, 2, 199, 212 })
        EXPECT_EQ (ClipMenus::trigOctaveForId (other), -2) << other;
}

TEST (ClipMenus, SlotMenuPasteWaitsForACopyAndTicksThePreview)
{
    // The first argument enables "Paste Clip", the second ticks "Set as Preview Clip"; no other
    // row depends on them here.
    EXPECT_EQ (rowsOf (ClipMenus::slotMenu (false, true)),
               (std::vector<Row> { item ("Rename Clip...", 1), item ("Copy Clip", 2), { "Paste Clip", 3, false, false, false },
                                   item ("Erase Clip", 4), separator(), item ("Set as Preview Clip", 5, true) }));
    const auto enabled = rowsOf (ClipMenus::slotMenu (true, false));
    EXPECT_TRUE (enabled[2].enabled);
    EXPECT_FALSE (enabled[5].ticked);
}

} // namespace clipMenusTest
