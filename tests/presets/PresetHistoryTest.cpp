/*
 * Checks the undo history of the preset manager: when a snapshot is added, how undo and redo move
 * through the list, and what a snapshot leaves out. The fixture saves a preset named "Base" with
 * the cutoff at 800, and the tests load it, edit the live sound and compare index, count and
 * cutoff after each step. Edits that were never pushed matter most here, since undo has to record
 * them before it steps back. A parameterised test repeats that case for an added effect and a
 * typed value.
 */
#include "PresetTestRig.h"

#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "plugin/racks/FxRackState.h"

#include <functional>

namespace presetHistoryTest
{

namespace
{
    struct PresetHistory : PresetTestRig
    {
        // Runs while the fixture is constructed, after the rig it derives from, so the file exists
        // before a test body starts.
        const juce::File saved = [this] { setPlain ("fltCutoff", 800.0f); return save ("Base"); }();

        // Compares the position, the list length and the live cutoff together, because a history
        // that moves without restoring the sound would satisfy the first two.
        void expectAt (int index, int count, float cutoff)
        {
            EXPECT_EQ (manager.getHistoryIndex(), index);
            EXPECT_EQ ((int) manager.getHistory().size(), count);
            EXPECT_NEAR (raw ("fltCutoff"), cutoff, 0.5f);
        }
    };
}

TEST_F (PresetHistory, StepsThroughSnapshotsAsTheScenariosSay)
{
    ASSERT_TRUE (manager.loadPreset (saved));
    expectAt (0, 1, 800.0f);
    // Called only to discard the changes announced by the load, so the next call counts from here.
    changesSince();
    manager.pushHistory();
    expectAt (0, 1, 800.0f);
    EXPECT_EQ (changesSince(), 0) << "an unchanged sound adds and announces nothing";

    // A gesture with a push, then undo and redo.
    setPlain ("fltCutoff", 500.0f);
    manager.pushHistory();
    expectAt (1, 2, 500.0f);
    EXPECT_EQ (changesSince(), 1);
    manager.undo();
    expectAt (0, 2, 800.0f);
    EXPECT_TRUE (manager.isModified()) << "undo leaves the sound modified, even back at the load";
    manager.redo();
    expectAt (1, 2, 500.0f);
    EXPECT_TRUE (manager.isModified());
    manager.redo();
    expectAt (1, 2, 500.0f);

    // A typed edit without a push becomes a snapshot of its own on undo.
    ASSERT_TRUE (manager.loadPreset (saved));
    // A load appends to the history and does not clear it: the two earlier snapshots stay and the
    // loaded sound becomes the third, at index 2.
    expectAt (2, 3, 800.0f);
    setPlain ("fltCutoff", 900.0f);
    // The undo first appends the 900 as index 3 and then steps back to 2. The count grows to 4
    // while the index looks unchanged.
    manager.undo();
    expectAt (2, 4, 800.0f);
    manager.redo();
    expectAt (3, 4, 900.0f);

    // A new gesture after an undo drops the redo tail.
    manager.undo();
    expectAt (2, 4, 800.0f);
    setPlain ("fltCutoff", 300.0f);
    // The push at index 2 drops the 900 from index 3 and puts 300 in its place, so the count stays
    // at 4 and a redo has nowhere to go.
    manager.pushHistory();
    expectAt (3, 4, 300.0f);
    manager.redo();
    expectAt (3, 4, 300.0f);

    manager.undo(); manager.undo(); manager.undo();
    expectAt (0, 4, 800.0f);
    manager.undo();
    expectAt (0, 4, 800.0f); // nothing before the oldest
}

TEST_F (PresetHistory, KeepsTheNewestEightyAndNeverTheEditorsView)
{
    // Set before the load so that both properties are in the live state whenever a snapshot is
    // taken.
    p.apvts.state.setProperty ("uiPage", 3, nullptr);
    p.apvts.state.setProperty ("glbMidiMap", "", nullptr);
    ASSERT_TRUE (manager.loadPreset (saved));

    // The load gives one snapshot and the loop eighty more, one over the limit. The oldest goes,
    // leaving 110 (i = 1) at the front and 900 (i = 80) at index 79.
    for (int i = 1; i <= PresetManager::maxHistory; ++i)
    {
        setPlain ("fltCutoff", 100.0f + (float) i * 10.0f);
        manager.pushHistory();
    }
    expectAt (79, 80, 900.0f);
    EXPECT_NEAR ((float) manager.getHistory().front().getChildWithProperty ("id", "fltCutoff")["value"], 110.0f, 0.5f)
        << "the load's snapshot was the oldest and went first";

    for (const auto& snapshot : manager.getHistory())
    {
        EXPECT_FALSE (snapshot.hasProperty ("uiPage"));
        EXPECT_FALSE (snapshot.hasProperty ("glbMidiMap"));
    }

    // Changed after the last snapshot, so an undo that restored the page would bring back
    // something other than 4.
    p.apvts.state.setProperty ("uiPage", 4, nullptr);
    manager.undo();
    expectAt (78, 80, 890.0f);
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 4) << "undo keeps the editor's page";
    EXPECT_EQ (manager.getCurrentInfo().name, "Base") << "a snapshot's preset keys come back with it";
}

namespace
{
    // Finds the type by name, so the table below does not depend on the registry's order. Gives -1
    // when there is no such effect.
    int chorusType()
    {
        for (int t = 0; t < Fx::numTypes; ++t)
            if (Fx::registry()[(size_t) t].name == "Chorus")
                return t;
        return -1;
    }

    /** An edit that leaves no snapshot of its own: its gesture ends outside the editor (a
        menu's choice) or without a mouse (a typed value). */
    struct UnseenEdit
    {
        const char* name;
        std::function<void (PresetTestRig&)> make;
        // Must be true after make and false before it, as the test relies on it to see the edit
        // come and go.
        std::function<bool (PresetTestRig&)> isThere;
    };

    // chorusType() is called inside the lambdas, so the registry is searched when a test runs and
    // not while this static table is being built.
    const UnseenEdit unseenEdits[] {
        { "EffectAddedFromTheRacksMenu",
          [] (PresetTestRig& t) { EXPECT_EQ (t.p.fxRackState().addFxUnit (0, chorusType(), -1, 0).type, chorusType()); },
          [] (PresetTestRig& t) { return Fx::rackContains (t.p.fxRackState().getFxRack (0), { chorusType(), 0 }); } },
        { "TypedValue",
          [] (PresetTestRig& t) { t.setPlain ("fltCutoff", 900.0f); },
          [] (PresetTestRig& t) { return std::abs (t.raw ("fltCutoff") - 900.0f) < 0.5f; } },
    };

    struct UndoRightAfterALoad : PresetHistory, ::testing::WithParamInterface<UnseenEdit> {};
}

TEST_P (UndoRightAfterALoad, TakesTheEditBackInOnePress)
{
    const auto& edit = GetParam();
    ASSERT_TRUE (manager.loadPreset (saved));
    expectAt (0, 1, 800.0f);
    edit.make (*this);
    ASSERT_TRUE (edit.isThere (*this));

    // No push came before this, so undo has to store the edit as index 1 and return to 0. That is
    // why two snapshots are expected afterwards.
    manager.undo();
    EXPECT_FALSE (edit.isThere (*this)) << "one undo takes it back";
    expectAt (0, 2, 800.0f);
    manager.redo();
    EXPECT_TRUE (edit.isThere (*this)) << "and redo brings it again";
}

// The name becomes part of the test's name, so entries need unique names made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Edits, UndoRightAfterALoad, ::testing::ValuesIn (unseenEdits),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace presetHistoryTest
