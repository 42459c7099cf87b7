/*
 * Drives the LFO section against a real processor and checks both sides: what the widgets show and
 * what the parameters hold. A test sets a parameter, clicks a widget or calls a callback, runs the
 * message loop where an update is posted, then reads the result back. Changes the section polls
 * for, such as the LFO count or an edited shape, show once timerCallback() is called by hand. The
 * LfoRate tests pin down the row snapping and the time conversion on their own. The LfoSection
 * tests then check that user clicks snap and convert, while the same change arriving as automation
 * leaves the other values alone.
 */
#include "ui/pages/mod/LfoSection.h"

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "engine/tables/TempoTables.h"
#include "plugin/mod/LfoShapeState.h"
#include "ui/pages/mod/LfoRate.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

namespace lfoSectionTest
{

namespace
{
    // Rows of the sync rate table used below.
    constexpr int row1_8 = 18, row1_4t = 19, row1_8d = 20, row1_4 = 21;

    // A processor and a section on its first LFO, with helpers that act as a user would. The
    // helpers run messages before they return, so a test can check the result on its next line.
    struct Section
    {
        // LayoutCoordinates computes its expected bounds for this size, so the two must change
        // together.
        Section() { section.setSize (720, 250); }

        /** A click on the BPM/Hz switch: its own click plus the section's listener calls. */
        void clickSwitch()
        {
            auto& s = section.unitSwitch;
            const juce::Point<float> at (5.0f, 5.0f);
            // The section hears the press before the button's click arrives and the release after
            // it. Keep this order: it is what sets a user's click apart from a parameter change,
            // and the tests rely on that difference.
            section.mouseDown (panelMouse (s, at).getEventRelativeTo (&s));
            // triggerClick() only posts the click, so the messages must run before the release is
            // sent.
            s.triggerClick();
            runMessages (20);
            section.mouseUp (panelMouse (s, at).getEventRelativeTo (&s));
        }

        /** A click on TRIP or DOT as the mouse gives it. */
        void clickToggle (juce::Button& t)
        {
            const juce::Point<float> at (5.0f, 5.0f);
            section.mouseDown (panelMouse (t, at).getEventRelativeTo (&t));
            t.triggerClick();
            runMessages (20);
            section.mouseUp (panelMouse (t, at).getEventRelativeTo (&t));
        }

        // Puts LFO 1 into mode m through its parameter, as automation would, and runs messages so
        // the widgets have followed when it returns.
        void setMode (int m)
        {
            setRealValue (processor, "lfo1Type", (float) m);
            runMessages (10);
        }

        // The rate list as "id:text" strings in display order. One comparison thus covers which
        // rows are listed, their order, their names and the IDs a pick is turned back into a row
        // with.
        juce::StringArray rateItems()
        {
            juce::StringArray items;
            for (int i = 0; i < section.rateBox.getNumItems(); ++i)
                items.add (juce::String (section.rateBox.getItemId (i)) + ":" + section.rateBox.getItemText (i));
            return items;
        }

        // The section refers to the processor, so the processor must come first: members are built
        // in this order and destroyed in reverse.
        TavrinAudioProcessor processor;
        LfoSection section { processor, true };
    };

    /** A click as a button gives it, delivered at once. */
    void click (juce::Button& b)
    {
        b.triggerClick();
        runMessages (10);
    }

    // The string rateItems() gives for a table row. IDs are the row plus one because a ComboBox
    // keeps ID 0 for "nothing selected": row 18 has ID 19.
    juce::String rowItem (int row) { return juce::String (row + 1) + ":" + syncRateTable()[(size_t) row].name; }
}

//==============================================================================
TEST (LfoRate, StepsSkipExcludedRowsAndDragsLandOnTheNearest)
{
    // One call of snapSyncRate(): the value asked for, the row it starts from, whether it is a
    // drag, which row kinds are on, and the row it must give.
    struct Case
    {
        double attempted, current;
        bool dragging, trip, dot;
        int expected;
    };
    // A move of one row is a step and goes on in its own direction: from 18 to 19 with TRIP and
    // DOT off passes 19 and 20 and ends on 21. A drag looks both ways instead. 20.4 with TRIP on
    // counts as row 20, which is excluded; 19 and 21 are then equally near and the lower wins.
    // 19.4 without TRIP counts as 19, and 18 is nearer than 21.
    const Case cases[] {
        { 19.0, 18.0, false, true, false, row1_4t },   // a step onto an allowed triplet row
        { 20.0, 19.0, false, true, false, row1_4 },    // the dotted row is skipped
        { 20.0, 21.0, false, true, false, row1_4t },   // and downwards
        { 19.0, 18.0, false, false, false, row1_4 },   // straight only: on to the next straight row
        { 43.0, 42.0, false, true, true, 42 },         // the end of the table stays
        { -1.0, 0.0, false, false, false, 0 },         // and so does the start
        { 20.4, 18.0, true, true, false, row1_4t },    // a drag: the nearest, the lower at a tie
        { 19.4, 21.0, true, false, false, row1_8 },
        { 30.0, 18.0, false, false, false, 30 },       // a jump lands on the nearest allowed row
    };
    for (const auto& c : cases)
        EXPECT_EQ (snapSyncRate (c.attempted, c.current, c.dragging, c.trip, c.dot), c.expected)
            << c.attempted << " from " << c.current;

    // With TRIP and DOT off, exactly the straight and fast rows are allowed, so a row of another
    // kind added to the table must stay excluded here.
    for (int row = 0; row < (int) syncRateTable().size(); ++row)
        EXPECT_EQ (isSyncRateAllowed (row, false, false),
                   syncRateTable()[(size_t) row].kind == SyncRate::straight || syncRateTable()[(size_t) row].kind == SyncRate::fast);
    // The last row is 42. An index past the end is refused even with both kinds switched on.
    EXPECT_FALSE (isSyncRateAllowed (43, true, true));
}

// The last argument gives the direction: true turns seconds into the nearest note division, false
// turns the division back into seconds. The seconds and the division are separate parameters, so
// each call overwrites one set from the other.
TEST (LfoRate, ConvertsRiseAndDelayBothWaysAtTheTempo)
{
    TavrinAudioProcessor processor;
    processor.getEngineMonitor().tempo = 120.0f;
    setRealValue (processor, "lfo1Rise", 0.5f);
    setRealValue (processor, "lfo1Delay", 0.0004f);
    // At 120 BPM a quarter note lasts 60 / 120 = 0.5 s, so the rise becomes "1/4". The delay of
    // 0.4 ms is nearest to the zero entry, index 0.
    convertLfoTimes (processor, 0, true);
    EXPECT_EQ (noteDivisionNamesWithZero()[(int) realValue (processor, "lfo1RiseB")], "1/4");
    EXPECT_EQ (realValue (processor, "lfo1DelayB"), 0.0f);

    processor.getEngineMonitor().tempo = 60.0f;
    // RiseB is still "1/4", now worth 60 / 60 = 1 s. The zero division comes back as exactly 0,
    // not as the 0.4 ms that was first set.
    convertLfoTimes (processor, 0, false);
    EXPECT_NEAR (realValue (processor, "lfo1Rise"), 1.0f, 1.0e-3f);
    EXPECT_EQ (realValue (processor, "lfo1Delay"), 0.0f);

    // Below 20 BPM the conversion counts 20.
    processor.getEngineMonitor().tempo = 5.0f;
    // A quarter note at the floor of 20 BPM is 60 / 20 = 3 s; at 5 BPM it would have been 12 s.
    convertLfoTimes (processor, 0, false);
    EXPECT_NEAR (realValue (processor, "lfo1Rise"), 3.0f, 1.0e-2f);
    EXPECT_EQ (realValue (processor, "lfo2Rise"), 0.0f) << "other LFOs stay";
}

//==============================================================================
TEST (LfoSection, RateListFollowsTripAndDot)
{
    Section f;
    auto& s = f.section;
    ASSERT_TRUE (s.unitSwitch.getToggleState()) << "BPM by default";
    EXPECT_TRUE (s.rateBox.isVisible());

    // The expected list comes from the table, so a new straight row needs no change here. Row 0 is
    // listed whatever its kind.
    juce::StringArray straight;
    for (int row = 0; row < (int) syncRateTable().size(); ++row)
        if (syncRateTable()[(size_t) row].kind == SyncRate::straight || row == 0)
            straight.add (rowItem (row));
    EXPECT_EQ (f.rateItems(), straight);
    EXPECT_EQ (s.rateBox.getSelectedId(), row1_4 + 1);

    f.clickToggle (s.tripToggle);
    EXPECT_GT (realValue (f.processor, "lfo1Trip"), 0.5f);
    const auto withTriplets = f.rateItems();
    // TRIP adds the 14 triplet rows and nothing else; the dotted row checked below must still be
    // absent.
    EXPECT_EQ (withTriplets.size(), straight.size() + 14);
    EXPECT_EQ (withTriplets.indexOf (rowItem (row1_4t)), withTriplets.indexOf (rowItem (row1_8)) + 1) << "in table order";
    EXPECT_FALSE (withTriplets.contains (rowItem (row1_8d)));

    // Picking a row writes "Beat" as one gesture.
    ModGestureCounter gestures;
    f.processor.addListener (&gestures);
    s.rateBox.setSelectedId (row1_4t + 1, juce::sendNotificationSync);
    EXPECT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_4t);
    EXPECT_EQ (gestures.begins[parameterIndex (f.processor, "lfo1Beat")], 1);
    // The processor keeps a plain pointer to its listeners and outlives the counter, which is
    // declared after it, so the counter must be taken off before the test ends.
    f.processor.removeListener (&gestures);

    // TRIP off while on a triplet row: with DOT on, the lower of two equally near rows.
    f.clickToggle (s.dotToggle);
    // DOT has to be on before TRIP goes off. Leaving row 19, the choice is then between 18 and the
    // dotted 20, each one row away.
    f.clickToggle (s.tripToggle);
    EXPECT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_8);
    EXPECT_EQ (s.rateBox.getSelectedId(), row1_8 + 1);

    // Automation onto an excluded row: the box shows the nearest allowed row, the value stays.
    setRealValue (f.processor, "lfo1Beat", (float) row1_4t);
    // Checked without running messages: the box follows the rate parameter at once. The parameter
    // is on 19, TRIP is off, and the box shows 18.
    EXPECT_EQ (s.rateBox.getSelectedId(), row1_8 + 1);
    EXPECT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_4t);
    setRealValue (f.processor, "lfo1Dot", 0.0f);
    // Lets the posted refresh of the list run, so a snap it might cause would show in the next
    // check.
    runMessages (20);
    EXPECT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_4t) << "automated DOT snaps nothing";
    // This click switches DOT back on, so from row 19 the same tie between 18 and 20 is settled as
    // before, this time in the parameter.
    f.clickToggle (s.dotToggle);
    EXPECT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_8) << "a click snaps it";

    // The "Beat" knob steps over excluded rows.
    f.clickToggle (s.dotToggle);
    ASSERT_EQ (realValue (f.processor, "lfo1Beat"), (float) row1_8);
    auto* beat = s.knobFor ("Beat");
    ASSERT_NE (beat, nullptr);
    // One row up from 18 is 19. With TRIP and DOT both off, rows 19 and 20 are passed over and the
    // knob lands on 21.
    EXPECT_EQ (beat->slider.snapValue (row1_8 + 1.0, juce::Slider::notDragging), (double) row1_4);
}

// A parameter may change while the section is being closed, so the refresh is posted and must cope
// with a section that has gone by the time it runs.
TEST (LfoSection, TripChangesFromElsewhereRefreshLaterAndNotAfterTheSectionIsGone)
{
    TavrinAudioProcessor processor;
    auto section = std::make_unique<LfoSection> (processor, true);
    const auto before = section->rateBox.getNumItems();
    setRealValue (processor, "lfo1Trip", 1.0f);
    EXPECT_EQ (section->rateBox.getNumItems(), before) << "refreshed later, not at once";
    runMessages (20);
    EXPECT_EQ (section->rateBox.getNumItems(), before + 14);

    setRealValue (processor, "lfo1Dot", 1.0f);
    // The section goes while the refresh for DOT is still waiting in the message queue. Running
    // messages before this line would empty the queue and test nothing.
    section.reset();
    runMessages (20);   // the posted refresh finds no section and does nothing
    SUCCEED();
}

TEST (LfoSection, SwitchClickConvertsTimesAutomationDoesNot)
{
    Section f;
    f.processor.getEngineMonitor().tempo = 120.0f;
    f.clickSwitch();   // BPM -> Hz
    ASSERT_FALSE (f.section.unitSwitch.getToggleState());
    EXPECT_FALSE (f.section.rateBox.isVisible());
    EXPECT_TRUE (f.section.knobFor ("Rate")->isVisible());

    setRealValue (f.processor, "lfo1Rise", 0.5f);
    f.clickSwitch();   // Hz -> BPM
    EXPECT_EQ (noteDivisionNamesWithZero()[(int) realValue (f.processor, "lfo1RiseB")], "1/4");
    // Each time has two knobs, one in seconds and one in note divisions, and the switch decides
    // which of them shows.
    EXPECT_TRUE (f.section.knobFor ("RiseB")->isVisible());
    EXPECT_FALSE (f.section.knobFor ("Rise")->isVisible());

    // Set while the section is in BPM, so the seconds are out of use. The click back overwrites
    // them from RiseB: "1/4" at 120 BPM gives 0.5 s, not 2 s.
    setRealValue (f.processor, "lfo1Rise", 2.0f);
    f.clickSwitch();   // and back
    EXPECT_NEAR (realValue (f.processor, "lfo1Rise"), 0.5f, 1.0e-3f);

    const auto noteBefore = realValue (f.processor, "lfo1RiseB");
    setRealValue (f.processor, "lfo1Rise", 0.1f);
    // The same switch from Hz to BPM as a click makes, but through the parameter. A conversion
    // here would let automation of one parameter overwrite others.
    setRealValue (f.processor, "lfo1Sync", 1.0f);
    EXPECT_TRUE (f.section.rateBox.isVisible()) << "automation lays out";
    EXPECT_EQ (realValue (f.processor, "lfo1RiseB"), noteBefore) << "but converts nothing";
    EXPECT_NEAR (realValue (f.processor, "lfo1Rise"), 0.1f, 1.0e-4f);
}

//==============================================================================
TEST (LfoSection, AddsSelectsAndRemovesLfos)
{
    Section f;
    auto& s = f.section;
    f.processor.setLfoCount (1);
    // The section learns of a new count on its timer, so a count set on the processor needs a tick
    // before the tabs show it.
    s.timerCallback();
    EXPECT_EQ (s.tabs.count, 1);
    s.tabs.addButton.onClick();
    s.tabs.addButton.onClick();
    EXPECT_EQ (f.processor.getLfoCount(), 3);
    EXPECT_EQ (s.selected, 2);
    // Nine knobs for each LFO: Rate and Beat, Phase and Chaos, Rise and RiseB, Delay and DelayB,
    // and Smooth. Five of them show at a time, as LayoutPerMode checks.
    EXPECT_EQ (s.knobs.size(), 9);
    EXPECT_EQ (s.knobs[0]->paramId, "lfo3Rate");

    // Removing takes the last LFO, not the selected one. With three LFOs and the first selected,
    // the selection stays; with two and the second selected, it falls back to index 0.
    s.select (0);
    s.tabs.removeButton.onClick();
    EXPECT_EQ (s.selected, 0) << "kept";
    s.select (1);
    s.tabs.removeButton.onClick();
    EXPECT_EQ (s.selected, 0) << "the removed one: the new last";
    EXPECT_EQ (s.tabs.count, 1);

    // A count change from elsewhere (the other section, a restore).
    f.processor.setLfoCount (4);
    s.timerCallback();
    EXPECT_EQ (s.tabs.count, 4);
    s.select (3);
    // The selected LFO, index 3, no longer exists. The tick must move the selection to the new
    // last one, index 1, or the knobs would stay bound to an LFO outside the count.
    f.processor.setLfoCount (2);
    s.timerCallback();
    EXPECT_EQ (s.selected, 1);
    for (int i = 0; i < 15; ++i)
        s.tabs.addButton.onClick();
    // 15 clicks from 2 LFOs would give 17; the count stops at 15 and the selection at index 14.
    EXPECT_EQ (f.processor.getLfoCount(), 15);
    EXPECT_EQ (s.selected, 14);
}

// A preset and a tool are chosen on the first LFO beforehand, so the checks after select() can
// tell a reset from values that were at their default anyway.
TEST (LfoSection, SelectingRebindsInTheLfosColour)
{
    Section f;
    auto& s = f.section;
    f.processor.setLfoCount (3);
    s.bar.applyPreset (0);
    s.bar.setTool (2);
    s.select (2);
    EXPECT_EQ (s.bar.presetBox.getSelectedId(), 0);
    EXPECT_EQ (s.bar.presetBox.getTextWhenNothingSelected(), "Custom");
    EXPECT_EQ (s.bar.currentTool, 0);
    EXPECT_TRUE (s.bar.toolButtons[0]->getToggleState());
    EXPECT_EQ (s.editor.lfoIndex, 2);
    ASSERT_NE (s.chip, nullptr);
    EXPECT_EQ (s.chip->source, 2);
    for (auto* k : s.knobs)
    {
        EXPECT_TRUE (k->paramId.startsWith ("lfo3"));
        EXPECT_EQ (k->slider.findColour (juce::Slider::rotarySliderFillColourId), modSourceColour (2));
    }
    EXPECT_EQ (s.unitSwitch.colour, juce::Colour (0xffff9f43));
    EXPECT_EQ (s.tripToggle.colour, juce::Colour (0xffff9f43));

    // The boxes are bound to LFO 3.
    s.triggerBox.setSelectedId (2, juce::sendNotificationSync);
    // Item IDs start at 1 and parameter values at 0, so ID 2 stores 1.
    EXPECT_EQ ((int) realValue (f.processor, "lfo3Mode"), 1);
    EXPECT_EQ ((int) realValue (f.processor, "lfo1Mode"), 0);
    s.bar.gridX.setValue (12.0, juce::sendNotificationSync);
    // The grid properties count LFOs from 0 while parameter names count from 1: "lfoGridX2" and
    // "lfo3Mode" belong to the same LFO.
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("lfoGridX2"), 12);
}

TEST (LfoSection, PresetArrowsToolsAndCustom)
{
    Section f;
    auto& s = f.section;
    click (*s.bar.prevButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Stairs Down");
    // From -1 the next step lands on index 0, whatever the click before had chosen.
    s.bar.presetIndex = -1;
    click (*s.bar.nextButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Sine");
    click (*s.bar.prevButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Triple Steps") << "wraps";
    click (*s.bar.nextButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Sine");
    EXPECT_EQ (Mod::shapeToString (f.processor.lfoShapes().shape (0)), Mod::shapeToString (Mod::shapePreset (0)));

    // An edited "Sine" turns into "Custom"; "Random" keeps its name.
    auto edited = f.processor.lfoShapes().shape (0);
    edited[1].y = 0.1f;
    f.processor.lfoShapes().setShape (0, edited);
    // The box compares the stored shape with its preset on the tick, so an edit made outside the
    // bar shows up here. ID 0 means no item is selected, which displays the "Custom" text.
    s.timerCallback();
    EXPECT_EQ (s.bar.presetBox.getSelectedId(), 0) << "shows Custom";
    s.bar.presetBox.setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ (s.bar.presetBox.getText(), "Random");
    f.processor.lfoShapes().setShape (0, edited);
    s.timerCallback();
    EXPECT_EQ (s.bar.presetBox.getText(), "Random");

    // Path presets in path mode; an edited path keeps its name.
    f.setMode (1);
    EXPECT_EQ (s.bar.shownMode, 1);
    EXPECT_EQ (s.bar.presetBox.getNumItems(), 8);
    click (*s.bar.prevButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Heart");
    s.bar.presetIndex = -1;
    click (*s.bar.nextButton);
    EXPECT_EQ (s.bar.presetBox.getText(), "Circle");
    s.timerCallback();
    EXPECT_EQ (s.bar.presetBox.getText(), "Circle");

    // Tools: a second click on the active tool returns to tool 0.
    f.setMode (0);
    click (*s.bar.toolButtons[2]);
    EXPECT_EQ (s.bar.currentTool, 2);
    EXPECT_EQ (s.editor.tool, 2);
    click (*s.bar.toolButtons[2]);
    EXPECT_EQ (s.bar.currentTool, 0);
    // Tool 0 is the fallback itself. A click on it while it is active must leave both the tool and
    // its button on.
    click (*s.bar.toolButtons[0]);
    EXPECT_EQ (s.bar.currentTool, 0);
    EXPECT_TRUE (s.bar.toolButtons[0]->getToggleState());
    EXPECT_FALSE (s.bar.toolButtons[2]->getToggleState());

    // Grid sizes edited elsewhere (the LFO window) show within a timer tick.
    f.processor.apvts.state.setProperty ("lfoGridY0", 5, nullptr);
    s.timerCallback();
    EXPECT_EQ ((int) s.bar.gridY.getValue(), 5);
}

// The buttons and the editor must agree whichever side changes. A call to setGapMode() on the
// editor is checked without running messages, so it has to update the buttons directly.
TEST (LfoSection, GapButtonsFollowTheEditor)
{
    Section f;
    f.setMode (1);
    auto& s = f.section;
    for (auto& b : s.gapButtons)
        EXPECT_TRUE (b->isVisible());
    click (*s.gapButtons[2]);
    EXPECT_EQ (s.editor.gapMode, 2);
    EXPECT_TRUE (s.gapButtons[2]->getToggleState());
    s.editor.setGapMode (0);
    EXPECT_TRUE (s.gapButtons[0]->getToggleState());
    EXPECT_FALSE (s.gapButtons[2]->getToggleState());
}

//==============================================================================
TEST (LfoSection, LayoutPerMode)
{
    struct Case
    {
        int mode;
        bool sync;
        const char* shown;    // children that must be visible
        const char* hidden;   // children that must not
        const char* knobs;    // visible knobs' suffixes, in place order
    };
    // Sync swaps Rate, Rise and Delay for Beat, RiseB and DelayB, and shows the rate box. Modes 2
    // and 3 have Chaos in place of Phase, and mode 2 hides TRIP and DOT even with sync on.
    const Case cases[] {
        { 0, true, "tools presets dir grid trip rate", "gaps axis start view", "Beat Phase RiseB DelayB Smooth" },
        { 0, false, "tools presets dir grid", "gaps axis start view trip rate", "Rate Phase Rise Delay Smooth" },
        { 1, true, "gaps presets dir axis trip rate", "tools grid start view", "Beat Phase RiseB DelayB Smooth" },
        { 2, true, "axis start rate", "tools gaps presets dir grid view trip", "Beat Chaos RiseB DelayB Smooth" },
        { 3, false, "axis start", "presets dir grid view trip rate", "Rate Chaos Rise Delay Smooth" },
        { 4, true, "view trip rate", "tools gaps presets dir grid axis start", "Beat Phase RiseB DelayB Smooth" },
    };

    for (const auto& c : cases)
    {
        // A new section for each case, so no visibility is left over from the mode before.
        Section f;
        auto& s = f.section;
        setRealValue (f.processor, "lfo1Sync", c.sync ? 1.0f : 0.0f);
        f.setMode (c.mode);
        // Short names for widgets that show and hide together. A name missing from this map makes
        // at() throw, so a typing error in a case cannot pass unnoticed.
        const std::map<juce::String, std::vector<juce::Component*>> groups {
            { "tools", { s.bar.toolButtons[0].get(), s.bar.toolButtons[3].get() } },
            { "gaps", { s.gapButtons[0].get(), s.gapButtons[2].get() } },
            { "presets", { &s.bar.presetBox, s.bar.prevButton.get(), s.bar.nextButton.get() } },
            { "dir", { &s.bar.dirBox } },
            { "grid", { &s.bar.gridX, &s.bar.gridY } },
            { "axis", { &s.axisBox } },
            { "start", { &s.startBox } },
            { "view", { &s.viewPicker } },
            { "trip", { &s.tripToggle, &s.dotToggle } },
            { "rate", { &s.rateBox } },
        };
        for (const auto& name : juce::StringArray::fromTokens (c.shown, " ", {}))
            for (auto* child : groups.at (name))
                EXPECT_TRUE (child->isVisible() && child->getWidth() > 0) << c.mode << " " << name;
        for (const auto& name : juce::StringArray::fromTokens (c.hidden, " ", {}))
            for (auto* child : groups.at (name))
                EXPECT_FALSE (child->isVisible()) << c.mode << " " << name;

        std::vector<Knob*> visible;
        for (auto* k : s.knobs)
            if (k->isVisible())
                visible.push_back (k);
        // Sorts into reading order, top row first and then left to right. This needs the knobs of
        // one row to share exactly the same y.
        std::sort (visible.begin(), visible.end(), [] (Knob* a, Knob* b)
                   { return a->getY() != b->getY() ? a->getY() < b->getY() : a->getX() < b->getX(); });
        juce::StringArray suffixes;
        for (auto* k : visible)
            suffixes.add (k->paramId.fromFirstOccurrenceOf ("lfo1", false, false));
        EXPECT_EQ (suffixes.joinIntoString (" "), c.knobs) << c.mode;
        // The first place reads "Rate" in both units, although with sync on the knob there is
        // bound to "Beat".
        EXPECT_EQ (visible[0]->label.getText(), "Rate");
        EXPECT_LT (visible[2]->getY(), visible[3]->getY()) << "three on top, two below";
    }
}

TEST (LfoSection, LayoutCoordinates)
{
    Section f;
    auto& s = f.section;
    s.setSize (720, 250);
    // Header row: chip at the right, MONO before it, the tabs after the title.
    EXPECT_EQ (s.chip->getBounds(), juce::Rectangle<int> (714 - 74, 5, 74, 20));
    // The right edge is 714, the width of 720 less a margin of 6. The header fills leftwards from
    // there with gaps of 4: chip from 640, MONO from 574 to 636, tabs up to 570.
    EXPECT_EQ (s.monoCheck.getBounds().getRight(), 714 - 74 - 4);
    EXPECT_EQ (s.monoCheck.getWidth(), 62);
    EXPECT_EQ (s.tabs.getRight(), s.monoCheck.getX() - 4);

    // Body: knobs 150 at the right, the column 160 before them, the editor at the left.
    const auto by = 5 + 20 + 3, b = 250 - 10 - 20 - 3;
    EXPECT_EQ (s.knobFor ("Beat")->getPosition(), juce::Point<int> (714 - 150, by));
    // x0 is 400, so the column spans 400 to 560. Its rows are 27 apart, a height of 24 and a gap
    // of 3, which puts the fourth row at by + 81.
    const auto x0 = 714 - 150 - 4 - 160;
    EXPECT_EQ (s.modeBox.getBounds(), juce::Rectangle<int> (x0, by, 84, 24));
    EXPECT_EQ (s.unitSwitch.getBounds(), juce::Rectangle<int> (x0 + 88, by, 72, 24));
    EXPECT_EQ (s.tripToggle.getBounds(), juce::Rectangle<int> (x0, by + 27, 40, 24));
    EXPECT_EQ (s.dotToggle.getBounds(), juce::Rectangle<int> (x0 + 44, by + 27, 40, 24));
    EXPECT_EQ (s.editButton.getBounds(), juce::Rectangle<int> (x0 + 88, by + 81, 72, 24));
    EXPECT_EQ (s.hostButton.getBounds(), juce::Rectangle<int> (x0 + 56, by + 81, 28, 24));

    // e is 394. The tool column takes 366 to 394 and the editor 6 to 364, which leaves a gap of 2.
    // The editor ends at y 222, 3 above the bottom row at 225.
    const auto e = x0 - 6;   // the editor area before the tool column and bottom row
    EXPECT_EQ (s.toolColumn, juce::Rectangle<int> (6 + (e - 6) - 28, by, 28, b));
    EXPECT_EQ (s.bottomRow, juce::Rectangle<int> (6, by + b - 20, e - 6 - 30, 20));
    EXPECT_EQ (s.editor.getBounds(), juce::Rectangle<int> (6, by, e - 6 - 30, b - 23));
    EXPECT_EQ (s.bar.gridX.getRight(), s.bottomRow.getRight());
    EXPECT_EQ (s.bar.presetBox.getX(), 6);
    EXPECT_EQ (s.bar.nextButton->getWidth(), 16);
    EXPECT_EQ (s.bar.toolButtons[0]->getBounds(), juce::Rectangle<int> (s.toolColumn.getX() + 3, by + 4, 22, 24));

    // Narrow sections give zero widths, never negative ones; before knobs only the header.
    s.setSize (12, 250);
    // At a width of 12 the two margins of 6 use up everything. The loop takes in hidden children
    // too, so each of them must be laid out with a width of 0.
    for (auto* child : s.getChildren())
        EXPECT_EQ (child->getWidth(), 0);
}

TEST (LfoSection, PaintsInEveryThemeAndMode)
{
    Section f;
    f.processor.setLfoCount (3);
    f.section.timerCallback();
    runMessages (10);
    setRealValue (f.processor, "lfo1Trip", 1.0f);
    runMessages (10);
    // LFO 1 stays selected, the one whose mode and TRIP are set, so each image shows the mode
    // asked for.
    for (int mode : { 0, 1, 2, 4 })
    {
        f.setMode (mode);
        for (const auto& image : snapshotThemes (f.section, "lfosection-mode" + juce::String (mode)))
            EXPECT_TRUE (hasContent (image));
    }
}

TEST (LfoSection, RestoredTripletRateShowsInTheBox)
{
    TavrinAudioProcessor source;
    setRealValue (source, "lfo1Trip", 1.0f);
    setRealValue (source, "lfo1Beat", (float) row1_4t);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TavrinAudioProcessor processor;
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Made after the restore, so no parameter change reaches it. It has to read TRIP when it is
    // built, or row 19 would be missing from the list and the box would show a neighbour.
    LfoSection section (processor, true);
    runMessages (20);
    EXPECT_TRUE (section.tripToggle.getToggleState());
    EXPECT_EQ (section.rateBox.getSelectedId(), row1_4t + 1);
    EXPECT_EQ (section.rateBox.getText(), "1/4 t");
}

} // namespace lfoSectionTest
