/*
 * Drives the envelope section through its tabs, editor, switch and knobs, and checks the results
 * on the processor's parameters and state. Each test builds its own Section, which joins a
 * processor, the component under test and a listener that counts automation gestures. Input goes
 * in as button callbacks, simulated mouse events or parameter writes, and the effect is read back
 * from the section's public members, the parameters or painted images. Button clicks that travel
 * through the message queue need the queue run before their effect can be read.
 */
#include "ui/pages/mod/EnvSection.h"

#include "ModTestSupport.h"
#include "engine/tables/TempoTables.h"
#include "ui/widgets/Knob.h"

namespace envSectionTest
{

namespace
{
    // The processor is declared first because the section is built from a reference to it, and
    // members are destroyed in reverse order. The destructor body runs before any member goes, so
    // the listener is unregistered while both it and the processor still exist.
    struct Section
    {
        Section() { section.setSize (760, 150); processor.addListener (&gestures); }
        ~Section() { processor.removeListener (&gestures); }

        /** A click on the BPM/ms switch: its own click plus the section's listener calls. */
        void clickSwitch()
        {
            auto& s = section.bpmSwitch;
            const juce::Point<float> at (10.0f, 10.0f);
            section.mouseDown (panelMouse (s, at).getEventRelativeTo (&s));
            // triggerClick only posts a message, so the queue has to run before mouseUp for the
            // click to land between the press and the release.
            s.triggerClick();
            runMessages (20);
            section.mouseUp (panelMouse (s, at).getEventRelativeTo (&s));
        }

        TavrinAudioProcessor processor;
        EnvSection section { processor };
        ModGestureCounter gestures;
    };
}

TEST (EnvSection, AddsSelectsAndRemovesEnvelopes)
{
    Section f;
    ASSERT_EQ (f.processor.getEnvelopeCount(), 4);
    EXPECT_EQ (f.section.tabs.count, 4);
    f.section.tabs.addButton.onClick();
    EXPECT_EQ (f.processor.getEnvelopeCount(), 5);
    EXPECT_EQ (f.section.selected, 4);
    EXPECT_TRUE (f.section.tabs.tabs[4]->getToggleState());
    EXPECT_EQ (f.section.knobs.size(), 8);

    // Removing envelope 1 of five keeps index 1 selected, now on the envelope that moved up.
    // Removing index 3, the last of the remaining four, has no successor and so falls back to
    // index 2.
    f.section.select (1);
    f.section.tabs.removeButton.onClick();
    EXPECT_EQ (f.section.selected, 1);
    f.section.select (3);
    f.section.tabs.removeButton.onClick();
    EXPECT_EQ (f.section.selected, 2);
    EXPECT_EQ (f.section.tabs.count, 3);
}

TEST (EnvSection, DraggingTheNewAttackPointWritesItInOneGesture)
{
    Section f;
    f.section.tabs.addButton.onClick();
    ASSERT_EQ (f.section.editor.envIndex, 4);
    setRealValue (f.processor, "env5A", 0.1f);
    setRealValue (f.processor, "env5H", 0.3f);
    setRealValue (f.processor, "env5D", 1.0f);
    auto& editor = f.section.editor;
    // The geometry is copied before the drag, so the expected value uses the scale that applied
    // when the mouse went down.
    const auto g = editor.geometry();
    // Two moves, of 20 and then 40 pixels from the start, must end at 40 / pixelsPerSecond above
    // 0.1 s. One begin and one end show that both moves share a gesture.
    panelDrag (editor, { g.xA, g.yTop }, { { g.xA + 20.0f, g.yTop }, { g.xA + 40.0f, g.yTop } });
    EXPECT_NEAR (realValue (f.processor, "env5A"), 0.1f + 40.0f / g.pixelsPerSecond, 0.01f);
    const auto index = parameterIndex (f.processor, "env5A");
    EXPECT_EQ (f.gestures.begins[index], 1);
    EXPECT_EQ (f.gestures.ends[index], 1);

    // The envelope count has to survive saving and loading: a new processor restored from the
    // chunk reports five, and a section built on it shows five tabs.
    juce::MemoryBlock chunk;
    f.processor.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("envCount"), 5);
    EnvSection section (restored);
    runMessages (20);
    EXPECT_EQ (section.tabs.count, 5);
}

TEST (EnvSection, SwitchClickConvertsTimesAutomationDoesNot)
{
    Section f;
    // One beat at 120 BPM lasts 60 / 120 = 0.5 s, hence the quarter note. The env1AB parameter
    // holds an index into the list of note names, not a time.
    setRealValue (f.processor, "env1A", 0.5f);
    f.clickSwitch();
    EXPECT_TRUE (f.section.bpmMode);
    EXPECT_EQ (noteDivisionNamesWithZero()[(int) realValue (f.processor, "env1AB")], "1/4");

    setRealValue (f.processor, "env1AB", 0.0f);
    setRealValue (f.processor, "env1A", 0.0f);
    f.clickSwitch();
    EXPECT_FALSE (f.section.bpmMode);
    EXPECT_EQ (realValue (f.processor, "env1A"), 0.0f); // index 0 is no time

    // Automation swaps the knobs' parameters but converts nothing.
    setRealValue (f.processor, "env1A", 0.7f);
    // The time was changed after the last conversion, so a conversion triggered by the automation
    // would show up in one of the two values.
    const auto noteBefore = realValue (f.processor, "env1AB");
    setRealValue (f.processor, "env1Bpm", 1.0f);
    EXPECT_TRUE (f.section.bpmMode);
    EXPECT_EQ (f.section.knobs[0]->paramId, "env1AB");
    EXPECT_EQ (f.section.knobs[3]->paramId, "env1S");
    EXPECT_EQ (realValue (f.processor, "env1AB"), noteBefore);
    EXPECT_NEAR (realValue (f.processor, "env1A"), 0.7f, 1.0e-4f);
}

TEST (EnvSection, LayoutAndSnapshots)
{
    Section f;
    f.section.setSize (700, 150);
    const auto& e = f.section.editor;
    EXPECT_EQ (e.getX(), 6);
    // 700 less the margin of 6, the knob column of 200 and a gap of 8 puts the editor's right edge
    // at 486 and the knobs at 494. Knob 4 starts the second row at that same x.
    EXPECT_EQ (e.getRight(), 700 - 6 - 200 - 8);
    EXPECT_EQ (f.section.knobs[0]->getBounds().getPosition(), juce::Point<int> (700 - 6 - 200, e.getY()));
    EXPECT_EQ (f.section.knobs[4]->getX(), 700 - 6 - 200);
    EXPECT_GT (f.section.knobs[4]->getY(), e.getY());
    EXPECT_EQ (f.section.bpmSwitch.getWidth(), 62);

    f.section.select (1);
    EXPECT_EQ (f.section.knobs[7]->paramId, "env2RC");
    setRealValue (f.processor, "env2A", 0.2f);
    setRealValue (f.processor, "env2D", 0.6f);
    setRealValue (f.processor, "env2S", 0.4f);
    f.processor.apvts.state.setProperty ("uiEnvGrid", 1, nullptr);
    for (const auto& image : snapshotThemes (f.section, "envsection"))
        EXPECT_TRUE (hasContent (image));
}

} // namespace envSectionTest
