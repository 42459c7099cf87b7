/*
 * Runs the note edit commands on a clip held in memory, without a page or a window, and checks the
 * notes, cursor, selection, range and clip end they leave behind. A small fixture owns that state
 * and passes it to the commands as one target, so a change a command makes shows up directly in
 * the fixture's fields. Copy and cut fill the fixture's own clipboard and move the cursor to the
 * end of the block, which is why a following paste lands right after it. The remaining tests cover
 * the table of selection commands, the commands for the whole clip, the loop rotation and the
 * lookup from keys to command numbers.
 */
#include "ui/pages/clip/NoteEditCommands.h"

#include "ui/pages/clip/NoteClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace noteEditCommandsTest
{

namespace
{
    /** A clip, its selection and the view numbers the commands work on. */
    struct Edit
    {
        // The end is in beats, the unit of every position here; the default of 8 is two bars of
        // four.
        explicit Edit (double end = 8.0) { clip.end = end; }

        /** Appends a note with the next tag; returns the tag. */
        int add (double start, double length, int pitch = 60)
        {
            clip.addNote (start, length, pitch, 100.0f);
            // Tags start at 1 because 0 marks a note without one. The target shares this counter,
            // so notes made by a command get tags that follow on from these.
            clip.notes.back().editorTag = nextId++;
            return clip.notes.back().editorTag;
        }

        NoteEditCommands::Outcome run (int command)
        {
            // Uses the fixture's clipboard instead of the shared one, so one test's copy can't
            // reach another.
            return NoteEditCommands::run (command, target, clipboard);
        }

        // Gives start and end instead of start and length, sorted, so an expectation doesn't
        // depend on the order of the notes in the clip. Tags and pitches aren't part of it.
        std::vector<std::pair<double, double>> spans() const
        {
            std::vector<std::pair<double, double>> result;
            for (const auto& n : clip.notes)
                result.emplace_back (n.start, n.start + n.length);
            std::sort (result.begin(), result.end());
            return result;
        }

        ClipAdv::Clip clip;
        std::vector<int> selected;
        double cursor = 0.0, rangeStart = -1.0, rangeEnd = -1.0;
        int nextId = 1;
        NoteClipboard clipboard;
        // The target refers to the members above and doesn't copy them. A copied Edit would still
        // work on the original's clip, so each test builds its own.
        NoteEditCommands::Target target { clip, selected, cursor, rangeStart, rangeEnd, nextId };
    };

    using Spans = std::vector<std::pair<double, double>>;
}

TEST (NoteEditCommands, CopyAndPasteStepTheCursorAndGrowTheClipInWholeBars)
{
    // The selection spans 1 to 3.5, a block of 2.5 beats with the gap inside it kept. The first
    // paste puts it at 3.5, the second at 6, where it ends at 8.5.
    Edit e;
    e.selected = { e.add (1.0, 1.0), e.add (3.0, 0.5) };
    e.run (NoteEditCommands::copy);
    EXPECT_DOUBLE_EQ (e.clipboard.length, 2.5);
    EXPECT_DOUBLE_EQ (e.cursor, 3.5);
    ASSERT_EQ (e.clipboard.notes.size(), 2u);
    // Clipboard notes carry no tag; otherwise a paste would put two notes with the same identity
    // in the clip.
    EXPECT_EQ (e.clipboard.notes[0].editorTag, 0);

    EXPECT_TRUE (e.run (NoteEditCommands::paste).writeBack);
    EXPECT_DOUBLE_EQ (e.cursor, 6.0);
    EXPECT_EQ (e.selected.size(), 2u) << "the pasted notes become the selection";
    // The two originals hold tags 1 and 2.
    for (const auto id : e.selected)
        EXPECT_GT (id, 2) << "with fresh tags";
    e.run (NoteEditCommands::paste);
    EXPECT_EQ (e.spans(), (Spans { { 1, 2 }, { 3, 3.5 }, { 3.5, 4.5 }, { 5.5, 6 }, { 6, 7 }, { 8, 8.5 } }));
    EXPECT_DOUBLE_EQ (e.cursor, 8.5);
    EXPECT_DOUBLE_EQ (e.clip.end, 12.0) << "8.5 grows a 0..8 clip to whole bars";

    // A block ending exactly on the end does not grow it; one ending at 9.2 goes to 12.
    struct Case { double cursor; double end; };
    for (const auto c : { Case { 6.0, 8.0 }, Case { 7.2, 12.0 } })
    {
        Edit f;
        f.selected = { f.add (0.0, 2.0) };
        f.run (NoteEditCommands::copy);
        // Set after the copy, since the copy has just moved the cursor to 2.
        f.cursor = c.cursor;
        f.run (NoteEditCommands::paste);
        EXPECT_DOUBLE_EQ (f.clip.end, c.end) << c.cursor;
    }
}

TEST (NoteEditCommands, NothingSelectedCopiesNothingAndPasteDoesNothing)
{
    Edit e;
    e.add (1.0, 1.0);
    e.clipboard.notes.resize (3); // stale content is emptied
    EXPECT_FALSE (e.run (NoteEditCommands::copy).writeBack);
    EXPECT_TRUE (e.clipboard.isEmpty());
    EXPECT_FALSE (e.run (NoteEditCommands::paste).writeBack);
    EXPECT_EQ (e.clip.notes.size(), 1u);
    // Shares the rule of copy and paste: no selection leaves nothing to repeat, and no write-back
    // is asked for.
    EXPECT_FALSE (e.run (NoteEditCommands::duplicate).writeBack);
    EXPECT_DOUBLE_EQ (e.cursor, 0.0) << "Duplicate puts the cursor back";
}

TEST (NoteEditCommands, TimeRangeCopyCutAndPaste)
{
    // The note from 1 to 5 sticks out on both sides of the range 2 to 4, so the copy holds just
    // its middle, counted from the range start: 0 to 2. The note at 6 lies outside and isn't
    // copied.
    Edit e;
    e.add (1.0, 4.0);
    e.add (6.0, 1.0);
    e.rangeStart = 2.0;
    e.rangeEnd = 4.0;
    e.run (NoteEditCommands::copy);
    ASSERT_EQ (e.clipboard.notes.size(), 1u);
    EXPECT_TRUE (e.clipboard.isTimeRange);
    EXPECT_DOUBLE_EQ (e.clipboard.notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (e.clipboard.notes[0].length, 2.0);
    EXPECT_DOUBLE_EQ (e.cursor, 4.0);
    EXPECT_EQ (e.clip.notes.size(), 2u) << "Copy leaves the clip";

    // Cutting 2 to 4 splits the long note into 1 to 2 and 4 to 5. Time isn't closed up: the note
    // at 6 stays where it is.
    EXPECT_TRUE (e.run (NoteEditCommands::cut).writeBack);
    EXPECT_EQ (e.spans(), (Spans { { 1, 2 }, { 4, 5 }, { 6, 7 } }));
    const auto tagOf = [&e] (double start)
    {
        // The start must be that of an existing note and match exactly, as the search result is
        // used directly.
        return std::find_if (e.clip.notes.begin(), e.clip.notes.end(), [start] (const auto& n) { return n.start == start; })->editorTag;
    };
    EXPECT_EQ (tagOf (1.0), 1) << "the piece before keeps the tag";
    EXPECT_EQ (tagOf (4.0), 0) << "the piece after is a new note";

    // A time-range paste clears its window first, also with no notes in the clipboard.
    Edit f;
    f.add (0.0, 8.0);
    f.rangeStart = 1.0;
    f.rangeEnd = 2.0;
    f.run (NoteEditCommands::cut);
    // Emptying the notes keeps the clipboard's length of 1 and its time-range mark. Pasting at 5
    // therefore still clears 5 to 6, which splits the rest from 2 to 8 into 2 to 5 and 6 to 8.
    f.clipboard.notes.clear();
    f.cursor = 5.0;
    EXPECT_TRUE (f.run (NoteEditCommands::paste).writeBack);
    EXPECT_EQ (f.spans(), (Spans { { 0, 1 }, { 2, 5 }, { 6, 8 } }));
    EXPECT_DOUBLE_EQ (f.cursor, 6.0);
}

TEST (NoteEditCommands, DuplicateRepeatsTheSelectionAfterItself)
{
    // The block runs from 1 to 3, so the copies move by 2 beats: 1 becomes 3 and 2.5 becomes 4.5.
    Edit e;
    e.selected = { e.add (1.0, 1.0), e.add (2.5, 0.5, 64) };
    e.run (NoteEditCommands::duplicate);
    EXPECT_EQ (e.spans(), (Spans { { 1, 2 }, { 2.5, 3 }, { 3, 4 }, { 4.5, 5 } }));
    EXPECT_EQ (e.selected.size(), 2u);
    // Starts of 3 or later belong to the copies; the selection has to hold their tags and not
    // those of the originals.
    for (const auto& n : e.clip.notes)
        if (n.start >= 3.0)
        {
            EXPECT_TRUE (std::find (e.selected.begin(), e.selected.end(), n.editorTag) != e.selected.end());
        }
}

TEST (NoteEditCommands, SelectionCommandsTable)
{
    struct Case
    {
        const char* name;
        int command;
        double grid;
        // Both lists hold start and end, not start and length. The expected list leaves out the
        // unselected note that the loop adds.
        Spans notes;
        Spans expected;
    };
    const Case cases[] = {
        { "chop 1/4", NoteEditCommands::chop, 1.0, { { 0.5, 2.25 } }, { { 0.5, 1 }, { 1, 2 }, { 2, 2.25 } } },
        { "chop inside one step", NoteEditCommands::chop, 4.0, { { 1, 2 } }, { { 1, 2 } } },
        { "chop just before a line", NoteEditCommands::chop, 1.0, { { 0.9999999, 2 } }, { { 0.9999999, 2 } } },
        { "legato", NoteEditCommands::legato, 1.0, { { 0, 0.5 }, { 3, 0.5 } }, { { 0, 3 }, { 3, 8 } } },
        { "legato of one note", NoteEditCommands::legato, 1.0, { { 2, 0.5 } }, { { 2, 8 } } },
        { "legato past the end", NoteEditCommands::legato, 1.0, { { 9, 1 } }, { { 9, 9 + 1.0 / 64 } } },
        { "quantize", NoteEditCommands::quantize, 1.0, { { 0.5, 1.7 }, { 2.4, 2.45 } }, { { 1, 2 }, { 2, 3 } } },
        { "reverse", NoteEditCommands::reverse, 1.0, { { 1, 2 }, { 4, 5 } }, { { 1, 2 }, { 4, 5 } } },
        { "reverse uneven", NoteEditCommands::reverse, 1.0, { { 1, 1.5 }, { 3, 5 } }, { { 1, 3 }, { 4.5, 5 } } },
        { "scale 50%", NoteEditCommands::scaleTimeHalf, 1.0, { { 2, 4 }, { 6, 8 } }, { { 2, 3 }, { 4, 5 } } },
        { "scale 50% keeps 1/128", NoteEditCommands::scaleTimeHalf, 1.0, { { 2, 2 + 1.0 / 128 } }, { { 2, 2 + 1.0 / 128 } } },
        { "scale 200%", NoteEditCommands::scaleTimeDouble, 1.0, { { 1, 2 }, { 2, 3 } }, { { 1, 3 }, { 3, 5 } } },
    };
    for (const auto& c : cases)
    {
        Edit e;
        e.target.gridStep = c.grid;
        for (const auto& [s, end] : c.notes)
            e.selected.push_back (e.add (s, end - s));
        e.add (5.5, 0.25, 40); // not selected: never changes, never counts
        const auto out = e.run (c.command);
        EXPECT_TRUE (out.writeBack && out.refresh) << c.name;
        auto expected = c.expected;
        expected.emplace_back (5.5, 5.75);
        std::sort (expected.begin(), expected.end());
        const auto got = e.spans();
        // Stops the test on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ (got.size(), expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            // Lengths are made by subtraction and ends by addition, so the values may differ in
            // the last digits.
            EXPECT_NEAR (got[i].first, expected[i].first, 1e-9) << c.name << " note " << i;
            EXPECT_NEAR (got[i].second, expected[i].second, 1e-9) << c.name << " note " << i;
        }
    }
}

TEST (NoteEditCommands, ConformMovesToTheNearestScaleNoteAndMuteToggles)
{
    Edit e;
    // In C major 61 lies equally far from 60 and 62, and 66 from 65 and 67. Such ties go down.
    e.selected = { e.add (0, 1, 61), e.add (1, 1, 66), e.add (2, 1, 60) };
    e.target.scaleType = 1; // Major
    e.target.scaleKey = 0;
    e.run (NoteEditCommands::conformToScale);
    EXPECT_EQ (e.clip.notes[0].pitch, 60);
    EXPECT_EQ (e.clip.notes[1].pitch, 65);
    EXPECT_EQ (e.clip.notes[2].pitch, 60);

    // Two cases leave the pitch alone: no scale chosen (type 0), and pattern mode even with a
    // scale set.
    for (const auto pattern : { false, true })
    {
        Edit f;
        f.selected = { f.add (0, 1, 61) };
        f.target.scaleType = pattern ? 1 : 0;
        f.target.patternMode = pattern;
        EXPECT_TRUE (f.run (NoteEditCommands::conformToScale).writeBack) << "written back even when nothing changed";
        EXPECT_EQ (f.clip.notes[0].pitch, 61) << pattern;
    }

    // With a mixed selection the first call mutes all of it instead of flipping each note; the
    // second, finding all muted, unmutes them.
    e.clip.notes[0].muted = true;
    e.run (NoteEditCommands::mute);
    EXPECT_TRUE (e.clip.notes[0].muted && e.clip.notes[1].muted && e.clip.notes[2].muted);
    e.run (NoteEditCommands::mute);
    EXPECT_FALSE (e.clip.notes[0].muted || e.clip.notes[1].muted || e.clip.notes[2].muted);
}

TEST (NoteEditCommands, WholeClipCommandsAndSelectAll)
{
    // The content before the end at 4 is repeated 4 beats later, so 0 becomes 4 and the automation
    // point at 3 gives one at 7.
    Edit e (4.0);
    e.add (0.0, 1.0);
    e.add (4.5, 1.0);
    e.clip.automation[0] = { { 0.0, 0.1f }, { 3.0, 0.5f } };
    const auto out = e.run (NoteEditCommands::doubleClip);
    EXPECT_TRUE (out.writeBack && out.refresh && out.fitView);
    EXPECT_EQ (e.spans(), (Spans { { 0, 1 }, { 4, 5 }, { 4.5, 5.5 } })) << "the note at 4.5 lies past the end";
    EXPECT_DOUBLE_EQ (e.clip.end, 8.0);
    ASSERT_EQ (e.clip.automation[0].size(), 4u);
    EXPECT_DOUBLE_EQ (e.clip.automation[0][3].beat, 7.0);

    Edit s (8.0);
    // Scaling works from the clip start at 2: the note at 6 goes to 4, the end from 8 to 5 and the
    // offset from 4 to 3. Nothing is selected, yet the notes move. The short note moves to 2.5 but
    // keeps its 1/128 length.
    s.clip.start = 2.0;
    s.clip.offset = 4.0;
    s.add (6.0, 1.0);
    s.add (3.0, 1.0 / 128);
    s.run (NoteEditCommands::scaleClipHalf);
    EXPECT_EQ (s.spans(), (Spans { { 2.5, 2.5 + 1.0 / 128 }, { 4, 4.5 } }));
    EXPECT_DOUBLE_EQ (s.clip.end, 5.0);
    EXPECT_DOUBLE_EQ (s.clip.offset, 3.0);
    s.run (NoteEditCommands::scaleClipDouble);
    EXPECT_DOUBLE_EQ (s.clip.end, 8.0);

    const auto before = s.clip.notes.size();
    EXPECT_FALSE (s.run (NoteEditCommands::selectAll).writeBack);
    EXPECT_EQ (s.selected.size(), before);
    // Numbers just outside the commands, 0 and 18, are accepted and do nothing that needs writing
    // back.
    EXPECT_FALSE (s.run (0).writeBack);
    EXPECT_FALSE (s.run (18).writeBack);
}

TEST (NoteEditCommands, WrapToOffsetRotatesTheLoop)
{
    ClipAdv::Clip clip;
    clip.end = 4.0;
    // Beat 1 becomes the new start of the 0 to 4 loop. Later content moves back by 1 (3.5 to 2.5),
    // earlier content goes round by 4 (0 to 3).
    clip.offset = 1.0;
    for (const auto start : { 0.0, 1.0, 3.5, 4.0 })
        clip.addNote (start, 0.5, 60, 100.0f);
    clip.automation[2] = { { 0.5, 1.0f }, { 2.0, 0.0f } };
    EXPECT_TRUE (NoteEditCommands::wrapToOffset (clip));
    std::vector<double> starts;
    for (const auto& n : clip.notes)
        starts.push_back (n.start);
    // Compared without sorting: the rotation must also leave the notes in order of start. The
    // automation points change places in the same way, 2.0 to 1.0 and 0.5 to 3.5.
    EXPECT_EQ (starts, (std::vector<double> { 0.0, 2.5, 3.0, 4.0 })) << "the note at the end marker stays";
    EXPECT_DOUBLE_EQ (clip.offset, 0.0);
    EXPECT_DOUBLE_EQ (clip.automation[2][0].beat, 1.0);
    EXPECT_DOUBLE_EQ (clip.automation[2][1].beat, 3.5);
    EXPECT_FALSE (NoteEditCommands::wrapToOffset (clip)) << "offset at the start: nothing to do";
}

TEST (NoteEditCommands, KeysAndTexts)
{
    struct Case { juce::KeyPress key; int command; };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Letters need Ctrl, in either case, and extra Shift or Alt doesn't matter. The star is found
    // by its text character, since its key code here is that of the 8 key.
    const Case cases[] = {
        { juce::KeyPress ('x', ctrl, 0), 1 },
        { juce::KeyPress ('C', ctrl | juce::ModifierKeys::shiftModifier, 0), 2 },
        { juce::KeyPress ('V', ctrl, 0), 3 },
        { juce::KeyPress ('d', ctrl | juce::ModifierKeys::altModifier, 0), 4 },
        { juce::KeyPress ('u', ctrl, 0), 6 },
        { juce::KeyPress ('K', ctrl, 0), 7 },
        { juce::KeyPress ('l', ctrl, 0), 8 },
        { juce::KeyPress ('q', ctrl, 0), 10 },
        { juce::KeyPress ('r', ctrl, 0), 11 },
        { juce::KeyPress ('e', ctrl, 0), 14 },
        { juce::KeyPress ('a', ctrl, 0), 17 },
        { juce::KeyPress ('a', {}, 'a'), 0 },
        { juce::KeyPress ('z', ctrl, 0), 0 },
        { juce::KeyPress (juce::KeyPress::backspaceKey), 5 },
        { juce::KeyPress (juce::KeyPress::deleteKey, ctrl, 0), 5 },
        { juce::KeyPress ('0', {}, '0'), 9 },
        { juce::KeyPress ('0', ctrl, 0), 9 },
        { juce::KeyPress ('/', {}, '/'), 12 },
        { juce::KeyPress ('8', juce::ModifierKeys::shiftModifier, '*'), 13 },
        { juce::KeyPress (juce::KeyPress::leftKey), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoteEditCommands::commandForKey (c.key), c.command) << c.key.getTextDescription();

    EXPECT_EQ (NoteEditCommands::menuText (7), "Conform to Scale");
    EXPECT_EQ (NoteEditCommands::shortcutText (5), "Backspace");
    EXPECT_EQ (NoteEditCommands::shortcutText (15), "");
    EXPECT_EQ (NoteEditCommands::menuText (0), "");
}

TEST (NoteClipboard, OneClipboardForTheProcess)
{
    // Same address on both calls, so a copy in one roll can be pasted in another.
    EXPECT_EQ (&NoteClipboard::shared(), &NoteClipboard::shared());
}

} // namespace noteEditCommandsTest
