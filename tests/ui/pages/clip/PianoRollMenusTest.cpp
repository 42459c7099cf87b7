/*
 * Checks the clip page's menus and what their results do to the clip being edited. Menus are built
 * directly, or caught through a prompt hook after a simulated right-click, and then flattened into
 * plain entries or one string for comparison. Chosen ids go straight to the result handlers. The
 * effects are read in three places: the page's editClip and view, a counter of committed edits,
 * and the processor's clip bank, which shows whether an edit was written back. Notes are followed
 * by their editorTag, so numberNotes has to run after notes are added by hand and before tags are
 * read.
 */
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/PianoRoll.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/TestPrompts.h"

#include <gtest/gtest.h>

namespace pianoRollMenusTest
{

namespace
{
    struct Entry
    {
        int id;
        juce::String text;
        juce::String shortcut;
        bool ticked;
        bool separator;
        /** Points into the menu given to entries, which must outlive it. */
        const juce::PopupMenu* subMenu;
    };

    // Copies the text and flags of each item, so those stay valid after the menu is gone, but
    // subMenu is only a borrowed pointer. Tests that go down into a submenu therefore keep the
    // parent menu in a named variable.
    std::vector<Entry> entries (const juce::PopupMenu& menu)
    {
        std::vector<Entry> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.shortcutKeyDescription, item.isTicked, item.isSeparator,
                                item.subMenu.get() });
        }
        return result;
    }

    // Writes a menu as one line so that order, ids and shortcuts are compared together. A
    // separator becomes "-"; another item becomes its id and text, then the shortcut in brackets
    // and " *" if ticked, as in "1 Cut [Ctrl+X]".
    juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray parts;
        for (const auto& e : entries (menu))
            parts.add (e.separator ? juce::String ("-") : juce::String (e.id) + " " + e.text + (e.shortcut.isEmpty() ? "" : " [" + e.shortcut + "]") + (e.ticked ? " *" : ""));
        return parts.joinIntoString (", ");
    }

    struct MenuRig
    {
        explicit MenuRig (bool pattern = false) : page (processor, pattern)
        {
            // The roll's size is set after the page's, so a layout triggered by resizing the page
            // cannot replace it. The mouse positions used below rely on this fixed size.
            page.setBounds (0, 0, 1600, 900);
            page.pianoRoll.setBounds (0, 0, 1008, 434);
            // Counts edits only. The clip bank is still updated with this callback in place, which
            // lets tests check both. The lambda holds this, so a rig must not be copied or moved.
            page.onCommitEdit = [this] (bool) { ++commits; };
        }

        // Declared before page because the page is constructed from it and must be destroyed
        // first.
        TavrinAudioProcessor processor;
        ClipPage page;
        int commits = 0;
    };
}

TEST (PianoRollMenus, NoteAndEmptyAreaMenus)
{
    MenuRig rig;
    EXPECT_EQ (describe (rig.page.pianoRoll.buildNoteMenu()),
               "1 Cut [Ctrl+X], 2 Copy [Ctrl+C], 3 Paste [Ctrl+V], 4 Duplicate [Ctrl+D], 5 Delete [Backspace], -, "
               "6 Chop [Ctrl+U], 7 Conform to Scale [Ctrl+K], 8 Legato [Ctrl+L], 9 Mute [0], 10 Quantize [Ctrl+Q], "
               "11 Reverse [Ctrl+R], 12 Scale Time 50% [/], 13 Scale Time 200% [*], -, 14 Double Entire Clip [Ctrl+E], "
               "15 Scale Entire Clip 50%, 16 Scale Entire Clip 200%, 17 Select All [Ctrl+A]");
    // The whole-clip commands have the same ids, 14 to 17, in both menus, so an id means the same
    // command whichever menu it came from.
    EXPECT_EQ (describe (rig.page.pianoRoll.buildEmptyMenu()),
               "14 Double Entire Clip [Ctrl+E], 15 Scale Entire Clip 50%, 16 Scale Entire Clip 200%, 17 Select All [Ctrl+A]");
}

TEST (PianoRollMenus, RightClickOnANoteSelectsItAndRunsTheChosenCommand)
{
    MenuRig rig;
    auto& roll = rig.page.pianoRoll;
    auto& v = rig.page.view;
    v.zoom = 100.0;
    v.scrollBeat = 0.0;
    v.rowHeight = 12.0f;
    v.scrollRow = 60.0f;
    rig.page.editClip.end = 8.0;
    rig.page.editClip.notes.clear();
    rig.page.editClip.addNote (1.0, 1.0, 60, 100.0f);
    rig.page.editClip.addNote (3.0, 1.0, 60, 100.0f);
    rig.page.numberNotes();
    // Selects the second note first, so the test can tell that a right-click on the first note
    // replaces the selection instead of adding to it.
    v.selectedIds = { rig.page.editClip.notes[1].editorTag };

    std::function<void (int)> handler;
    juce::String shown;
    TestPrompts prompts;
    // Nothing hands this object to the roll; creating it is enough for its onMenu to receive the
    // menu. The hook shows nothing and keeps the handler, so the test can choose an item after
    // mouseDown has returned. The variables it captures by reference are declared before it and so
    // outlive it.
    prompts.onMenu = [&] (juce::PopupMenu menu, const juce::PopupMenu::Options&, Prompts::MenuHandler h)
    {
        shown = describe (menu);
        handler = std::move (h);
    };
    // x is 150 px into the beat area, beat 1.5, inside the first note. y is 124, and 60 + (124 -
    // 34) / 12 gives row 67, which is pitch 127 - 67 = 60.
    const juce::Point<float> p { 48.0f + 150.0f, 40.0f + 12.0f * 7.0f };
    const auto now = juce::Time::getCurrentTime();
    roll.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::rightButtonModifier,
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, p, now, 1, false));
    // Has to be an assertion that stops the test, since calling an empty std::function throws.
    ASSERT_TRUE (handler != nullptr);
    EXPECT_TRUE (shown.startsWith ("1 Cut"));
    EXPECT_EQ (v.selectedIds, std::vector<int> { rig.page.editClip.notes[0].editorTag });

    handler (0);
    EXPECT_EQ (rig.page.editClip.notes.size(), 2u) << "a dismissed menu does nothing";
    // Delete acts on the selection the right-click left behind, so the note at beat 1 goes and the
    // one at beat 3 stays. The bank is checked as well, to show that the edit was written back.
    handler (5);
    ASSERT_EQ (rig.page.editClip.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (rig.page.editClip.notes[0].start, 3.0);
    EXPECT_EQ (rig.processor.clipBank().clip (0).notes.size(), 1u);

    // Right-click on empty space: the empty-area menu.
    const juce::Point<float> q { 48.0f + 650.0f, 40.0f };
    roll.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), q, juce::ModifierKeys::rightButtonModifier,
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, q, now, 1, false));
    EXPECT_TRUE (shown.startsWith ("14 Double Entire Clip"));
}

TEST (PianoRollMenus, GridMenuChangesOnlyTheView)
{
    MenuRig rig;
    auto& roll = rig.page.pianoRoll;
    // Set before the menu is built, because the tick is taken from the view at that moment.
    rig.page.view.gridIndex = 7;
    const auto items = entries (roll.buildGridMenu());
    ASSERT_EQ (items.size(), 12u);
    EXPECT_EQ (items[2].text, "1/2T");
    EXPECT_EQ (items[2].id, 3);
    EXPECT_TRUE (items[7].ticked);
    EXPECT_FALSE (items[6].ticked);

    // Menu ids are the grid index plus one, which keeps 0 free for a dismissed menu. Result 4
    // therefore selects index 3, and 0 leaves it unchanged.
    roll.handleGridMenuResult (4);
    EXPECT_EQ (rig.page.view.gridIndex, 3);
    roll.handleGridMenuResult (0);
    EXPECT_EQ (rig.page.view.gridIndex, 3);
    EXPECT_EQ (rig.commits, 0) << "the grid is no clip data";
}

TEST (PianoRollMenus, MarkerMenuWrapsAndQuantizes)
{
    MenuRig rig;
    auto& roll = rig.page.pianoRoll;
    auto& clip = rig.page.editClip;
    clip.notes.clear();
    clip.end = 4.0;
    clip.offset = 1.0;
    for (const auto start : { 0.0, 1.0, 3.5 })
        clip.addNote (start, 0.5, 60, 100.0f);
    rig.page.numberNotes();
    // Taken before the wrap, which may reorder the notes; the later check looks them up by tag and
    // not by position.
    const auto tags = std::vector<int> { clip.notes[0].editorTag, clip.notes[1].editorTag, clip.notes[2].editorTag };

    // The marker at beat 1 becomes the new beginning, so each start moves back by 1 within the
    // 4-beat clip: 1.0 becomes 0.0, 3.5 becomes 2.5, and 0.0 would become -1 and wraps round to
    // 3.0.
    roll.handleMarkerMenuResult (1);
    EXPECT_DOUBLE_EQ (clip.offset, 0.0);
    for (const auto& [tag, start] : std::vector<std::pair<int, double>> { { tags[0], 3.0 }, { tags[1], 0.0 }, { tags[2], 2.5 } })
        for (const auto& n : clip.notes)
            if (n.editorTag == tag)
            {
                EXPECT_DOUBLE_EQ (n.start, start);
            }
    EXPECT_EQ (rig.commits, 1);
    roll.handleMarkerMenuResult (1);
    EXPECT_EQ (rig.commits, 2) << "written back also when nothing moved";

    // Kept in a variable because the submenu pointer read from items below belongs to this menu.
    const auto markerMenu = roll.buildMarkerMenu();
    const auto items = entries (markerMenu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "Wrap Clip to Begin Here");
    ASSERT_NE (items[1].subMenu, nullptr);
    const auto quantize = entries (*items[1].subMenu);
    ASSERT_EQ (quantize.size(), 12u) << "no Off";
    EXPECT_EQ (quantize.front().id, 101);
    EXPECT_EQ (quantize.front().text, "1/32T");
    EXPECT_EQ (quantize.back().text, "4 bars");
    EXPECT_TRUE (quantize[3].ticked) << "offQ 4 is 1/16";

    // Quantize results are 100 plus the offQ value, so 106 sets 6 in both the edited clip and the
    // bank. The menu starts at 101, and 100, which would stand for 0, is ignored.
    roll.handleMarkerMenuResult (106);
    EXPECT_EQ (clip.offQ, 6);
    EXPECT_EQ (rig.processor.clipBank().clip (0).offQ, 6);
    roll.handleMarkerMenuResult (100);
    EXPECT_EQ (clip.offQ, 6);
}

TEST (PianoRollMenus, LaneAddMenuPerModeTicksShownLanes)
{
    MenuRig rig;
    // Lane results are 100 plus the lane number, so lane 12 is the item with id 112, the first
    // macro. The lanes are set before the menu is built so that its ticks reflect them.
    rig.page.editClip.lanes = { 0, 12 };
    const auto laneMenu = rig.page.buildLaneAddMenu();
    const auto menu = entries (laneMenu);
    ASSERT_EQ (menu.size(), 5u);
    const char* names[] = { "Note Attributes", "Expression", "Macro", "MIDI", "Global" };
    const int counts[] = { 7, 4, 8, 4, 2 };
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ (menu[k].text, names[k]);
        ASSERT_NE (menu[k].subMenu, nullptr);
        EXPECT_EQ ((int) entries (*menu[k].subMenu).size(), counts[k]) << names[k];
    }
    const auto macros = entries (*menu[2].subMenu);
    EXPECT_EQ (macros[0].id, 112);
    EXPECT_EQ (macros[0].text, "Macro 1");
    EXPECT_TRUE (macros[0].ticked);
    EXPECT_FALSE (macros[1].ticked);
    EXPECT_EQ (entries (*menu[0].subMenu)[0].text, "Chance");

    // Choosing a shown lane only makes it current; a new one is added once.
    rig.page.handleLaneAddResult (112);
    EXPECT_EQ (rig.page.editClip.lanes, (std::vector<int> { 0, 12 }));
    EXPECT_EQ (rig.page.view.currentLane, 12);
    EXPECT_EQ (rig.commits, 0);
    // Result 121 is lane 21, which is not shown yet: it is appended, written to the bank and made
    // current. Result 50 lies below the base of 100 and changes nothing.
    rig.page.handleLaneAddResult (121);
    EXPECT_EQ (rig.page.editClip.lanes, (std::vector<int> { 0, 12, 21 }));
    EXPECT_EQ (rig.processor.clipBank().clip (0).lanes, (std::vector<int> { 0, 12, 21 }));
    EXPECT_EQ (rig.page.view.currentLane, 21);
    rig.page.handleLaneAddResult (50);
    EXPECT_EQ (rig.page.view.currentLane, 21);

    MenuRig pattern (true);
    // Pattern mode offers two groups instead of five, and its first group has six entries instead
    // of seven because "Rel Velo" is left out.
    const auto patternLaneMenu = pattern.page.buildLaneAddMenu();
    const auto patternMenu = entries (patternLaneMenu);
    ASSERT_EQ (patternMenu.size(), 2u);
    const auto attributes = entries (*patternMenu[0].subMenu);
    EXPECT_EQ (attributes.size(), 6u);
    for (const auto& e : attributes)
        EXPECT_NE (e.text, "Rel Velo");
    EXPECT_EQ (entries (*patternMenu[1].subMenu).size(), 4u);
}

TEST (PianoRollMenus, EditCommandsReachTheProcessorThroughThePage)
{
    MenuRig rig;
    auto& clip = rig.page.editClip;
    clip.notes.clear();
    clip.start = 0.0;
    clip.end = 4.0;
    clip.addNote (0.0, 1.0, 60, 100.0f);
    rig.page.numberNotes();
    rig.page.runEditCommand (17);
    EXPECT_EQ (rig.commits, 0) << "Select All writes nothing";
    // Copy takes the note that Select All just selected, so these two commands must run in this
    // order.
    rig.page.runEditCommand (2);
    rig.page.view.cursorBeat = 2.0;
    rig.page.view.selectedIds.clear();

    // The clipboard is the module's: another page (another instance) pastes it.
    MenuRig other (false);
    other.page.editClip.notes.clear();
    // Differs from the cursor at 2.0 on the first page. The pasted note starts at 1.0, which shows
    // that the cursor of the pasting page decides.
    other.page.view.cursorBeat = 1.0;
    other.page.runEditCommand (3);
    ASSERT_EQ (other.processor.clipBank().clip (0).notes.size(), 1u);
    EXPECT_DOUBLE_EQ (other.processor.clipBank().clip (0).notes[0].start, 1.0);

    // Doubling extends the clip from 4 to 8 beats and repeats its content, so the single note
    // becomes two. The new note needs a tag as well, or the selection could not refer to it.
    rig.page.runEditCommand (14);
    EXPECT_DOUBLE_EQ (rig.processor.clipBank().clip (0).end, 8.0);
    EXPECT_EQ (rig.processor.clipBank().clip (0).notes.size(), 2u);
    for (const auto& n : rig.page.editClip.notes)
        EXPECT_NE (n.editorTag, 0) << "every note tagged after the write-back";
}

} // namespace pianoRollMenusTest
