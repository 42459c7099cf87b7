/*
 * Exercises the lane view under the piano roll: dots for each note's value, automation points,
 * lane tabs, scale marks and painting. LaneRig fixes the geometry so that beats and values turn
 * into round pixel numbers, and sends mouse events straight to the view's handlers. An edit goes
 * from the handler into the page's edit clip, raises the draft or final commit count, and on a
 * final commit is found in the processor's clip 0. The last test compares a view that keeps its
 * picture between paints with a newly built one after each kind of change.
 */
#include "ui/pages/clip/LaneView.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "support/TestPrompts.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace laneViewTest
{

namespace
{
    using Mods = juce::ModifierKeys;
    // The default button of the rig's mouse helpers; tests add Shift or Alt with withFlags.
    const Mods left = Mods::leftButtonModifier;
    const Mods right = Mods::rightButtonModifier;

    /** A clip page whose lane view is 1048 x 134 (value span 100: the lane's minimum at
        y 128, its maximum at y 28) at 100 px per beat from beat 0: beat b at x 48 + 100 b.
        The roll is 1048 wide, so the view clamp keeps at least 62.5 px per beat for the
        16-beat clip. */
    struct LaneRig
    {
        explicit LaneRig (bool pattern = false) : page (processor, pattern)
        {
            page.setBounds (0, 0, 1600, 900);
            // These bounds must follow page.setBounds, whose own layout would otherwise replace
            // them.
            page.pianoRoll.setBounds (0, 0, 1048, 434);
            lanes().setBounds (0, 0, 1048, 134);
            ClipAdv::Clip clip;
            clip.end = 16.0;
            page.editClip = clip;
            // Gives the notes their editorTag; selection and the rig's lookups go by that tag and
            // not by index.
            page.numberNotes();
            page.view.zoom = 100.0;
            page.view.scrollBeat = 0.0;
            page.view.gridIndex = 7; // 1/16: a quarter beat
            // A commit during a gesture counts as a draft, the one that ends it as a final. Tests
            // use finals to tell whether a gesture wrote anything back.
            page.onCommitEdit = [this] (bool final) { ++(final ? finals : drafts); };
        }

        LaneView& lanes() { return *page.laneView; }
        ClipAdv::Clip& clip() { return page.editClip; }

        // Returns the tag of the last note in the list, so the new note has to end up there; the
        // tests add their notes in rising order of start.
        int addNote (double start, double length, int pitch, float velocity)
        {
            page.editClip.addNote (start, length, pitch, velocity);
            page.numberNotes();
            return page.editClip.notes.back().editorTag;
        }

        // The reference holds only until the list of notes changes. An unknown id records a
        // failure and falls back to the first note, so the list must not be empty.
        ClipAdv::Note& note (int id)
        {
            for (auto& n : page.editClip.notes)
                if (n.editorTag == id)
                    return n;
            ADD_FAILURE() << "no note " << id;
            return page.editClip.notes.front();
        }

        // The first 48 px are the scale column, so beat 1 is at x 148.
        static float x (double beat) { return 48.0f + 100.0f * (float) beat; }
        /** The y of a fraction of the lane's range. */
        static float y (double fraction) { return 128.0f - 100.0f * (float) fraction; }

        // Every event carries the stored press point as its mouse-down position and counts as
        // moved only when p differs from it, so a release at the press point is a plain click.
        juce::MouseEvent event (juce::Point<float> p, Mods mods = left, int clicks = 1)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &lanes(), &lanes(), now, press, now, clicks, p != press);
        }

        void down (juce::Point<float> p, Mods mods = left)
        {
            // Stored before the event is built, because event() reads it; the drag and release
            // that follow measure from it.
            press = p;
            lanes().mouseDown (event (p, mods));
        }
        void drag (juce::Point<float> p, Mods mods = left) { lanes().mouseDrag (event (p, mods)); }
        void up (juce::Point<float> p, Mods mods = left) { lanes().mouseUp (event (p, mods)); }
        // Sends only the double-click call, with a click count of 2 and no press before it.
        void doubleClick (juce::Point<float> p, Mods mods = left) { lanes().mouseDoubleClick (event (p, mods, 2)); }

        // A whole gesture: press at from, one drag per point, release at the last point reached.
        // With an empty list the release falls on the press point.
        void dragPath (juce::Point<float> from, std::initializer_list<juce::Point<float>> to, Mods mods = left)
        {
            down (from, mods);
            auto last = from;
            for (auto p : to)
                drag (last = p, mods);
            up (last, mods);
        }

        void wheel (float deltaY, Mods mods)
        {
            juce::MouseWheelDetails details {};
            details.deltaY = deltaY;
            // The pointer is fixed inside the value area, at beat 2.52 when the zoom is 100 and
            // the scroll 0.
            lanes().mouseWheelMove (event ({ 300.0f, 80.0f }, mods), details);
        }

        // Declared before the page, which is built on it, so the page is destroyed first.
        TavrinAudioProcessor processor;
        ClipPage page;
        juce::Point<float> press;
        int drafts = 0, finals = 0;
    };
}

//==============================================================================
TEST (LaneView, ClickOnAVelocityDotAtHalfHeightSetsItAndTheNextNoteVelocity)
{
    LaneRig rig;
    const auto id = rig.addNote (1.0, 1.0, 60, 100.0f);
    // The reach is a circle: an offset of (4, 4) is 5.66 px from the dot and hits, (5, 5) is 7.07
    // px and misses.
    const auto dotY = rig.lanes().yOfValue (100.0f);
    EXPECT_EQ (rig.lanes().dotAt ({ LaneRig::x (1.0) + 4.0f, dotY + 4.0f }), 0) << "within 7 px";
    EXPECT_EQ (rig.lanes().dotAt ({ LaneRig::x (1.0) + 5.0f, dotY + 5.0f }), -1) << "7.07 px away";

    rig.down ({ LaneRig::x (1.0), dotY });
    rig.drag ({ LaneRig::x (1.0), LaneRig::y (0.5) });
    EXPECT_FLOAT_EQ (rig.note (id).attributes[0], 64.0f) << "1 + 0.5 x 126, rounded";
    EXPECT_GE (rig.drafts, 1);
    // The draft values only reach the bank for certain once the button is released, so the bank is
    // checked after this.
    rig.up ({ LaneRig::x (1.0), LaneRig::y (0.5) });
    EXPECT_EQ (rig.finals, 1);
    EXPECT_FLOAT_EQ (rig.processor.clipBank().clip (0).notes.front().attributes[0], 64.0f) << "written back";
    EXPECT_FLOAT_EQ (rig.page.view.newNoteVelocity, 64.0f);
    EXPECT_EQ (rig.page.view.selectedIds, std::vector<int> { id }) << "the pressed note alone becomes the selection";

    // A press alone sets the value at once.
    LaneRig click;
    const auto other = click.addNote (2.0, 1.0, 60, 62.0f); // its dot at y 79.6
    // This press is at y 81, 1.4 px below the dot: close enough to grab it, and the value then
    // jumps to the pointer's height.
    click.down ({ LaneRig::x (2.0), LaneRig::y (0.5) + 3.0f });
    // dragNote holds the note's index, not its tag. It is checked while the button is still down.
    EXPECT_EQ (click.lanes().dragNote, 0);
    EXPECT_FLOAT_EQ (click.note (other).attributes[0], 60.0f); // fraction 0.47 -> 1 + 59.2
}

TEST (LaneView, DraggingASelectedDotMovesTheSelectionByTheSameShare)
{
    LaneRig rig;
    const auto a = rig.addNote (1.0, 0.5, 60, 40.0f);
    const auto b = rig.addNote (2.0, 0.5, 62, 110.0f);
    const auto c = rig.addNote (3.0, 0.5, 64, 60.0f);
    const auto free = rig.addNote (4.0, 0.5, 65, 20.0f);
    // Three of the four notes are selected, so the fourth shows that the drag leaves others alone.
    rig.page.view.selectedIds = { a, b, c };

    const auto start = rig.lanes().yOfValue (40.0f);
    // Two drags, 10 and then 25 px up, check that the change is measured from the press and not
    // added up: the sum of 35 px would raise the value by 44.1 instead of 31.5.
    rig.dragPath ({ LaneRig::x (1.0), start }, { { LaneRig::x (1.0), start - 10.0f }, { LaneRig::x (1.0), start - 25.0f } });

    const auto moved = rig.note (a).attributes[0];
    // 25 px of 100 is a quarter of the 126 steps, 31.5. The exact result 71.5 may round either
    // way, hence a tolerance just over one half.
    EXPECT_NEAR (moved, 40.0f + 31.5f, 0.51f) << "a quarter of the range";
    // 110 + 31.5 would be 141.5, above the lane's maximum of 127.
    EXPECT_FLOAT_EQ (rig.note (b).attributes[0], 127.0f) << "clamped";
    EXPECT_FLOAT_EQ (rig.note (c).attributes[0], moved + 20.0f) << "relative: keeps its distance";
    EXPECT_FLOAT_EQ (rig.note (free).attributes[0], 20.0f) << "unselected";
    EXPECT_EQ (rig.page.view.selectedIds.size(), 3u) << "a selected note keeps the selection";

    // An unselected dot drags alone and takes over the selection; Shift adds instead.
    rig.dragPath ({ LaneRig::x (4.0), rig.lanes().yOfValue (20.0f) }, { { LaneRig::x (4.0), LaneRig::y (1.0) } });
    EXPECT_FLOAT_EQ (rig.note (free).attributes[0], 127.0f);
    EXPECT_FLOAT_EQ (rig.note (c).attributes[0], moved + 20.0f);
    EXPECT_EQ (rig.page.view.selectedIds, std::vector<int> { free });
    // The dot has moved since the first drag, so the press is placed at its present value. The
    // modifier matters on the press; the release goes without it.
    rig.down ({ LaneRig::x (1.0), rig.lanes().yOfValue (moved) }, left.withFlags (Mods::shiftModifier));
    rig.up ({ LaneRig::x (1.0), rig.lanes().yOfValue (moved) });
    EXPECT_EQ (rig.page.view.selectedIds, (std::vector<int> { free, a }));
}

TEST (LaneView, PaintingAcrossNotesGivesEachTheValueUnderThePointer)
{
    LaneRig rig;
    const auto n1 = rig.addNote (1.0, 0.5, 60, 100.0f);
    const auto n2 = rig.addNote (2.0, 0.5, 60, 100.0f);
    const auto n3 = rig.addNote (2.0, 0.5, 67, 100.0f); // a chord: same beat
    const auto n4 = rig.addNote (3.0, 0.5, 60, 100.0f);
    const auto beyond = rig.addNote (5.0, 0.5, 60, 100.0f);
    // At y 103, well below the dots of value 100 at about y 49, so the press starts a paint
    // instead of grabbing a dot.
    const auto h = LaneRig::y (0.25);

    // No pointer position falls on a note's beat: 0.5 to 1.2 passes beat 1, 1.2 to 2.3 passes beat
    // 2, 2.3 to 3.1 passes beat 3. The notes change only if the whole stretch between two events
    // is painted.
    rig.dragPath ({ LaneRig::x (0.5), h }, { { LaneRig::x (1.2), h }, { LaneRig::x (2.3), h }, { LaneRig::x (3.1), h } });
    for (const auto id : { n1, n2, n3, n4 })
        EXPECT_FLOAT_EQ (rig.note (id).attributes[0], 33.0f) << id; // 1 + 0.25 x 126 = 32.5 -> 33
    EXPECT_FLOAT_EQ (rig.note (beyond).attributes[0], 100.0f);
    // However many drags a paint has, its release makes one final commit.
    EXPECT_EQ (rig.finals, 1);
    EXPECT_TRUE (rig.page.view.selectedIds.empty()) << "painting selects nothing";

    // A paint that touches no note writes nothing back.
    const auto finals = rig.finals;
    rig.dragPath ({ LaneRig::x (8.0), h }, { { LaneRig::x (9.0), h } });
    EXPECT_EQ (rig.finals, finals);
}

TEST (LaneView, DoubleClickOnADotResetsItToTheLaneDefault)
{
    // Each case puts a value away from the default into one lane; expected is that lane's default.
    // Velocity is tried on both kinds of page because their ranges differ.
    struct Case { bool pattern; int lane; float value; float expected; };
    for (const auto& c : { Case { false, 1, 0.3f, 1.0f }, Case { false, 7, 10.0f, 64.0f }, Case { true, 0, 180.0f, 100.0f },
                           Case { false, 0, 20.0f, 100.0f } })
    {
        LaneRig rig (c.pattern);
        const auto id = rig.addNote (1.0, 1.0, 60, 100.0f);
        rig.note (id).attributes[(size_t) c.lane] = c.value;
        // The lane has to be current before yOfValue is asked, since that call takes only a value
        // and maps it in the lane being shown.
        rig.page.view.currentLane = c.lane;
        rig.doubleClick ({ LaneRig::x (1.0), rig.lanes().yOfValue (c.value) });
        EXPECT_FLOAT_EQ (rig.note (id).attributes[(size_t) c.lane], c.expected) << "lane " << c.lane;
        EXPECT_EQ (rig.finals, 1);

        // Beat 6 is 500 px from the only note, out of reach of its dot.
        rig.doubleClick ({ LaneRig::x (6.0), LaneRig::y (0.5) });
        EXPECT_EQ (rig.finals, 1) << "no dot: nothing happens";
    }
}

TEST (LaneView, AutomationPointsAreAddedSnappedMovedBetweenNeighboursAndRemoved)
{
    LaneRig rig;
    rig.page.view.currentLane = 12; // Macro 1
    ASSERT_DOUBLE_EQ (rig.page.view.gridBeats(), 0.25);
    // A reference to the list in the edit clip, so the effect of each click below can be read from
    // it directly.
    auto& points = rig.clip().automation[0];

    // Beat 1.13 is 4.52 quarter-beat steps and snaps to step 5, beat 1.25.
    rig.doubleClick ({ LaneRig::x (1.13), LaneRig::y (0.5) });
    ASSERT_EQ (points.size(), 1u);
    EXPECT_DOUBLE_EQ (points[0].beat, 1.25);
    EXPECT_FLOAT_EQ (points[0].value, 0.5f);
    rig.doubleClick ({ LaneRig::x (1.13), LaneRig::y (0.2) }, left.withFlags (Mods::altModifier));
    ASSERT_EQ (points.size(), 2u);
    // The beat comes back from a float pixel position, so it is compared with a small tolerance.
    EXPECT_NEAR (points[0].beat, 1.13, 1.0e-5) << "Alt: off the grid; sorted by beat";
    rig.doubleClick ({ LaneRig::x (3.0), LaneRig::y (1.0) });
    // Beat -0.3 is x 18, inside the scale column.
    rig.doubleClick ({ LaneRig::x (-0.3), LaneRig::y (1.0) }); // left of the area: not in the value area
    ASSERT_EQ (points.size(), 3u);
    // One final commit for each of the three points added, none for the click outside the area.
    EXPECT_EQ (rig.finals, 3);

    // Points 1.13, 1.25, 3.0: the middle one dragged right stops at 3.0, left at 1.13.
    rig.dragPath ({ LaneRig::x (1.25), LaneRig::y (0.5) }, { { LaneRig::x (5.0), LaneRig::y (0.75) } });
    EXPECT_DOUBLE_EQ (points[1].beat, 3.0);
    EXPECT_FLOAT_EQ (points[1].value, 0.75f);
    // Two points now share beat 3.0, at fractions 0.75 and 1.0. Their dots are 25 px apart, so the
    // press at 0.75 grabs the middle point and not the last.
    rig.dragPath ({ LaneRig::x (3.0), LaneRig::y (0.75) }, { { LaneRig::x (0.0), LaneRig::y (0.75) } });
    EXPECT_NEAR (points[1].beat, 1.13, 1.0e-5);

    // A right-click removes a point at once; a double-click on one removes it too.
    rig.down ({ LaneRig::x (3.0), LaneRig::y (1.0) }, right);
    rig.up ({ LaneRig::x (3.0), LaneRig::y (1.0) }, right);
    ASSERT_EQ (points.size(), 2u);
    // Both remaining points are at beat 1.13; the one at 0.2 lies 55 px below the other, so the
    // double-click removes just that one.
    rig.doubleClick ({ LaneRig::x (1.13), LaneRig::y (0.2) });
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (rig.processor.clipBank().clip (0).automation[0].size(), 1u) << "written back";
}

TEST (LaneView, TabsTheAddButtonAndTheNodeSwitch)
{
    LaneRig rig;
    auto& lanes = rig.lanes();
    const auto velocityWidth = LaneView::tabWidth ("Velocity");
    // A tab is its label's width, rounded, plus 26 px.
    EXPECT_EQ (velocityWidth, juce::roundToInt (juce::Font (10.5f, juce::Font::bold).getStringWidthFloat ("Velocity")) + 26);
    // The first tab starts at x 50 and neighbours are 1 px apart; the add button follows the last
    // tab by the same rule.
    EXPECT_EQ (lanes.addButtonRect(), juce::Rectangle<int> (50 + velocityWidth + 1, 1, 26, 21));

    rig.clip().lanes = { 0, 3, 12 };
    // A copy of the layout for three lanes. It is used for presses only until a lane is removed,
    // after which the tabs move.
    const auto tabs = lanes.tabRects();
    ASSERT_EQ (tabs.size(), 3u);
    EXPECT_EQ (tabs[1].getX(), 50 + velocityWidth + 1);
    EXPECT_EQ (tabs[2].getX(), tabs[1].getRight() + 1);
    EXPECT_EQ (lanes.addButtonRect().getX(), tabs[2].getRight() + 1);

    int menus = 0;
    std::function<void (int)> pending;
    TestPrompts prompts;
    // The menu is never shown: its first item is checked and its handler kept, so the test can
    // answer later and more than once.
    prompts.onMenu = [&] (juce::PopupMenu menu, const juce::PopupMenu::Options&, Prompts::MenuHandler handler)
    {
        ++menus;
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Remove Lane (its values go back to normal)");
        EXPECT_EQ (it.getItem().itemID, 1);
        pending = std::move (handler);
    };

    // A left press selects a tab; a right press on Velocity selects it and opens nothing.
    rig.down (tabs[2].getCentre().toFloat());
    EXPECT_EQ (rig.page.view.currentLane, 12);
    rig.down (tabs[0].getCentre().toFloat(), right);
    EXPECT_EQ (rig.page.view.currentLane, 0);
    EXPECT_EQ (menus, 0);

    // Remove Lane on Octave: every Octave back to 0; the current lane falls back to Velocity.
    const auto id = rig.addNote (1.0, 1.0, 60, 100.0f);
    // A lane's number is also the index of its value in a note's attributes.
    rig.note (id).attributes[3] = 2.0f;
    rig.page.view.currentLane = 3;
    rig.down (tabs[1].getCentre().toFloat(), right);
    ASSERT_EQ (menus, 1);
    EXPECT_EQ (rig.page.view.currentLane, 3) << "a right press on another tab only opens the menu";
    // JUCE reports a dismissed menu as result 0, which must leave the lanes alone.
    pending (0);
    EXPECT_EQ (rig.clip().lanes.size(), 3u) << "dismissed";
    // The same handler answered with the item's id removes the lane, resets the notes' values in
    // it and commits the clip.
    pending (1);
    EXPECT_EQ (rig.clip().lanes, (std::vector<int> { 0, 12 }));
    EXPECT_FLOAT_EQ (rig.note (id).attributes[3], 0.0f);
    EXPECT_EQ (rig.page.view.currentLane, 0);
    EXPECT_EQ (rig.processor.clipBank().clip (0).lanes, (std::vector<int> { 0, 12 })) << "written back";

    // Removing an automation lane deletes its points; Velocity cannot be removed.
    rig.clip().automation[0] = { { 1.0, 0.5f } };
    // Passes the menu result in directly with lane 12, whose points are in automation[0].
    lanes.handleTabMenuResult (1, 12);
    EXPECT_TRUE (rig.clip().automation[0].empty());
    lanes.removeLane (0);
    EXPECT_EQ (rig.clip().lanes, std::vector<int> { 0 });

    // The node switch.
    rig.down ({ 1048.0f - 20.0f, 10.0f });
    EXPECT_TRUE (rig.page.view.editNodes);
    rig.down ({ 1048.0f - 20.0f, 10.0f });
    EXPECT_FALSE (rig.page.view.editNodes);

    // A press in the header outside the buttons, or on the scale column, does nothing.
    const auto finals = rig.finals;
    // x 600 lies between the add button and the switch; the next press, at x 20, is in the scale
    // column.
    rig.down ({ 600.0f, 10.0f });
    rig.down ({ 20.0f, 80.0f });
    rig.up ({ 20.0f, 80.0f });
    EXPECT_EQ (rig.finals, finals);
}

TEST (LaneView, WheelScrollsAndCtrlWheelZoomsNoFurtherThanTheWholeClip)
{
    LaneRig rig;
    // A large step out runs into the limit: the 1048 px roll less its 48 px column leaves 1000 px
    // for 16 beats, 62.5 px per beat.
    rig.wheel (-10.0f, Mods::ctrlModifier);
    EXPECT_DOUBLE_EQ (rig.page.view.zoom, 1000.0 / 16.0) << "the 16-beat clip fills the roll's 1000 px";
    // Zoom is multiplied by exp (1.5 x delta), so one step in takes 62.5 to about 280.
    rig.wheel (1.0f, Mods::ctrlModifier);
    EXPECT_NEAR (rig.page.view.zoom, 62.5 * std::exp (1.5), 1.0e-9);

    rig.page.view.zoom = 100.0;
    rig.page.view.scrollBeat = 4.0;
    // Half a wheel step is 80 px, which at 100 px per beat moves the view 0.8 beats back.
    rig.wheel (0.5f, {});
    EXPECT_DOUBLE_EQ (rig.page.view.scrollBeat, 4.0 - 0.8);
    // Five steps would go 8 beats back from 3.2; the scroll stops at 0.
    rig.wheel (5.0f, {});
    EXPECT_DOUBLE_EQ (rig.page.view.scrollBeat, 0.0);

    // A middle-button drag pans.
    rig.page.view.scrollBeat = 2.0;
    const juce::ModifierKeys middle (Mods::middleButtonModifier);
    // Dragging 100 px to the left moves the view one beat on, from 2 to 3.
    rig.dragPath ({ 400.0f, 80.0f }, { { 300.0f, 80.0f } }, middle);
    EXPECT_DOUBLE_EQ (rig.page.view.scrollBeat, 3.0);
}

TEST (LaneView, KeysReachThePianoRoll)
{
    LaneRig rig;
    const auto id = rig.addNote (1.0, 1.0, 60, 100.0f);
    rig.addNote (2.0, 1.0, 62, 100.0f);
    rig.page.view.selectedIds = { id };
    // The key is given to the lane view, yet it deletes the selected note from the clip, as it
    // would in the roll.
    EXPECT_TRUE (rig.lanes().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_EQ (rig.clip().notes.size(), 1u);
    EXPECT_EQ (rig.clip().notes.front().pitch, 62);
}

TEST (LaneView, ScaleColumnReferencesAndLabels)
{
    struct Case { int lane; bool pattern; int height; std::vector<float> values; juce::StringArray labels; };
    // Velocity drops from five marks to its two ends when the height is small, as at 69 px. The
    // quarter points 32.5 and 95.5 are marked as 32 and 95, unlike a painted 32.5, which becomes
    // 33. Lane 7 keeps 63.5 as its value but shows "64", and the switch lane 23 reads "On" from
    // one half.
    const Case cases[] = {
        { 0, false, 100, { 1, 32, 64, 95, 127 }, { "1", "32", "64", "95", "127" } },
        { 0, false, 69, { 1, 127 }, { "1", "127" } },
        { 0, true, 100, { 0, 50, 100, 150, 200 }, { "0", "50", "100", "150", "200" } },
        { 0, true, 60, { 0, 200 }, { "0", "200" } },
        { 7, false, 100, { 0, 63.5f, 127 }, { "0", "64", "127" } },
        { 3, false, 100, { -3, 0, 3 }, { "-3", "0", "+3" } },
        { 25, false, 100, { -24, 0, 24 }, { "-24", "0", "+24" } },
        { 23, false, 100, { 0, 0.5f, 1 }, { "Off", "On", "On" } },
        { 1, false, 100, { 0, 0.5f, 1 }, { "0%", "50%", "100%" } },
        { 20, false, 100, { -1, 0, 1 }, { "-100%", "0%", "100%" } },
    };
    for (const auto& c : cases)
    {
        // The pattern page's Velocity range of 0 to 200 is written out here, because laneInfo
        // takes only a lane number and cannot know the page.
        const auto marks = LaneView::scaleMarks (c.pattern && c.lane == 0 ? ClipAdv::LaneInfo { "Velocity", "", 0, 200, 100, true }
                                                                          : ClipAdv::laneInfo (c.lane),
                                                 c.lane, c.pattern, c.height);
        // Stops the test on a wrong count, since the loop below indexes values and labels by mark.
        ASSERT_EQ (marks.size(), c.values.size()) << "lane " << c.lane;
        for (size_t i = 0; i < marks.size(); ++i)
        {
            EXPECT_FLOAT_EQ (marks[i].value, c.values[i]) << "lane " << c.lane;
            EXPECT_EQ (marks[i].label, c.labels[(int) i]) << "lane " << c.lane;
        }
    }
}

TEST (LaneView, LaneValuesMapAndRoundLikeTheirRows)
{
    LaneRig rig;
    auto& page = rig.page;
    EXPECT_FLOAT_EQ (page.laneValueAt (0, 0.5), 64.0f);
    EXPECT_FLOAT_EQ (page.laneValueAt (0, 2.0), 127.0f) << "clamped";
    // Lane 3 runs from -3 to 3, so a quarter of the way is -3 + 0.25 x 6 = -1.5.
    EXPECT_FLOAT_EQ (page.laneValueAt (3, 0.25), -2.0f) << "-1.5 rounds away from zero";
    EXPECT_FLOAT_EQ (page.laneValueAt (1, 0.3), 0.3f) << "not stepped";
    EXPECT_DOUBLE_EQ (page.laneFraction (0, 127.0f), 1.0);
    // (253 - 1) / 126 = 2: a value above the range gives a fraction above 1, while laneValueAt
    // limits the fraction it is given.
    EXPECT_DOUBLE_EQ (page.laneFraction (0, 253.0f), 2.0) << "unclamped";

    LaneRig pattern (true);
    EXPECT_FLOAT_EQ (pattern.page.laneValueAt (0, 0.5), 100.0f) << "the pattern page's Velocity runs 0..200";
    EXPECT_FLOAT_EQ (pattern.lanes().yOfValue (200.0f), 28.0f);
    EXPECT_FLOAT_EQ (pattern.lanes().yOfValue (0.0f), 128.0f);
}

TEST (LaneView, PaintsHeaderScaleDotsAndTheCurve)
{
    // The exact colours below belong to theme 0.
    const ScopedTheme theme (0);
    LaneRig rig;
    rig.clip().lanes = { 0, 12 };
    // Ending at beat 8 puts both sides of the clip's end on screen, which the default 16 beats
    // would not.
    rig.clip().end = 8.0;
    const auto plain = rig.addNote (1.0, 1.0, 60, 64.0f);
    const auto chosen = rig.addNote (3.0, 1.0, 60, 64.0f);
    juce::ignoreUnused (plain);
    rig.page.view.selectedIds = { chosen };

    juce::Image image (juce::Image::ARGB, 1048, 134, true);
    {
        juce::Graphics g (image);
        rig.lanes().paintEntireComponent (g, false);
    }
    // Both notes have velocity 64, half the range, so both dots are centred at y 78.
    const auto y = juce::roundToInt (rig.lanes().yOfValue (64.0f));
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xff111317u) << "header";
    EXPECT_EQ (image.getPixelAt (10, 40).getARGB(), 0xff101215u) << "scale column";
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (LaneRig::x (1.0)), y).getARGB(), 0xff4fd682u) << "a dot in the accent";
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (LaneRig::x (3.0)), y).getARGB(), 0xffffa53du) << "a selected dot";
    // Beats 6.5 and 8.5 are at the same point within their beat, one before and one after the end
    // at 8, and are read at the same height.
    const auto inside = image.getPixelAt (juce::roundToInt (LaneRig::x (6.5)), 100);
    const auto beyond = image.getPixelAt (juce::roundToInt (LaneRig::x (8.5)), 100);
    EXPECT_LT (beyond.getBrightness(), inside.getBrightness()) << "beyond the clip's end is darker";
    // Read 2 px inside the tab's corner, clear of its label.
    const auto tab = rig.lanes().tabRects()[0];
    EXPECT_EQ (image.getPixelAt (tab.getX() + 2, tab.getY() + 2).getARGB(), 0xff2a3036u) << "the current tab";
    const auto macroTab = rig.lanes().tabRects()[1];
    EXPECT_EQ (image.getPixelAt (macroTab.getX() + 2, macroTab.getY() + 2).getARGB(), 0xff1c1f24u);

    // Macro 1 with two points: the curve runs level from the left edge to the first point.
    rig.page.view.currentLane = 12;
    rig.clip().automation[0] = { { 2.0, 0.5f }, { 4.0, 1.0f } };
    {
        juce::Graphics g (image);
        rig.lanes().paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (LaneRig::x (2.0)), juce::roundToInt (LaneRig::y (0.5))).getARGB(), 0xff4fd682u);
    // x 100 is about beat 0.5, before the first point at beat 2. Only the green is tested, with a
    // lower bound, as a line's pixels may be blended.
    EXPECT_GT (image.getPixelAt (100, juce::roundToInt (LaneRig::y (0.5))).getGreen(), 150) << "level before the first point";
    EXPECT_GT (image.getPixelAt (juce::roundToInt (LaneRig::x (7.0)), juce::roundToInt (LaneRig::y (1.0))).getGreen(), 100)
        << "level after the last point";
}

TEST (LaneView, SitsUnderTheRollOnBothPages)
{
    for (const bool pattern : { false, true })
    {
        TavrinAudioProcessor processor;
        ClipPage page (processor, pattern);
        // Here the page's own layout places the view, unlike in LaneRig, where the bounds are set
        // by hand.
        page.setBounds (0, 0, 1580, 778);
        ASSERT_NE (page.laneView, nullptr);
        EXPECT_FALSE (page.laneViewArea.isEmpty());
        EXPECT_EQ (page.laneView->getBounds(), page.laneViewArea);
        EXPECT_EQ (page.laneView->getBounds().getY(), page.splitter.getBottom());
        EXPECT_TRUE (page.laneView->isVisible());
        EXPECT_TRUE (page.laneView->getWantsKeyboardFocus());
        EXPECT_TRUE ((bool) page.laneView->getProperties()["keepFocus"]);
    }
}

//==============================================================================
namespace
{
    // A cleared image of the view's present size, so a picture taken after a resize has other
    // dimensions than one before.
    juce::Image paintedLanes (LaneView& lanes)
    {
        juce::Image image (juce::Image::ARGB, lanes.getWidth(), lanes.getHeight(), true);
        juce::Graphics g (image);
        lanes.paintEntireComponent (g, false);
        return image;
    }

    // Compares over a's area only, so a must be the smaller picture when sizes differ, as in the
    // resize case below.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        auto most = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channels are unsigned bytes but subtract as ints, so a difference may be
                // negative until abs.
                for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                    most = juce::jmax (most, std::abs (d));
            }
        return most;
    }
}

TEST (LaneView, KeptPictureFollowsEveryChangeItIsDrawnFrom)
{
    const ScopedTheme theme (0);
    // Each entry writes straight into the clip or the view state and tells the lane view nothing,
    // so the view has to notice the change by itself when it next paints. Anything new that the
    // picture is drawn from belongs in this table.
    const std::vector<std::pair<const char*, std::function<void (LaneRig&)>>> changes {
        { "a note's value", [] (LaneRig& rig) { rig.clip().notes[1].attributes[0] = 20.0f; } },
        { "a note's start", [] (LaneRig& rig) { rig.clip().notes[0].start = 1.5; } },
        { "a note muted", [] (LaneRig& rig) { rig.clip().notes[2].muted = true; } },
        { "the selection", [] (LaneRig& rig) { rig.page.view.selectedIds = { rig.clip().notes[0].editorTag }; } },
        { "the scroll", [] (LaneRig& rig) { rig.page.view.scrollBeat = 0.5; } },
        { "the zoom", [] (LaneRig& rig) { rig.page.view.zoom = 80.0; } },
        { "the clip's end", [] (LaneRig& rig) { rig.clip().end = 6.0; } },
        { "the node switch", [] (LaneRig& rig) { rig.page.view.editNodes = ! rig.page.view.editNodes; } },
        { "the current lane", [] (LaneRig& rig) { rig.page.view.currentLane = 12; } },
        { "a shown lane", [] (LaneRig& rig) { rig.clip().lanes.push_back (13); } },
        { "an automation point", [] (LaneRig& rig) {
             rig.page.view.currentLane = 12;
             rig.clip().automation[0][1].value = 0.2f;
         } },
        { "the size", [] (LaneRig& rig) { rig.lanes().setSize (1000, 120); } },
    };

    for (const auto& [what, change] : changes)
    {
        // A new rig for each entry, so changes do not pile up and each is tested alone.
        LaneRig rig;
        rig.clip().lanes = { 0, 12 };
        rig.clip().end = 8.0;
        rig.addNote (1.0, 1.0, 60, 64.0f);
        rig.addNote (2.0, 1.0, 62, 100.0f);
        rig.addNote (3.0, 0.5, 64, 30.0f);
        rig.clip().automation[0] = { { 2.0, 0.5f }, { 4.0, 1.0f } };
        // Lane 12 must already show in the picture before the change; otherwise the switch of
        // lanes would alter the picture by itself and hide a missed point. The text has to match
        // the entry's name in the table.
        if (std::string (what) == "an automation point")
            rig.page.view.currentLane = 12;

        // Two paints of one picture keep it; the third after the change must not show it.
        paintedLanes (rig.lanes());
        // The second paint is the one kept for comparison, since by then the view has a picture to
        // reuse.
        const auto before = paintedLanes (rig.lanes());
        change (rig);
        const auto after = paintedLanes (rig.lanes());

        // A new view on the same page has no kept picture, so it draws the changed state from
        // scratch and serves as the reference.
        LaneView fresh (rig.page);
        fresh.setBounds (rig.lanes().getBounds());
        const auto expected = paintedLanes (fresh);
        EXPECT_LE (largestDifference (after, expected), 1) << what;
        // Guards the check above: a change that altered no pixels would pass it even with an
        // outdated picture.
        EXPECT_GT (largestDifference (after, before), 8) << what << ": the change shows at all";

        // And the kept picture of the new state is the same again.
        paintedLanes (rig.lanes());
        // Painted once more and then compared, so that the reused picture is tested as well as the
        // redrawn one.
        EXPECT_LE (largestDifference (paintedLanes (rig.lanes()), expected), 1) << what << ", kept";
    }
}

} // namespace laneViewTest
