/*
 * Drives the piano roll with made-up mouse and key events and checks the clip being edited, the
 * view state and the clip stored in the processor. A rig builds a processor and a clip page, fixes
 * the zoom and scroll, and turns beats and pitches into pixels, so a test can aim at a note by its
 * musical position. Gestures run as press, drags and release on the roll; the page's commit
 * callback counts the draft and final write-backs they cause. Later tests also step the page's
 * timer with a fake clock, run audio blocks to hear an added note, and compare painted pixels in
 * every theme.
 */
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/PianoRoll.h"

#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/arp/ArpPattern.h"
#include "ui/FrameClock.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/clip/NoteClipboard.h"
#include "ui/pages/clip/NoteEditCommands.h"
#include "support/PreviewPlayerAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pianoRollEditingTest
{

namespace
{
    using Mods = juce::ModifierKeys;
    const Mods left = Mods::leftButtonModifier;

    /** A clip page whose roll shows 100 px per beat from beat 0 and 12 px rows from row 60
        (pitch 67 at the top): beat b at x = 48 + 100 b, pitch p's row centre at
        y = 40 + 12 (67 - p). Grid "1/4" (one beat). */
    struct EditRig
    {
        explicit EditRig (bool pattern = false) : page (processor, pattern)
        {
            // The size and view numbers belong together with x() and y(). The rows begin at y =
            // 34, half a row above the centre of pitch 67, and the 960 px right of the keys show
            // 9.6 beats. Change one of them and the tests aim at other notes.
            page.setBounds (0, 0, 1600, 900);
            roll().setBounds (0, 0, 1008, 434);
            ClipAdv::Clip clip;
            clip.end = 16.0;
            setClip (clip);
            auto& v = page.view;
            v.zoom = 100.0;
            v.scrollBeat = 0.0;
            v.rowHeight = 12.0f;
            // Rows count down from the highest pitch: row = 127 - pitch, so row 60 is pitch 67.
            // The y() helper fits this scroll position, not the pattern rig's 0.
            v.scrollRow = pattern ? 0.0f : 60.0f;
            v.gridIndex = 3;
            // Captures the rig itself, so a rig must stay where it was built. The flag tells a
            // finished edit from a step within a drag.
            page.onCommitEdit = [this] (bool final) { ++(final ? finals : drafts); };
        }

        PianoRoll& roll() { return page.pianoRoll; }
        ClipAdv::Clip& clip() { return page.editClip; }

        void setClip (const ClipAdv::Clip& clip)
        {
            page.editClip = clip;
            // Selection and note() find notes by tag, so a clip put in from outside has to be
            // numbered before use.
            page.numberNotes();
        }

        int addNote (double start, double length, int pitch)
        {
            page.editClip.addNote (start, length, pitch, 90.0f);
            // Numbering comes before the tag is read; the new note is taken to be the last in the
            // list.
            page.numberNotes();
            return page.editClip.notes.back().editorTag;
        }

        // Beat 2.9 gives x = 338. Valid while the zoom is 100 and the scroll 0.
        static float x (double beat) { return 48.0f + 100.0f * (float) beat; }
        // Pitch 60 gives y = 124. A test that scrolls the rows has to work out its own y
        // afterwards.
        static float y (int pitch) { return 40.0f + 12.0f * (float) (67 - pitch); }

        juce::MouseEvent event (juce::Point<float> p, Mods mods = left, int clicks = 1)
        {
            const auto now = juce::Time::getCurrentTime();
            // The stored press point goes in as the mouse-down position, and the last argument
            // says whether the mouse has moved from it. A release at the press point thus reads as
            // a click, one elsewhere as the end of a drag.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &roll(), &roll(), now, press, now, clicks, p != press);
        }

        void down (juce::Point<float> p, Mods mods = left, int clicks = 1)
        {
            // Stored before the event is made, so that the press itself doesn't count as moved.
            press = p;
            roll().mouseDown (event (p, mods, clicks));
        }
        void drag (juce::Point<float> p, Mods mods = left) { roll().mouseDrag (event (p, mods)); }
        void up (juce::Point<float> p, Mods mods = left) { roll().mouseUp (event (p, mods)); }

        void click (juce::Point<float> p, Mods mods = left)
        {
            down (p, mods);
            up (p, mods);
        }

        // Releases at the last point of the path, so the release adds no movement of its own.
        void dragPath (juce::Point<float> from, std::initializer_list<juce::Point<float>> to, Mods mods = left)
        {
            down (from, mods);
            auto last = from;
            for (auto p : to)
                drag (last = p, mods);
            up (last, mods);
        }

        // Looks up by tag because edits can reorder the notes. Gives null once the note is gone.
        // The pointer leads into the clip's list, so fetch it again after each edit.
        const ClipAdv::Note* note (int id) const
        {
            for (const auto& n : page.editClip.notes)
                if (n.editorTag == id)
                    return &n;
            return nullptr;
        }

        // The page is built on the processor, so the processor has to come first here; it is then
        // also destroyed last.
        TavrinAudioProcessor processor;
        ClipPage page;
        juce::Point<float> press;
        int drafts = 0, finals = 0;
    };
}

//==============================================================================
TEST (PianoRollEditing, ClickAddsAGridNoteAndDoubleClickGuardsIt)
{
    EditRig rig;
    // 2.9 is closer to 3 but still gives 2: adding a note goes down to the grid line, unlike the
    // edit cursor, which goes to the nearest one.
    rig.click ({ EditRig::x (2.9), EditRig::y (60) });
    ASSERT_EQ (rig.clip().notes.size(), 1u);
    const auto& n = rig.clip().notes.front();
    EXPECT_DOUBLE_EQ (n.start, 2.0) << "the grid line at or left of the pointer";
    EXPECT_DOUBLE_EQ (n.length, 1.0);
    EXPECT_EQ (n.pitch, 60);
    EXPECT_FLOAT_EQ (n.attributes[0], 100.0f);
    EXPECT_EQ (rig.page.view.selectedIds, std::vector<int> { n.editorTag });
    EXPECT_DOUBLE_EQ (rig.page.view.cursorBeat, 2.0);
    // The page edits slot 0 of the bank, and the click alone is enough to store the note there.
    EXPECT_EQ (rig.processor.clipBank().clip (0).notes.size(), 1u) << "written back";

    // A double-click on empty space: the first click adds, the second keeps it.
    EditRig two;
    const juce::Point<float> p { EditRig::x (5.5), EditRig::y (62) };
    two.click (p);
    // Follows JUCE's order for a double-click: the second press carries a count of 2, and
    // mouseDoubleClick comes after the second release.
    two.down (p, left, 2);
    two.up (p);
    two.roll().mouseDoubleClick (two.event (p, left, 2));
    EXPECT_EQ (two.clip().notes.size(), 1u);

    // On a note that was there before, a double-click deletes it.
    EditRig three;
    const auto id = three.addNote (1.0, 1.0, 64);
    // Selected beforehand, to see that the deletion also takes the tag out of the selection.
    three.page.view.selectedIds = { id };
    const juce::Point<float> q { EditRig::x (1.5), EditRig::y (64) };
    three.down (q);
    three.up (q);
    three.down (q, left, 2);
    three.up (q);
    three.roll().mouseDoubleClick (three.event (q, left, 2));
    EXPECT_TRUE (three.clip().notes.empty());
    EXPECT_TRUE (three.page.view.selectedIds.empty());
}

TEST (PianoRollEditing, DragMovesTheSelectionAndCommitsOnceFinal)
{
    EditRig rig;
    const auto a = rig.addNote (1.0, 1.0, 60);
    const auto b = rig.addNote (3.0, 0.5, 62);
    const auto c = rig.addNote (6.0, 1.0, 50);
    rig.page.view.selectedIds = { a, b };

    // Shift+click adds a note to the selection or takes it out, and starts no drag.
    const auto shift = left.withFlags (Mods::shiftModifier);
    // At beat 6.5 the press lands in the middle of c, away from the edges that resize.
    rig.click ({ EditRig::x (6.5), EditRig::y (50) }, shift);
    EXPECT_EQ (rig.page.view.selectedIds, (std::vector<int> { a, b, c }));
    rig.click ({ EditRig::x (6.5), EditRig::y (50) }, shift);
    EXPECT_EQ (rig.page.view.selectedIds, (std::vector<int> { a, b }));

    // A click without moving selects the pressed note alone.
    rig.click ({ EditRig::x (1.5), EditRig::y (60) });
    EXPECT_EQ (rig.page.view.selectedIds, std::vector<int> { a });
    // Changing the selection alone causes no final write-back.
    EXPECT_EQ (rig.finals, 0);

    // Dragging moves the whole selection, the anchor snapped, the others keeping their offsets.
    rig.page.view.selectedIds = { a, b };
    rig.drafts = rig.finals = 0;
    // The pointer ends 0.9 beats right of the press, so a would start at 1.9 and snaps to 2. That
    // whole beat is then applied to b, 3 to 4, without snapping b itself. Two rows up add 2 to
    // both pitches.
    rig.dragPath ({ EditRig::x (1.5), EditRig::y (60) },
                  { { EditRig::x (1.8), EditRig::y (60) }, { EditRig::x (2.2), EditRig::y (61) }, { EditRig::x (2.4), EditRig::y (62) } });
    EXPECT_DOUBLE_EQ (rig.note (a)->start, 2.0);
    EXPECT_EQ (rig.note (a)->pitch, 62);
    EXPECT_DOUBLE_EQ (rig.note (b)->start, 4.0);
    EXPECT_EQ (rig.note (b)->pitch, 64);
    EXPECT_DOUBLE_EQ (rig.note (c)->start, 6.0) << "not selected";
    EXPECT_EQ (rig.drafts, 3) << "one draft write-back per drag step";
    EXPECT_EQ (rig.finals, 1);
    // Both versions agree after the commit; otherwise the page would take its own edit for a
    // change from outside.
    EXPECT_EQ (rig.page.lastVersion, rig.page.currentVersion()) << "the page follows its own write-back";
    ASSERT_EQ (rig.processor.clipBank().clip (0).notes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ (rig.processor.clipBank().clip (0).notes[i].start, rig.clip().notes[i].start);

    // Dragged left past 0 the notes stop there, whatever their starts were.
    rig.dragPath ({ EditRig::x (2.5), EditRig::y (62) }, { { EditRig::x (-3.0), EditRig::y (62) } });
    EXPECT_DOUBLE_EQ (rig.note (a)->start, 0.0);
    EXPECT_DOUBLE_EQ (rig.note (b)->start, 0.0);
}

TEST (PianoRollEditing, ResizeKeepsOneGridStep)
{
    EditRig rig;
    const auto a = rig.addNote (2.0, 2.0, 60);
    // End edge dragged far left: one grid step; free (Alt) down to 1/128.
    rig.dragPath ({ EditRig::x (3.98), EditRig::y (60) }, { { EditRig::x (0.5), EditRig::y (60) } });
    EXPECT_DOUBLE_EQ (rig.note (a)->length, 1.0);
    rig.dragPath ({ EditRig::x (2.98), EditRig::y (60) }, { { EditRig::x (1.0), EditRig::y (60) } }, left.withFlags (Mods::altModifier));
    EXPECT_DOUBLE_EQ (rig.note (a)->length, 1.0 / 128.0);

    // Start edge dragged past beat 0: the note starts at 0 and keeps its end.
    const auto b = rig.addNote (5.0, 2.0, 55);
    // Pressed 1 px inside the start. The end at 7 holds, so the length grows from 2 to 7.
    rig.dragPath ({ EditRig::x (5.01), EditRig::y (55) }, { { EditRig::x (-4.0), EditRig::y (55) } });
    EXPECT_DOUBLE_EQ (rig.note (b)->start, 0.0);
    EXPECT_DOUBLE_EQ (rig.note (b)->length, 7.0);
}

TEST (PianoRollEditing, MarkersAndCursor)
{
    EditRig rig;
    auto& clip = rig.clip();
    clip.start = 2.0;
    clip.end = 8.0;
    clip.offset = 3.0;
    // The markers are grabbed in the lower part of the ruler; y = 8 further down is the upper
    // part, which sets the cursor.
    const auto markerY = 25.0f;

    for (const auto alt : { false, true })
    {
        // The start at 2 plus one step gives 3, for the snapped and the free drag alike. The
        // offset, also at 3, has to move back because it must lie before the end.
        rig.dragPath ({ EditRig::x (8.0), markerY }, { { EditRig::x (0.5), markerY } }, alt ? left.withFlags (Mods::altModifier) : left);
        EXPECT_DOUBLE_EQ (clip.end, 3.0) << "one grid step after the start, alt " << alt;
        EXPECT_LT (clip.offset, 3.0);
        // Puts the markers back, as the next pass grabs the end at beat 8 again.
        clip.end = 8.0;
        clip.offset = 3.0;
    }

    // The start marker pushes the offset along.
    rig.dragPath ({ EditRig::x (2.0), markerY }, { { EditRig::x (5.2), markerY } });
    EXPECT_DOUBLE_EQ (clip.start, 5.0);
    EXPECT_DOUBLE_EQ (clip.offset, 5.0);

    // Upper ruler: the edit cursor, snapped, and the play-from request.
    rig.page.view.rangeStart = 1.0;
    rig.page.view.rangeEnd = 2.0;
    rig.click ({ EditRig::x (6.6), 8.0f });
    EXPECT_DOUBLE_EQ (rig.page.view.cursorBeat, 7.0);
    EXPECT_LT (rig.page.view.rangeStart, 0.0);
    // The click also leaves a jump request for slot 0 in the player, at the snapped beat and not
    // at 6.6.
    EXPECT_DOUBLE_EQ (rig.processor.clipBank().player().jumpRequests[0].load(), 7.0);
}

TEST (PianoRollEditing, CtrlDragSelectsNotesOrATimeRange)
{
    EditRig rig;
    const auto a = rig.addNote (1.0, 1.0, 60);
    rig.addNote (5.0, 1.0, 60);
    const auto ctrl = left.withFlags (Mods::ctrlModifier);

    // The band covers the row of pitch 60 but lies between the notes, which end at 2 and begin at
    // 5. With nothing touched it becomes a time range on grid lines, 2.3 to 2 and 4.6 to 5, and
    // the cursor goes to its end.
    rig.dragPath ({ EditRig::x (2.3), EditRig::y (58) }, { { EditRig::x (4.6), EditRig::y (62) } }, ctrl);
    EXPECT_TRUE (rig.page.view.selectedIds.empty());
    EXPECT_DOUBLE_EQ (rig.page.view.rangeStart, 2.0);
    EXPECT_DOUBLE_EQ (rig.page.view.rangeEnd, 5.0);
    EXPECT_DOUBLE_EQ (rig.page.view.cursorBeat, 5.0);

    // Reaches just the first half of a; touching a note is enough to select it.
    rig.dragPath ({ EditRig::x (0.5), EditRig::y (58) }, { { EditRig::x (1.5), EditRig::y (62) } }, ctrl);
    EXPECT_EQ (rig.page.view.selectedIds, std::vector<int> { a });
    EXPECT_LT (rig.page.view.rangeStart, 0.0) << "touching notes clears the range";
}

TEST (PianoRollEditing, ArrowKeysAndCommandKeys)
{
    EditRig rig;
    const auto a = rig.addNote (1.0, 1.0, 60);
    auto* roll = &rig.roll();
    const auto key = [] (int code, Mods mods = {}) { return juce::KeyPress (code, mods, 0); };

    // Returning false lets the key go on to other handlers while there is nothing to move.
    EXPECT_FALSE (roll->keyPressed (key (juce::KeyPress::rightKey))) << "nothing selected: not consumed";
    rig.page.view.selectedIds = { a };
    EXPECT_TRUE (roll->keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_DOUBLE_EQ (rig.note (a)->start, 2.0);
    roll->keyPressed (key (juce::KeyPress::leftKey, Mods::shiftModifier));
    EXPECT_DOUBLE_EQ (rig.note (a)->length, 1.0) << "never below one step";
    roll->keyPressed (key (juce::KeyPress::rightKey, Mods::shiftModifier));
    EXPECT_DOUBLE_EQ (rig.note (a)->length, 2.0);
    // The start goes from 2 to 1 to 0 and then stays at 0 for the last two presses.
    for (int i = 0; i < 4; ++i)
        roll->keyPressed (key (juce::KeyPress::leftKey));
    EXPECT_DOUBLE_EQ (rig.note (a)->start, 0.0);
    roll->keyPressed (key (juce::KeyPress::upKey, Mods::shiftModifier));
    EXPECT_EQ (rig.note (a)->pitch, 72);
    // One right, two resizes, four left and one octave up make 8. Presses that hit a limit count
    // too.
    EXPECT_EQ (rig.finals, 8) << "one final write-back per key";
    EXPECT_FALSE (roll->keyPressed (key ('z')));

    rig.addNote (3.0, 1.0, 40);
    EXPECT_TRUE (roll->keyPressed (juce::KeyPress ('A', Mods::ctrlModifier, 0)));
    EXPECT_EQ (rig.page.view.selectedIds.size(), 2u);
    EXPECT_TRUE (roll->keyPressed (key (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (rig.clip().notes.empty());

    // Pattern mode: steps stay within 36..82, Accent and Strum notes never move.
    EditRig pattern (true);
    // An octave up from 81 would be 93 and stops at 82. Going down, 82 passes 70, 58 and 46 and
    // then stops at 36.
    const auto step = pattern.addNote (0.0, 1.0, 81);
    const auto accent = pattern.addNote (0.0, 1.0, ArpAdv::accentRow);
    pattern.page.view.selectedIds = { step, accent };
    pattern.roll().keyPressed (key (juce::KeyPress::upKey, Mods::shiftModifier));
    EXPECT_EQ (pattern.note (step)->pitch, 82);
    EXPECT_EQ (pattern.note (accent)->pitch, ArpAdv::accentRow);
    for (int i = 0; i < 5; ++i)
        pattern.roll().keyPressed (key (juce::KeyPress::downKey, Mods::shiftModifier));
    EXPECT_EQ (pattern.note (step)->pitch, 36);
}

TEST (PianoRollEditing, AutoScrollStepsOneRowPer100MsAndCarriesTheNotes)
{
    // Static, so the clock lambda can read it without a capture. The time source is shared by the
    // whole process, so the last line of the test puts the saved one back.
    static double fakeSeconds = 0.0;
    const auto saved = FrameClock::timeSource;
    FrameClock::timeSource = [] { return fakeSeconds; };

    EditRig rig;
    const auto a = rig.addNote (1.0, 1.0, 66); // row 61, one below the top row
    const juce::Point<float> from { EditRig::x (1.5), EditRig::y (66) };
    rig.down (from);
    // y = 5 is above the first row. The drag itself lifts the note just to the top visible pitch;
    // going further is left to the timer.
    rig.drag ({ from.x, 5.0f });
    EXPECT_EQ (rig.note (a)->pitch, 67) << "held at the top whole row";

    const auto tick = [&rig] (double seconds)
    {
        // Sets the time before the callback, which reads it. No mouse event is sent between ticks,
        // so the timer alone has to scroll and move the held note.
        fakeSeconds = seconds;
        rig.page.timerCallback();
    };
    tick (10.0);
    EXPECT_FLOAT_EQ (rig.page.view.scrollRow, 59.0f);
    EXPECT_EQ (rig.note (a)->pitch, 68) << "the note follows";
    tick (10.05);
    EXPECT_FLOAT_EQ (rig.page.view.scrollRow, 59.0f) << "at most one row per 100 ms";
    tick (10.1);
    EXPECT_FLOAT_EQ (rig.page.view.scrollRow, 58.0f);
    EXPECT_EQ (rig.note (a)->pitch, 69);

    // After the release the pointer's last place above the rows must no longer count, even 10
    // seconds later.
    rig.up ({ from.x, 5.0f });
    tick (20.0);
    EXPECT_FLOAT_EQ (rig.page.view.scrollRow, 58.0f) << "no drag, no scroll";
    FrameClock::timeSource = saved;
}

TEST (PianoRollEditing, SlideNodes)
{
    EditRig rig;
    rig.page.view.editNodes = true;
    const auto a = rig.addNote (1.0, 2.0, 60);

    // The first press on the start point makes the node {0, 0}.
    rig.click ({ EditRig::x (1.0) + 2.0f, EditRig::y (60) });
    ASSERT_EQ (rig.note (a)->slide.size(), 1u);
    EXPECT_DOUBLE_EQ (rig.note (a)->slide[0].beat, 0.0);

    // A press on the curve adds a node, rounded unless Alt.
    rig.click ({ EditRig::x (2.0), EditRig::y (60) - 5.0f });
    ASSERT_EQ (rig.note (a)->slide.size(), 2u);
    EXPECT_DOUBLE_EQ (rig.note (a)->slide[1].beat, 1.0);
    EXPECT_FLOAT_EQ (rig.note (a)->slide[1].value, 0.0f);
    rig.page.view.editNodes = true;
    // With Alt the value stays as pointed: 3 px of a 12 px row is 0.25 semitones.
    rig.click ({ EditRig::x (2.5), EditRig::y (60) - 3.0f }, left.withFlags (Mods::altModifier));
    ASSERT_EQ (rig.note (a)->slide.size(), 3u);
    EXPECT_FLOAT_EQ (rig.note (a)->slide[2].value, 0.25f);

    // Dragged far down, a node of pitch 0 stops at -1 semitone.
    rig.page.view.scrollRow = 127.0f;
    const auto low = rig.addNote (0.0, 4.0, 0);
    const auto centre = 40.0f;
    // The pointer goes 760 px down, more than 63 rows, but the value stops at -1.
    rig.dragPath ({ EditRig::x (0.0) + 1.0f, centre }, { { EditRig::x (0.0) + 1.0f, 800.0f } });
    ASSERT_EQ (rig.note (low)->slide.size(), 1u);
    EXPECT_FLOAT_EQ (rig.note (low)->slide[0].value, -1.0f);
    EXPECT_DOUBLE_EQ (rig.note (low)->slide[0].beat, 0.0);

    // A full curve ignores clicks.
    auto* full = const_cast<ClipAdv::Note*> (rig.note (low));
    full->slide.clear();
    for (int k = 0; k < 128; ++k)
        full->slide.push_back ({ k / 64.0, 0.0f });
    // Beat 3.5 is within the note but well after the last node at 127/64, about 1.98, so just the
    // full curve keeps a node from being added.
    rig.click ({ EditRig::x (3.5), centre });
    EXPECT_EQ (rig.note (low)->slide.size(), 128u);
    EXPECT_DOUBLE_EQ (rig.note (low)->slide.back().beat, 127 / 64.0);

    // The node menu's Delete on a two-node curve leaves no curve; Reset keeps the offset.
    ClipAdv::Note two;
    two.slide = { { 0.0, 1.0f }, { 0.5, 2.0f } };
    auto reset = two;
    // The second argument is the menu choice, 1 for Delete and 2 for Reset, and the third the
    // node's index. Deleting one of two nodes would leave a single one, so the curve is cleared.
    PianoRoll::applyNodeMenu (two, 1, 0);
    EXPECT_TRUE (two.slide.empty());
    // Reset sets the value to 0 and leaves the node at its beat of 0.5.
    PianoRoll::applyNodeMenu (reset, 2, 1);
    EXPECT_DOUBLE_EQ (reset.slide[1].beat, 0.5);
    EXPECT_FLOAT_EQ (reset.slide[1].value, 0.0f);
    PianoRoll::applyNodeMenu (reset, 2, 7);
    EXPECT_EQ (reset.slide.size(), 2u) << "an invalid node is ignored";
}

TEST (PianoRollEditing, CornerBoxesAndKeyboardPreview)
{
    EditRig rig;
    auto& v = rig.page.view;
    rig.click ({ 10.0f, 25.0f });
    EXPECT_TRUE (v.fold);
    rig.click ({ 10.0f, 25.0f }, left.withFlags (Mods::ctrlModifier));
    EXPECT_TRUE (v.fold) << "Ctrl+click keeps FOLD on";
    rig.click ({ 10.0f, 25.0f });
    EXPECT_FALSE (v.fold);

    rig.click ({ 20.0f, 40.0f });
    EXPECT_TRUE (v.audition);

    // The grid box: 12 px up per finer division.
    rig.dragPath ({ 20.0f, 10.0f }, { { 20.0f, -14.0f } });
    EXPECT_EQ (v.gridIndex, 5);

    // y() holds for 12 px rows scrolled to row 60, so both are set again before a key is aimed at.
    v.rowHeight = 12.0f;
    v.scrollRow = 60.0f;
    // Cleared to -1 first, so that the 64 read below has to come from this click.
    PreviewPlayerAccess::noteRequest (rig.processor.getPreviewPlayer()).store (-1);
    rig.click ({ 30.0f, EditRig::y (64) });
    EXPECT_EQ (PreviewPlayerAccess::noteRequest (rig.processor.getPreviewPlayer()).load(), 64);
    EXPECT_EQ (PreviewPlayerAccess::velocity (rig.processor.getPreviewPlayer()), 100);
}

TEST (PianoRollEditing, ClickOnThePageRollPlaysThroughTheProcessor)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // Stands in for a host that is playing at 120 bpm; the test moves its position by hand.
    // Declared before the rig, so it outlives the processor that is given its address.
    struct Head : juce::AudioPlayHead
    {
        double ppq = 0.0;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            return info;
        }
    } head;

    EditRig rig;
    auto& p = rig.processor;
    // Clips have to be switched on, and MIDI output enabled, for the note to be looked for in the
    // block's MIDI buffer.
    p.apvts.getParameter ("clipOn")->setValueNotifyingHost (1.0f);
    p.arpSlotBank().setMidiOut (1);
    p.setPlayHead (&head);
    p.prepareToPlay (sampleRate, blockSize);
    rig.page.view.scrollBeat = 0.0;
    rig.click ({ EditRig::x (0.4), EditRig::y (60) });
    ASSERT_EQ (p.clipBank().clip (0).notes.size(), 1u);
    EXPECT_EQ (p.clipBank().clip (0).notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ (p.clipBank().clip (0).notes[0].start, 0.0);

    juce::AudioBuffer<float> buffer (2, blockSize);
    p.clipBank().triggerClip (0);
    auto heard = false;
    // Each block moves on by 512 / 48000 * 2, about 0.021 beats, so 200 blocks give the clip some
    // 4.3 beats to start. The loop ends as soon as the note is heard.
    for (int block = 0; block < 200 && ! heard; ++block)
    {
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // The factor 2 is beats per second at 120 bpm and has to match the tempo the play head
        // reports.
        head.ppq += blockSize / sampleRate * 2.0;
        for (const auto event : midi)
            heard = heard || (event.getMessage().isNoteOn() && event.getMessage().getNoteNumber() == 60);
    }
    EXPECT_TRUE (heard) << "the launched clip plays the new note";

    // The keyboard strip sounds through the preview slot in the next block.
    PreviewPlayerAccess::noteRequest (p.getPreviewPlayer()).store (-1);
    rig.click ({ 30.0f, EditRig::y (62) });
    EXPECT_EQ (PreviewPlayerAccess::noteRequest (p.getPreviewPlayer()).load(), 62);
    juce::MidiBuffer midi;
    // Handling the block takes the request and puts -1 back, so one click sounds once and isn't
    // repeated in later blocks.
    p.processBlock (buffer, midi);
    EXPECT_EQ (PreviewPlayerAccess::noteRequest (p.getPreviewPlayer()).load(), -1) << "taken by the next block";
}

TEST (PianoRollEditing, BandAndTimeRangeArePaintedInEveryTheme)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getChildFile ("snapshots/clip");
    folder.createDirectory();
    for (int theme = 0; theme < numThemes; ++theme)
    {
        // In place before the rig is built and until the images are done, so the page and its
        // painting use the same theme.
        const ScopedTheme scoped (theme);
        EditRig rig;
        rig.addNote (1.0, 1.0, 62);
        rig.addNote (2.5, 0.5, 60);
        // Gives one note a curve, so that the pictures show a slide as well.
        rig.clip().notes.front().slide = { { 0.0, 0.0f }, { 0.5, 2.0f } };
        const auto paint = [&rig]
        {
            juce::Image image (juce::Image::ARGB, rig.roll().getWidth(), rig.roll().getHeight(), true);
            juce::Graphics g (image);
            rig.roll().paintEntireComponent (g, false);
            return image;
        };
        const auto plain = paint();

        // A band held open over empty space, then released into a time range.
        const juce::Point<float> from { EditRig::x (4.2), EditRig::y (66) }, to { EditRig::x (6.7), EditRig::y (56) };
        // The band from 4.2 to 6.7 is clear of both notes, which end by beat 3, so the release
        // makes a time range. The picture is taken before the release because the band is gone
        // afterwards.
        rig.down (from, left.withFlags (Mods::ctrlModifier));
        rig.drag (to, left.withFlags (Mods::ctrlModifier));
        const auto band = paint();
        rig.up (to, left.withFlags (Mods::ctrlModifier));
        const auto range = paint();

        // Beat 5.5 lies between two grid lines, and 3 px below the row's centre is still inside
        // pitch 61.
        const auto inside = juce::Point<int> ((int) EditRig::x (5.5), (int) EditRig::y (61) + 3);
        EXPECT_GT (band.getPixelAt (inside.x, inside.y).getRed(), plain.getPixelAt (inside.x, inside.y).getRed() + 20) << "band, theme " << theme;
        // y = 390 is far below the band, whose lower end is at 172. A tint there shows that the
        // range covers the rows under the band too.
        EXPECT_GT (range.getPixelAt (inside.x, 390).getRed(), plain.getPixelAt (inside.x, 390).getRed()) << "range, theme " << theme;
        // Beat 3.5 lies left of the range, so its pixel must be the same as before.
        EXPECT_EQ (range.getPixelAt ((int) EditRig::x (3.5), 390), plain.getPixelAt ((int) EditRig::x (3.5), 390));

        for (const auto& [name, image] : { std::pair<const char*, const juce::Image*> { "band", &band }, { "range", &range } })
        {
            const auto file = folder.getChildFile (juce::String ("roll-") + name + "-t" + juce::String (theme) + ".png");
            // A JUCE file stream writes on at the end of an existing file, so the picture from an
            // earlier run has to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (*image, out);
        }
    }
}

} // namespace pianoRollEditingTest
