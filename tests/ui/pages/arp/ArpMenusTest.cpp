/*
 * Builds the arpeggiator's context menus as plain juce::PopupMenu objects and checks their rows,
 * ids, ticks and enabled states without opening them. The helpers flatten one menu level into
 * copied rows or fetch a submenu by its text, and the tests compare these with the expected
 * layout. The functions that turn an item id or a step direction back into a setting are checked
 * beside the menus, because both sides must agree on the numbering.
 */
#include "ui/pages/arp/ArpMenus.h"

#include "sequencer/arp/ArpRates.h"

#include <gtest/gtest.h>

namespace arpMenusTest
{

namespace
{
    // The fields are copies, so rows stay valid after the menu they came from is gone, which
    // several tests rely on when they pass a temporary menu.
    struct Row
    {
        juce::String text;
        int id;
        bool enabled, ticked, separator;
    };

    /** The top level of a menu, separators included. */
    std::vector<Row> rowsOf (const juce::PopupMenu& menu)
    {
        std::vector<Row> rows;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            rows.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator });
        }
        return rows;
    }

    // Looks at the top level alone and returns nullptr if no item has the text. The result belongs
    // to the menu passed in, so it must not be kept longer than that menu.
    const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().subMenu.get();
        return nullptr;
    }
}

TEST (ArpMenus, SlotMenuPasteWaitsForACopy)
{
    // Both states are built to show that Paste, at index 2, is the one command that depends on a
    // copied slot; the other three stay enabled.
    for (const bool canPaste : { false, true })
    {
        const auto rows = rowsOf (ArpMenus::slotMenu (canPaste, true));
        ASSERT_EQ (rows.size(), 6u);
        const std::pair<const char*, int> expected[] { { "Rename...", 1 }, { "Copy", 2 }, { "Paste", 3 }, { "Erase Pattern", 4 } };
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (rows[i].text, expected[i].first);
            EXPECT_EQ (rows[i].id, expected[i].second);
            EXPECT_EQ (rows[i].enabled, i != 2 || canPaste) << rows[i].text;
        }
        EXPECT_TRUE (rows[4].separator);
        EXPECT_EQ (rows[5].text, "Show Pattern Names");
        EXPECT_EQ (rows[5].id, 5);
        EXPECT_TRUE (rows[5].ticked);
    }
}

TEST (ArpMenus, ShapeMenusListPatternFirstAndGroupTheModes)
{
    const auto names = ArpAdv::modeNames();
    for (const bool range : { false, true })
    {
        // Item ids are the shape index plus one, since a menu result of 0 means dismissed. The
        // current shape 14 is therefore the row with id 15, and Pattern, index 18, has id 19.
        const auto rows = rowsOf (ArpMenus::shapeMenu (range, 14));
        juce::StringArray texts;
        for (const auto& r : rows)
            texts.add (r.separator ? "-" : r.text);

        // The range menu has no Pattern row, so its modes start one row earlier. The expected
        // sizes are 18 + 2 + 1 = 21 rows for the shape and 18 + 2 + 0 = 20 for the range, the 2
        // being the separators.
        const int offset = range ? 0 : 1;
        ASSERT_EQ (rows.size(), (size_t) (18 + 2 + offset));
        if (! range)
        {
            EXPECT_EQ (rows[0].text, "Pattern");
            EXPECT_EQ (rows[0].id, 19);
        }
        EXPECT_EQ (texts[offset + 13], "-") << "before Chord";
        EXPECT_EQ (texts[offset + 14], "Chord");
        EXPECT_EQ (texts[offset + 15], "-") << "before Random";
        EXPECT_EQ (texts[offset + 16], "Random");
        EXPECT_EQ (rows[(size_t) offset + 16].id, 15);
        EXPECT_TRUE (rows[(size_t) offset + 16].ticked);
        EXPECT_EQ (texts[texts.size() - 1], "Rand Once");
        // Counts the ticks over the whole menu, as a second tick elsewhere would pass the check on
        // the Random row.
        EXPECT_EQ (std::count_if (rows.begin(), rows.end(), [] (const Row& r) { return r.ticked; }), 1);
    }
}

TEST (ArpMenus, ShapeStepsFollowTheMenuOrder)
{
    struct Case
    {
        bool range;
        int current, direction, expected;
    };
    // Stepping wraps over 19 values for the shape and 18 for the range, where Pattern is left out.
    // So 17 steps forward to 18 in the first case but to 0 in the second.
    const Case cases[] {
        { false, 17, 1, 18 },  // Rand Once -> Pattern
        { false, 18, 1, 0 },   // Pattern -> Up
        { false, 0, -1, 18 },  // Up -> Pattern
        { false, 18, -1, 17 }, // Pattern -> Rand Once
        { false, 5, 1, 6 },
        { true, 17, 1, 0 },
        { true, 0, -1, 17 },
        { true, 12, 1, 13 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ArpMenus::steppedShape (c.range, c.current, c.direction), c.expected)
            << c.range << " " << c.current << " " << c.direction;
}

TEST (ArpMenus, ModuleMenuNamesTheTriggerOctaves)
{
    // The menu is kept in a variable because the octave submenu fetched below points into it.
    const auto menu = ArpMenus::moduleMenu (true, 5);
    const auto rows = rowsOf (menu);
    EXPECT_EQ (rows[0].text, "Lock Module");
    EXPECT_TRUE (rows[0].ticked);
    EXPECT_FALSE (rows[3].enabled);
    EXPECT_FALSE (rows[4].enabled);

    const auto* octaves = subMenu (menu, "MIDI Input Trigger Octave");
    ASSERT_NE (octaves, nullptr);
    const auto items = rowsOf (*octaves);
    ASSERT_EQ (items.size(), 12u);
    EXPECT_EQ (items[0].text, "Off");
    EXPECT_EQ (items[0].id, 200);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_EQ (items[1].text, "C-2");
    EXPECT_EQ (items[1].id, 201);
    EXPECT_EQ (items[6].text, "C3");
    EXPECT_TRUE (items[6].ticked);
    EXPECT_EQ (items[11].text, "C8");
    EXPECT_EQ (items[11].id, 211);

    // Octave ids start at 200 for Off, stored as -1, so an id stands for the value id - 201: 206
    // gives 5. Ids outside 200 to 211 give -2, which keeps "not an octave item" apart from Off.
    EXPECT_EQ (ArpMenus::trigOctaveForId (items[6].id), 5) << "C3 stores 5";
    EXPECT_EQ (ArpMenus::trigOctaveForId (200), -1);
    EXPECT_EQ (ArpMenus::trigOctaveForId (212), -2);
    EXPECT_EQ (ArpMenus::trigOctaveForId (1), -2);
    // The temporary menu lives until the end of the whole expression, long enough for its submenu
    // to be copied into rows.
    EXPECT_TRUE (rowsOf (*subMenu (ArpMenus::moduleMenu (false, -1), "MIDI Input Trigger Octave"))[0].ticked);
}

TEST (ArpMenus, BankMenuTicksTheCurrentBank)
{
    const juce::StringArray factory { "Basics", "Octaves", "Gated Chords", "Random Fun", "Trance Plucks" };

    // "Basics" is in both lists on purpose. The two lists use separate id ranges, from 100 and
    // from 1000, so equal names still lead to different items.
    const auto withFiles = ArpMenus::bankMenu ("Basics", factory, { "Basics", "Mine" });
    const auto factoryRows = rowsOf (*subMenu (withFiles, "Factory"));
    ASSERT_EQ (factoryRows.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (factoryRows[i].id, 100 + (int) i);
        EXPECT_EQ (factoryRows[i].ticked, i == 0);
    }
    const auto userRows = rowsOf (*subMenu (withFiles, "User"));
    ASSERT_EQ (userRows.size(), 2u);
    EXPECT_EQ (userRows[1].text, "Mine");
    EXPECT_EQ (userRows[1].id, 1001);
    EXPECT_TRUE (userRows[0].ticked) << "exact names tick in both lists";

    const auto rows = rowsOf (withFiles);
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_TRUE (rows[2].separator);
    EXPECT_EQ (rows[3].text, "Init Arp Bank");
    EXPECT_EQ (rows[4].id, 2);
    EXPECT_EQ (rows[5].text, "Show Arp Banks Folder");

    // The lower-case name matches nothing, and the empty file list must yield one disabled
    // placeholder row instead of an empty submenu.
    const auto empty = rowsOf (*subMenu (ArpMenus::bankMenu ("basics", factory, {}), "User"));
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (empty[0].text, "(no saved banks yet)");
    EXPECT_FALSE (empty[0].enabled);
    EXPECT_FALSE (empty[0].ticked);
    EXPECT_FALSE (rowsOf (*subMenu (ArpMenus::bankMenu ("basics", factory, {}), "Factory"))[0].ticked)
        << "case matters";
}

} // namespace arpMenusTest
