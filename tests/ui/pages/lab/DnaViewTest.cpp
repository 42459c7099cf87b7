// The DNA view on a real processor: layout, mouse, wheel and keys, menus apart from showing
// them, modulation-source drops, and an audition rendered end to end.

#include "DnaViewTestSupport.h"

#include "engine/mod/ModSlot.h"
#include "lab/LabDirections.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorRender.h"

#include <cmath>

namespace dnaViewTest
{

namespace
{
    /** Records the on-screen keyboard's note events. */
    struct KeyRecorder : juce::MidiKeyboardState::Listener
    {
        // Registers on construction and unregisters in the destructor, so a recorder must be
        // declared after whatever owns the keyboard state. Reverse destruction then detaches it
        // while the state still exists.
        explicit KeyRecorder (juce::MidiKeyboardState& s) : state (s) { state.addListener (this); }
        ~KeyRecorder() override { state.removeListener (this); }

        void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
        {
            events.push_back ({ true, channel, note, velocity });
        }
        void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
        {
            events.push_back ({ false, channel, note, velocity });
        }

        // The order of the fields matters: both handlers fill an event by position as on/off,
        // channel, note, velocity.
        struct Event
        {
            bool on;
            int channel, note;
            float velocity;
        };
        juce::MidiKeyboardState& state;
        std::vector<Event> events;
    };

    // Normalised 0 to 1 values in the order of tree.params, so index i here matches index i of a
    // sound returned by soundOf().
    std::vector<float> parameterValues (const LabTree& tree)
    {
        std::vector<float> v;
        for (auto* p : tree.params)
            v.push_back (p->getValue());
        return v;
    }

    /** The values as the parameters hold them: stepped ones snap to their steps. */
    std::vector<float> asHeld (const LabTree& tree, std::vector<float> values)
    {
        // Converting to the real range and back does the snapping. On a parameter with the four
        // steps 0 to 3, 0.4 becomes 1.2, snaps to 1 and returns as 0.333. Without this, a stepped
        // parameter would miss the tolerance in expectSound(). The loop ends at the shorter of the
        // two lists.
        for (size_t i = 0; i < values.size() && i < tree.params.size(); ++i)
            values[i] = tree.params[i]->convertTo0to1 (tree.params[i]->convertFrom0to1 (values[i]));
        return values;
    }

    /** Every parameter within the write tolerance of the expected value. */
    void expectSound (const LabTree& tree, const std::vector<float>& expected)
    {
        const auto held = parameterValues (tree);
        // The size check guards the indexing below. Being an ASSERT inside a helper, it leaves
        // only this function, and the calling test carries on.
        ASSERT_EQ (held.size(), expected.size());
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_NEAR (held[i], expected[i], 2e-5f) << tree.params[i]->getParameterID();
    }

    // Drag details with no source component. The position is rounded to whole pixels because
    // SourceDetails holds an integer point, which costs at most half a pixel per axis.
    juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& text, juce::Point<float> p)
    {
        return { text, nullptr, p.roundToInt() };
    }

    /** A branch (index >= 1) whose projection lies at least 30 px from every other node. */
    int lonelyBranch (DnaViewRig& rig)
    {
        // Searches from the newest node down and stops before the root. The 30 px of clearance
        // means that a press on the returned branch cannot land on a neighbour instead. The result
        // is -1 when the tree is too crowded, so callers assert it before using it as an index.
        const auto& nodes = rig.view.tree.nodes;
        for (int i = (int) nodes.size() - 1; i >= 1; --i)
        {
            bool alone = true;
            // The loop condition ends the scan at the first close neighbour; a node is not
            // compared with itself, as that distance is 0.
            for (int j = 0; j < (int) nodes.size() && alone; ++j)
                alone = j == i || rig.screenOf (i).getDistanceFrom (rig.screenOf (j)) > 30.0f;
            if (alone)
                return i;
        }
        return -1;
    }
}

//==============================================================================
TEST (DnaViewLayout, ColumnWidthAndTreeArea)
{
    struct Case
    {
        int width;
        int column;
        juce::Rectangle<float> treeArea;
    };
    // In the first two cases the tree area starts 8 px after the column and ends 8 px before the
    // right edge: 8 + 190 + 8 = 206, and 206 + 686 = 892 = 900 - 8. At 160 the column shrinks to
    // 160 - 16 = 144 and the tree gets width 0. At 10 both are 0, never negative. The height is
    // 500 less 6 px at top and bottom.
    for (const auto& c : { Case { 900, 190, { 206, 6, 686, 488 } }, Case { 300, 150, { 166, 6, 126, 488 } },
                           Case { 160, 144, { 152, 6, 0, 488 } }, Case { 10, 0, { 8, 6, 0, 488 } } })
    {
        DnaViewRig rig (c.width, 500);
        auto& v = rig.view;
        EXPECT_EQ (v.evolveButton.getWidth(), c.column) << c.width;
        EXPECT_EQ (v.amountSlider.getWidth(), c.column) << c.width;
        EXPECT_EQ (v.treeArea, c.treeArea) << c.width;
    }

    // Each row fills the same 190 px from x = 8 to x = 198: 40 + 5 + 145 for the first, 64 + 4 +
    // 56 + 4 + 62 for the three view buttons, 93 + 4 + 93 for the last. The final lock button is
    // wider than the first (49 against 44) so that its row ends at 198 too.
    DnaViewRig rig (900, 500);
    auto& v = rig.view;
    EXPECT_EQ (v.onButton.getBounds(), juce::Rectangle<int> (8, 6, 40, 22));
    EXPECT_EQ (v.aiButton.getBounds(), juce::Rectangle<int> (53, 6, 145, 22));
    EXPECT_EQ (v.amountSlider.getBounds(), juce::Rectangle<int> (8, 34, 190, 24));
    EXPECT_EQ (v.lockButtons[0].getBounds(), juce::Rectangle<int> (8, 63, 44, 18));
    EXPECT_EQ (v.lockButtons[3].getBounds(), juce::Rectangle<int> (149, 63, 49, 18));
    EXPECT_EQ (v.envButton.getBounds(), juce::Rectangle<int> (8, 86, 64, 20));
    EXPECT_EQ (v.keysButton.getBounds(), juce::Rectangle<int> (76, 86, 56, 20));
    EXPECT_EQ (v.audioButton.getBounds(), juce::Rectangle<int> (136, 86, 62, 20));
    EXPECT_EQ (v.evolveButton.getBounds(), juce::Rectangle<int> (8, 111, 190, 22));
    EXPECT_EQ (v.seedButton.getBounds(), juce::Rectangle<int> (8, 138, 93, 22));
    EXPECT_EQ (v.originalButton.getBounds(), juce::Rectangle<int> (105, 138, 93, 22));

    // A short view: the rows take what is left, down to nothing.
    v.setSize (900, 40);
    // The first row still fits, ending at 6 + 22 = 28. The slider would start at 34, which is
    // already the bottom once 6 px of margin are taken from 40, so nothing is left for it or the
    // rows below. The tree area keeps 40 - 12 = 28.
    EXPECT_EQ (v.onButton.getHeight(), 22);
    EXPECT_EQ (v.amountSlider.getHeight(), 0);
    EXPECT_EQ (v.seedButton.getHeight(), 0);
    EXPECT_EQ (v.treeArea.getHeight(), 28.0f);
}

//==============================================================================
TEST (DnaViewMouse, SeedDoubleClickStartsATreeOfThreeWithoutASnapshot)
{
    DnaViewRig rig;
    // The edit makes the current sound differ from the last history entry. An unchanged count
    // below therefore means that no snapshot was asked for, not that an identical one was dropped.
    rig.editSound();
    const int before = rig.historySize();

    rig.doubleClick (rig.seed() + juce::Point<float> (30, 0));
    EXPECT_TRUE (rig.view.tree.nodes.empty()) << "30 px from the seed";

    // The offset (16, 16) is about 22.6 px from the seed and still counts as a hit, while 30 px
    // above did not. The four nodes are the root and its three new branches.
    rig.doubleClick (rig.seed() + juce::Point<float> (16, 16));
    ASSERT_EQ (rig.view.tree.nodes.size(), 4u);
    EXPECT_EQ (rig.view.tree.nodes[0].children.size(), 3u);
    EXPECT_EQ (rig.historySize(), before);
}

TEST (DnaViewMouse, NodeDoubleClicksGrowToThreeFiveSevenWithOneSnapshotEach)
{
    DnaViewRig rig;
    rig.seedTree();
    const int branch = 1;
    // Expected child count after each double-click. The second 7 checks the ceiling: a full node
    // accepts the click but neither grows nor adds to the history.
    for (const size_t expected : { 3u, 5u, 7u, 7u })
    {
        rig.editSound();
        const int before = rig.historySize();
        // Has to be read before the double-click, since it decides whether this pass should add a
        // snapshot. In the last pass 7 < 7 is false and the history must stay as it was.
        const auto grew = rig.view.tree.nodes[branch].children.size() < expected;
        rig.view.manualView = true; // keeps the node where the click lands
        rig.doubleClick (rig.screenOf (branch));
        EXPECT_EQ (rig.view.tree.nodes[branch].children.size(), expected);
        EXPECT_EQ (rig.historySize(), before + (grew ? 1 : 0)) << expected;
    }
}

TEST (DnaViewMouse, PressAuditionsAndADragBendsPastFourPixels)
{
    DnaViewRig rig;
    rig.view.keysButton.setToggleState (true, juce::sendNotificationSync); // every touched parameter is written
    rig.seedTree();
    // Attached only after the tree was seeded, so notes from that step cannot end up in the
    // recorded events.
    KeyRecorder keys (rig.processor.getKeyboardState());
    // A branch with free space around it, so that the press at its centre hits this node and not
    // one drawn in front of it.
    const int b = lonelyBranch (rig);
    ASSERT_GE (b, 1);
    const auto p = rig.screenOf (b);
    const auto position = rig.view.tree.nodes[(size_t) b].position;

    // A short drag: selected and heard, not bent, no snapshot.
    const int before = rig.historySize();
    rig.press (p);
    EXPECT_EQ (rig.view.tree.selected, b);
    EXPECT_TRUE (rig.processor.getKeyboardState().isNoteOn (1, 60));
    // The offset (2.5, 2.0) is about 3.2 px long, under the four pixels that turn a press into a
    // bend. The later drag by (30, -20) is about 36 px.
    rig.dragTo (p + juce::Point<float> (2.5f, 2.0f), p);
    EXPECT_EQ (rig.view.bent, -1);
    rig.release (p + juce::Point<float> (2.5f, 2.0f), p);
    EXPECT_EQ (rig.view.tree.nodes[(size_t) b].position, position);
    EXPECT_FALSE (rig.processor.getKeyboardState().isNoteOn (1, 60));
    // Exactly one note-on and one note-off: the small drag in between must not retrigger the note.
    ASSERT_EQ (keys.events.size(), 2u);
    EXPECT_TRUE (keys.events[0].on);
    EXPECT_EQ (keys.events[0].channel, 1);
    EXPECT_EQ (keys.events[0].note, 60);
    EXPECT_FLOAT_EQ (keys.events[0].velocity, 0.85f);
    EXPECT_FALSE (keys.events[1].on);

    // A long drag bends: the tip follows the mouse, one snapshot on release.
    const int afterPress = rig.historySize();
    EXPECT_EQ (afterPress, before) << "a press without a bend takes no snapshot";
    rig.press (p);
    rig.dragTo (p + juce::Point<float> (30, -20), p);
    EXPECT_EQ (rig.view.bent, b);
    rig.view.tree.updateBranchModulation(); // the next frame's drawn positions
    EXPECT_NEAR (rig.screenOf (b).x, p.x + 30.0f, 1.5f);
    EXPECT_NEAR (rig.screenOf (b).y, p.y - 20.0f, 1.5f);
    // While the button is down the history stays put. The snapshot comes with the release, so one
    // bend is one undoable step however many drag events it took.
    EXPECT_EQ (rig.historySize(), afterPress);
    rig.release (p + juce::Point<float> (30, -20), p);
    EXPECT_EQ (rig.historySize(), afterPress + 1);
    EXPECT_NE (rig.view.tree.nodes[(size_t) b].stretch, 1.0f);
    // The parameters must end up with the sound of the bent branch, compared after snapping
    // because stepped parameters cannot hold the raw values.
    expectSound (rig.view.tree, asHeld (rig.view.tree, rig.view.tree.soundOf (b)));
    EXPECT_EQ (rig.view.bent, -1);
    EXPECT_EQ (rig.view.pressed, -1);
}

TEST (DnaViewMouse, TheRootNeverBendsAndEmptySpaceTurnsTheCamera)
{
    DnaViewRig rig;
    rig.seedTree();
    const auto root = rig.screenOf (0);
    // The root can be selected and heard like a branch, but the 40 px drag leaves it at the
    // origin, from which the tree grows.
    rig.press (root);
    EXPECT_EQ (rig.view.tree.selected, 0);
    rig.dragTo (root + juce::Point<float> (40, 40), root);
    rig.release (root + juce::Point<float> (40, 40), root);
    EXPECT_EQ (rig.view.tree.nodes[0].position, LabVec3 {});
    EXPECT_EQ (rig.view.bent, -1);

    // Turning: the pitch target never passes +-1.3 radians.
    const juce::Point<float> space (rig.view.treeArea.getRight() - 10, rig.view.treeArea.getY() + 10);
    // Guards the rest of the test: if a node were drawn in this corner, the press would pick it up
    // instead of turning the camera.
    ASSERT_EQ (rig.view.hitTest (space), -1);
    rig.press (space);
    EXPECT_TRUE (rig.view.rotating);
    // The yaw target starts at 0.5 and moves 0.012 radians per whole pixel, so 100.4 px count as
    // 100 and give 1.7. The 500 px of vertical travel run far past the pitch limit.
    rig.dragTo (space + juce::Point<float> (100.4f, 500), space);
    EXPECT_FLOAT_EQ (rig.view.yawTarget, 0.5f + 100 * 0.012f);
    EXPECT_FLOAT_EQ (rig.view.pitchTarget, 1.3f);
    rig.dragTo (space + juce::Point<float> (0, -500), space);
    EXPECT_FLOAT_EQ (rig.view.pitchTarget, -1.3f);
    rig.release (space, space);
    EXPECT_FALSE (rig.view.rotating);

    // The middle button moves the view.
    rig.press (space, juce::ModifierKeys::middleButtonModifier);
    rig.dragTo (space + juce::Point<float> (12, -7), space, juce::ModifierKeys::middleButtonModifier);
    // The pan follows the mouse one to one from its initial zero. Moving the view by hand also
    // sets manualView, as the wheel does in the next test.
    EXPECT_EQ (rig.view.tree.camera.panX, 12.0f);
    EXPECT_EQ (rig.view.tree.camera.panY, -7.0f);
    EXPECT_TRUE (rig.view.manualView);
}

TEST (DnaViewMouse, WheelZoomKeepsThePointAndStopsAtItsLimits)
{
    DnaViewRig rig;
    rig.seedTree();
    const int b = 2;
    const auto p = rig.screenOf (b);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    rig.view.mouseWheelMove (rig.at (p, p, {}), wheel);
    // One step of deltaY 0.1 multiplies the zoom by 1.25 to the power 0.5, about 1.118. The two
    // checks on the node's position show that the pan is corrected along with the zoom, so the
    // point under the mouse stays there.
    EXPECT_NEAR (rig.view.tree.camera.userZoom, std::pow (1.25f, 0.5f), 1e-5f);
    EXPECT_TRUE (rig.view.manualView);
    EXPECT_NEAR (rig.screenOf (b).x, p.x, 0.01f);
    EXPECT_NEAR (rig.screenOf (b).y, p.y, 0.01f);

    // Forty more steps of that size would give 1.25 to the power 20.5, about 97, so only the limit
    // can explain 12. The second loop runs the same way into the lower limit.
    for (int i = 0; i < 40; ++i)
        rig.view.mouseWheelMove (rig.at (p, p, {}), wheel);
    EXPECT_FLOAT_EQ (rig.view.tree.camera.userZoom, 12.0f);
    wheel.deltaY = -0.3f;
    for (int i = 0; i < 40; ++i)
        rig.view.mouseWheelMove (rig.at (p, p, {}), wheel);
    EXPECT_FLOAT_EQ (rig.view.tree.camera.userZoom, 0.35f);

    // A double-click on empty space frames the whole tree again.
    const juce::Point<float> space (rig.view.treeArea.getRight() - 4, rig.view.treeArea.getY() + 4);
    // Makes sure that the double-click lands on empty space; on a node it would grow branches
    // instead of resetting the view.
    ASSERT_EQ (rig.view.hitTest (space), -1);
    rig.doubleClick (space);
    EXPECT_EQ (rig.view.tree.camera.userZoom, 1.0f);
    EXPECT_EQ (rig.view.tree.camera.panX, 0.0f);
    EXPECT_EQ (rig.view.tree.camera.panY, 0.0f);
    EXPECT_FALSE (rig.view.manualView);

    // Outside the tree area the wheel does nothing.
    wheel.deltaY = 0.3f;
    // The point (20, 200) lies in the column of controls, left of the tree area.
    rig.view.mouseWheelMove (rig.at ({ 20, 200 }, { 20, 200 }, {}), wheel);
    EXPECT_EQ (rig.view.tree.camera.userZoom, 1.0f);
}

TEST (DnaViewKeys, DeleteOrBackspaceRemoveTheSelectedBranchOnly)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& tree = rig.view.tree;
    struct Case
    {
        juce::KeyPress key;
        int selected;
        bool used;
    };
    const auto del = juce::KeyPress::deleteKey, back = juce::KeyPress::backspaceKey;
    // The order matters. The four refused cases come first and must leave the four nodes alone: a
    // modifier is held, the key is another one, or the root is selected. The last two each remove
    // a leaf, going from 4 to 3 to 2 nodes; the branch at index 1 is a different one the second
    // time.
    for (const auto& c : { Case { { del, juce::ModifierKeys::ctrlModifier, 0 }, 1, false },
                           Case { { back, juce::ModifierKeys::shiftModifier, 0 }, 1, false },
                           Case { { 'x', {}, 'x' }, 1, false },
                           Case { { del, {}, 0 }, 0, false },
                           Case { { del, {}, 0 }, 1, true },
                           Case { { back, {}, 0 }, 1, true } })
    {
        tree.selectNode (c.selected);
        const auto before = tree.nodes.size();
        // The return value tells JUCE whether the key was consumed. A refused key has to report
        // false so that parent components can still handle it.
        EXPECT_EQ (rig.view.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (tree.nodes.size() < before, c.used);
    }
    EXPECT_EQ (tree.nodes.size(), 2u);
}

TEST (DnaViewMouse, NothingReactsWhileOff)
{
    DnaViewRig rig;
    rig.seedTree();
    // The synchronous notification runs the button's handler before the call returns, so tree.on
    // can be checked on the next line.
    rig.view.onButton.setToggleState (false, juce::sendNotificationSync);
    ASSERT_FALSE (rig.view.tree.on);
    // 120 frames are 2 s, longer than the fold takes, so the fold has reached its end value of 1.
    rig.settle (120);
    EXPECT_EQ (rig.view.fold, 1.0f);

    const auto p = rig.screenOf (1);
    rig.view.mouseMove (rig.at (p, p, {}));
    EXPECT_EQ (rig.view.hovered, -1);
    EXPECT_EQ (rig.view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    rig.press (p);
    EXPECT_FALSE (rig.processor.getKeyboardState().isNoteOn (1, 60));
    EXPECT_EQ (rig.view.pressed, -1);
    rig.release (p, p);
    rig.doubleClick (p);
    EXPECT_EQ (rig.view.tree.nodes.size(), 4u);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.2f;
    rig.view.mouseWheelMove (rig.at (p, p, {}), wheel);
    EXPECT_EQ (rig.view.tree.camera.userZoom, 1.0f);
    // Selects a branch first, because Delete is refused on the root anyway. This way the refusal
    // can only come from the tree being off.
    rig.view.tree.selectNode (1);
    EXPECT_FALSE (rig.view.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (rig.view.isInterestedInDragSource (dragOf ("modsrc:3", p)));

    // Back on: it unfolds in 1.4 s, then hovering finds the node again.
    rig.view.onButton.setToggleState (true, juce::sendNotificationSync);
    // 90 frames are 1.5 s, just over the 1.4 s of unfolding. The fold must be back at exactly 0
    // before hovering is tried.
    rig.settle (90);
    EXPECT_EQ (rig.view.fold, 0.0f);
    rig.view.mouseMove (rig.at (rig.screenOf (1), rig.screenOf (1), {}));
    EXPECT_EQ (rig.view.hovered, 1);
    EXPECT_EQ (rig.view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (DnaViewFold, AnOffTreeFoldsThenItsGlowWanders)
{
    DnaViewRig rig;
    rig.view.tree.setOn (false);
    // 84 frames of 1/60 s make up the 1.4 s of folding. Adding that many float steps may end a
    // hair short of 1, hence the tolerance.
    for (int i = 0; i < 84; ++i)
        rig.frame();
    EXPECT_NEAR (rig.view.fold, 1.0f, 1e-5f);
    std::vector<float> glow;
    // 40 s of frames, long enough for the glow to fade out and return at least once. Only the
    // extremes are checked, so the test does not depend on when this happens.
    for (int i = 0; i < 60 * 40; ++i)
    {
        rig.frame();
        glow.push_back (rig.view.seedGlow);
    }
    EXPECT_TRUE (rig.view.dormant);
    const auto [lo, hi] = std::minmax_element (glow.begin(), glow.end());
    EXPECT_LT (*lo, 0.1f) << "fades out";
    EXPECT_GT (*hi, 0.2f) << "lights up again";
    EXPECT_LE (*hi, 1.0f);
}

//==============================================================================
TEST (DnaViewMenus, NodeMenuItemsAndTheirHandlers)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& tree = rig.view.tree;

    // The root and a branch get the same four items with the same IDs. For the root, the last two
    // are disabled rather than left out, so the handler can rely on fixed IDs.
    for (const int node : { 0, 1 })
    {
        std::vector<std::tuple<int, juce::String, bool>> items;
        const auto menu = rig.view.nodeMenu (node);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
        const bool branch = node != 0;
        EXPECT_EQ (items, (std::vector<std::tuple<int, juce::String, bool>> { { 1, "Hear it", true },
                                                                             { 2, "Grow 3 more branches here", true },
                                                                             { 3, "Back to its first length (x1)", branch },
                                                                             { 4, "Delete this branch", branch } }));
    }

    // The handlers are static and take a SafePointer because a menu answers later, when the view
    // may already be gone. The pointer turns null on deletion, which the empty ones below stand
    // for.
    juce::Component::SafePointer<TavrinLab::DnaView> safe (&rig.view);
    using V = TavrinLab::DnaView;
    V::nodeMenuResult (safe, 2, 1);
    EXPECT_EQ (tree.selected, 2);
    V::nodeMenuResult (safe, 2, 2);
    EXPECT_EQ (tree.nodes[2].children.size(), 3u);
    tree.setStretch (2, 2.0f);
    V::nodeMenuResult (safe, 2, 3);
    EXPECT_NEAR (tree.nodes[2].stretch, 1.0f, 1e-4f);

    // Makes the sound differ from the last snapshot, so that the one taken by the deletion shows
    // up in the history count.
    rig.editSound();
    const int before = rig.historySize();
    V::nodeMenuResult (safe, 2, 4);
    // Four nodes plus the three grown on node 2 make seven; deleting node 2 takes its children
    // along and leaves 7 - 4 = 3.
    EXPECT_EQ (tree.nodes.size(), 3u) << "the branch and its three children went";
    EXPECT_EQ (rig.historySize(), before + 1);

    // Stale or dismissed: nothing.
    V::nodeMenuResult (safe, 9, 4);
    // Node 9 is past the end of the three nodes left, as happens when the tree shrinks while a
    // menu is open. A result of 0 is what JUCE reports for a dismissed menu, and node 0 is the
    // root, which cannot be deleted.
    V::nodeMenuResult (safe, 1, 0);
    V::nodeMenuResult (safe, 0, 4);
    EXPECT_EQ (tree.nodes.size(), 3u);
    V::nodeMenuResult ({}, 1, 4);
    V::moodMenuResult ({}, 3);
    EXPECT_EQ (tree.aiMode, 0);
}

TEST (DnaViewMenus, MoodMenuTicksTheCurrentDirection)
{
    DnaViewRig rig;
    rig.view.tree.setAiMode (6);
    int n = 0;
    const auto menu = rig.view.moodMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++n)
    {
        const auto& item = it.getItem();
        // IDs are the direction index plus one, since JUCE keeps 0 for a menu closed without a
        // choice. The handler subtracts it again: ID 4 below selects mode 3.
        EXPECT_EQ (item.itemID, n + 1);
        EXPECT_EQ (item.text, labDirectionName (n));
        EXPECT_EQ (item.colour, labDirectionColour (n));
        EXPECT_EQ (item.isTicked, n == 6);
    }
    EXPECT_EQ (n, 10);

    TavrinLab::DnaView::moodMenuResult (&rig.view, 4);
    EXPECT_EQ (rig.view.tree.aiMode, 3);
    EXPECT_EQ (rig.view.aiButton.getButtonText(), "AI: DARK");
    TavrinLab::DnaView::moodMenuResult (&rig.view, 0);
    EXPECT_EQ (rig.view.tree.aiMode, 3);
}

//==============================================================================
TEST (DnaViewDrops, ModSourceDropsOnNumberedBranchesOnly)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& v = rig.view;
    const int b = lonelyBranch (rig);
    ASSERT_GE (b, 1);
    const auto p = rig.screenOf (b);

    EXPECT_TRUE (v.isInterestedInDragSource (dragOf ("modsrc:3", p)));
    EXPECT_FALSE (v.isInterestedInDragSource (dragOf ("osc:3", p)));

    // Highlighting is decided per move from the node under the mouse. The root is passed over
    // although the same source is welcome on a branch.
    v.itemDragMove (dragOf ("modsrc:3", rig.screenOf (0)));
    EXPECT_EQ (v.dropTarget, -1) << "the root never highlights";
    v.itemDragMove (dragOf ("modsrc:3", p));
    EXPECT_EQ (v.dropTarget, b);
    v.itemDragExit (dragOf ("modsrc:3", p));
    EXPECT_EQ (v.dropTarget, -1);

    // Numbers outside the processor's sources are refused like a drop on no branch.
    const auto slots = rig.processor.modMatrix().copySlots().size();
    for (const auto* refused : { "modsrc:84", "modsrc:-1", "modsrc:1000000" })
    {
        // The drop comes after a move to a branch that does accept sources, so the position cannot
        // be the reason for the refusal. The unchanged slot count shows that nothing was routed.
        v.itemDragMove (dragOf (refused, p));
        v.itemDropped (dragOf (refused, p));
        EXPECT_EQ (rig.processor.modMatrix().copySlots().size(), slots) << refused;
    }
    v.itemDragMove (dragOf ("modsrc:3", p));
    v.itemDropped (dragOf ("modsrc:3", p));
    EXPECT_EQ (v.dropTarget, -1);
    // A valid drop appends one modulation slot with the dragged number as its source, and clears
    // the highlight.
    ASSERT_EQ (rig.processor.modMatrix().copySlots().size(), slots + 1);
    EXPECT_EQ (rig.processor.modMatrix().copySlots().back().source, 3);

    // An unnumbered branch never highlights; nor does anything in the AUDIO view.
    v.tree.nodes[(size_t) b].branch = 0;
    v.itemDragMove (dragOf ("modsrc:3", p));
    EXPECT_EQ (v.dropTarget, -1);
    // Gives the branch a number again, so that the refusals below come from the audio blend alone.
    // Half-way through the transition is already enough.
    v.tree.nodes[(size_t) b].branch = 5;
    v.tree.audioBlend = 0.5f;
    EXPECT_FALSE (v.isInterestedInDragSource (dragOf ("modsrc:3", p)));
    v.itemDragMove (dragOf ("modsrc:3", p));
    EXPECT_EQ (v.dropTarget, -1);
}

//==============================================================================
TEST (DnaViewLifecycle, ResetForgetsTheViewStateAndTheVine)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& v = rig.view;
    v.audioButton.setToggleState (true, juce::sendNotificationSync);
    rig.settle (100);
    // The vine must hold something first, or the check that the reset empties it would prove
    // nothing.
    ASSERT_FALSE (v.vine.empty());
    v.hovered = 2;
    v.manualView = true;
    // The reset is called on the tree, not on the view. The view has to follow by itself, because
    // a stale hovered index could point past the end of the new node list.
    v.tree.resetTree();
    EXPECT_TRUE (v.vine.empty());
    EXPECT_EQ (v.hovered, -1);
    EXPECT_FALSE (v.manualView);

    v.yawTarget = 2.0f;
    v.fold = 0.7f;
    v.resetAnimations();
    // The values jump to their start at once, without any frames in between: a yaw target of 0.5,
    // a pitch of 0.22, no fold and no audio blend.
    EXPECT_EQ (v.fold, 0.0f);
    EXPECT_EQ (v.tree.audioBlend, 0.0f);
    EXPECT_EQ (v.yawTarget, 0.5f);
    EXPECT_EQ (v.tree.camera.pitch, 0.22f);
}

//==============================================================================
TEST (DnaViewEndToEnd, PressingABranchPlaysNote60WithItsSound)
{
    // Declared before the processor so that the content folder is in place when the processor is
    // built, and outlives it.
    ScopedContentRoot root ("DnaView", "end-to-end");
    ProcessorRender::Rig audio;
    auto& processor = audio.p;
    TavrinLab::DnaView view (processor);
    view.tree.rng.setSeed (11);
    view.tree.keysOn = true;
    view.setBounds (0, 0, 800, 500);
    float time = 0.0f;
    // Advances the view by n frames of 1/60 s. The running time is kept outside the lambda, so it
    // carries on between calls; 120 frames are 2 s for the camera or new branches to settle.
    auto frames = [&] (int n) {
        for (int i = 0; i < n; ++i)
            view.update (time += 1.0f / 60.0f, 1.0f / 60.0f, 0.0f);
    };
    frames (120);

    const auto seed = view.project ({});
    const juce::Point<float> s (seed.x, seed.y);
    view.mouseDoubleClick (GuiTest::mouse (view, s, s, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_EQ (view.tree.nodes.size(), 4u);
    frames (120);

    const int branch = 3;
    const auto q = view.project (view.nodeDrawPosition (branch));
    const juce::Point<float> p (q.x, q.y);
    ASSERT_EQ (view.hitTest (p), branch);
    // The button stays down while audio is rendered, since the release ends the note. The expected
    // sound is taken at this point and compared again after the release.
    view.mouseDown (GuiTest::mouse (view, p, p));
    const auto expected = asHeld (view.tree, view.tree.soundOf (branch));

    bool sounding = false;
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        const auto out = audio.render (ProcessorRender::blockSize);
        for (auto x : out)
            peak = std::max (peak, std::abs (x));
        // Voices are searched after each block, because a note from the keyboard state reaches the
        // synth only when a block is processed. The peak is measured as well, since an active
        // voice could still be silent.
        for (int i = 0; i < processor.getSynth().getNumVoices(); ++i)
            if (auto* v = processor.getSynth().getVoice (i); v->isVoiceActive() && v->getCurrentlyPlayingNote() == 60)
                sounding = true;
    }
    EXPECT_TRUE (sounding);
    EXPECT_GT (peak, 0.001f);

    view.mouseUp (GuiTest::mouse (view, p, p, {}));
    EXPECT_FALSE (processor.getKeyboardState().isNoteOn (1, 60));
    // Releasing the branch ends the note but must not restore the earlier sound.
    expectSound (view.tree, expected);
}

} // namespace dnaViewTest
