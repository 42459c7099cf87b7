/*
 * Tests a panel with a pitch wheel, a mod wheel box and two bend boxes against a processor, in
 * both directions. Moving a wheel leaves a request in the processor, and the next processed block
 * takes the pitch request and resets it to -1. Incoming MIDI travels the other way: a block has to
 * be processed first, then the message loop has to run so that the panel's poll can move the idle
 * wheels. The remaining tests cover the slot badge, host gestures, layout, the arrow column's drag
 * threshold and painting.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/panels/WheelsPanel.h"
#include "support/ProcessorInternals.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"

namespace wheelsPanelTest
{

namespace
{
    // Keeps the processor prepared for its whole lifetime. The tests declare it before the panel,
    // so the panel is gone when the resources are released.
    struct PreparedProcessor
    {
        PreparedProcessor() { p.prepareToPlay (48000.0, 256); }
        ~PreparedProcessor() { p.releaseResources(); }

        // Takes the MIDI by value because processBlock may change the buffer it is given; the
        // caller's copy stays as it was.
        void block (juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> buffer (2, 256);
            buffer.clear();
            p.processBlock (buffer, midi);
        }

        TavrinAudioProcessor p;
    };
}

TEST (WheelsPanel, PitchWheelRequestsEndsAndCentre)
{
    PreparedProcessor rig;
    WheelsPanel panel (rig.p);
    panel.setSize (140, 90);
    auto& wheel = panel.pitchWheel;
    const juce::Point<float> mid (10.0f, 40.0f);

    wheel.mouseDown (panelMouse (wheel, mid));
    // 500 px is far more than the wheel's travel, so the value stops at the upper end, which is
    // 16383 in 14-bit pitch bend.
    wheel.mouseDrag (panelMouse (wheel, mid.translated (0, -500), mid));
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), 16383);
    rig.block();
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), -1) << "the block took the request";
    // The centre is 8192, so the top reads (16383 - 8192) / 8192, just under 1.
    EXPECT_NEAR (rig.p.getPitchWheelReadout(), 8191.0f / 8192.0f, 1e-6f) << "the pitch-wheel message reached the block";
    wheel.mouseDrag (panelMouse (wheel, mid.translated (0, 500), mid));
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), 0);
    // Letting go springs the pitch wheel back, so the release itself must request the centre,
    // 8192.
    wheel.mouseUp (panelMouse (wheel, mid.translated (0, 500), mid));
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), 8192);
    EXPECT_EQ (wheel.getValue(), 0.0);

    // Clears the 8192 left by the release above, so the next check can only pass if this press and
    // release sends it again.
    ProcessorInternals::pitchWheelRequest (rig.p) = -1;
    panelDrag (wheel, mid, {});
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), 8192) << "release without a move still centres";
    wheel.mouseDoubleClick (panelMouse (wheel, mid));
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), 8192);
    panel.modBox.wheel.mouseDoubleClick (panelMouse (panel.modBox.wheel, mid));
    EXPECT_EQ (ProcessorInternals::modWheelRequest (rig.p).load(), 0);
    panel.modBox.wheel.setValue (0.0);
    // The drag ends with a release, so a request of 127 afterwards shows that the mod wheel stays
    // where it is left, unlike the pitch wheel.
    panelDrag (panel.modBox.wheel, mid, { mid.translated (0, -500) });
    EXPECT_EQ (ProcessorInternals::modWheelRequest (rig.p).load(), 127);
}

TEST (WheelsPanel, IdleWheelsFollowIncomingMidiButHeldOnesDoNot)
{
    PreparedProcessor rig;
    WheelsPanel panel (rig.p);
    panel.setSize (140, 90);
    panel.alwaysTick = true;   // its poll runs on the frames as if shown

    juce::MidiBuffer midi;
    // (12288 - 8192) / 8192 = 0.5 for the pitch wheel, and controller 1 at 127 is the full 1.0 for
    // the mod wheel.
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12288), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 1);
    rig.block (midi);
    runMessages (80);
    EXPECT_NEAR (panel.pitchWheel.getValue(), 0.5, 1e-6);
    EXPECT_NEAR (panel.modBox.wheel.getValue(), 1.0, 1e-6);

    // A press without a move is enough to hold the wheel. The message below would take it to -1 if
    // it still followed.
    panel.pitchWheel.mouseDown (panelMouse (panel.pitchWheel, { 10.0f, 40.0f }));
    midi.clear();
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0);
    // Cleared before the block runs, so the block sees only the MIDI message, and a value other
    // than -1 at the end would have come from the panel.
    ProcessorInternals::pitchWheelRequest (rig.p) = -1;
    rig.block (midi);
    runMessages (80);
    EXPECT_NEAR (panel.pitchWheel.getValue(), 0.5, 1e-6) << "held: the timer leaves it alone";
    EXPECT_EQ (ProcessorInternals::pitchWheelRequest (rig.p).load(), -1) << "mirroring sends nothing back";
}

TEST (WheelsPanel, BadgeCountsModWheelSlotsAndBendBoxesBind)
{
    TavrinAudioProcessor processor;
    WheelsPanel panel (processor);
    panel.setSize (140, 90);
    panel.alwaysTick = true;   // its poll runs on the frames as if shown
    EXPECT_EQ (panel.modBox.modCount, 0);

    // Two slots have 34 as their first argument and one has 0, so the badge must show 2 and not
    // the total of 3.
    ASSERT_TRUE (processor.modMatrix().addSlot (34, 0, 0.5f));
    ASSERT_TRUE (processor.modMatrix().addSlot (34, 1, 0.5f));
    ASSERT_TRUE (processor.modMatrix().addSlot (0, 1, 0.5f));
    runMessages (80);
    EXPECT_EQ (panel.modBox.modCount, 2);

    // The lower bend range is held as a positive number and gets its minus sign only in the text.
    // Zero stays "0", without a sign.
    EXPECT_EQ (panel.bendDownBox.formatValue (2.0), "-2");
    EXPECT_EQ (panel.bendDownBox.getTextFromValue (2.0), "-2");
    EXPECT_EQ (panel.bendDownBox.formatValue (0.0), "0");
    EXPECT_EQ (panel.bendUpBox.formatValue (12.4), "12");
    EXPECT_EQ (panel.bendUpBox.dragSensitivityPixels(), 288);
    // Stepped on the box and read from the parameter with no message loop between, so the binding
    // has to write at once.
    panel.bendUpBox.stepValue (1);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("pbUp")->load(), 3.0f);
}

TEST (WheelsPanel, ARightClickOnABendBoxLeavesNoHostGestureOpen)
{
    // open is the running balance of begins and ends, and changes is their total. A balance of 0
    // alone could not tell a closed gesture from none at all.
    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { open += starting ? 1 : -1; ++changes; }
        int open = 0, changes = 0;
    };

    TavrinAudioProcessor processor;
    WheelsPanel panel (processor);
    panel.setSize (140, 90);
    for (auto* box : { &panel.bendUpBox, &panel.bendDownBox })
    {
        auto* parameter = processor.apvts.getParameter (box == &panel.bendUpBox ? "pbUp" : "pbDown");
        GestureCount gestures;
        parameter->addListener (&gestures);
        const juce::Point<float> text (15.0f, 11.0f);
        panelDrag (*box, text, { text.translated (0.0f, -30.0f) }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (gestures.open, 0) << parameter->getName (20);
        panelDrag (*box, text, { text.translated (0.0f, -30.0f) });
        EXPECT_EQ (gestures.open, 0) << parameter->getName (20);
        // The counter is not reset after the right-button drag, so a total of 2 also shows that
        // the right button opened no gesture.
        EXPECT_EQ (gestures.changes, 2) << "the left drag's begin and end";
        // The counter lives for one pass of the loop only, so the parameter must let go of it
        // here.
        parameter->removeListener (&gestures);
    }
}

TEST (WheelsPanel, LayoutAndArrowColumn)
{
    TavrinAudioProcessor processor;
    WheelsPanel panel (processor);
    panel.setSize (140, 90);    // work area 128 x 80
    // The margins are 6 px at the sides and 5 px above and below. The wheel takes 24 px on the
    // left and the mod box 40 on the right; the 64 px between them, less 5 on each side, give the
    // bend boxes their 54.
    EXPECT_EQ (panel.pitchWheel.getBounds(), juce::Rectangle<int> (6, 5, 24, 80));
    EXPECT_EQ (panel.modBox.getBounds(), juce::Rectangle<int> (94, 5, 40, 80));
    EXPECT_EQ (panel.bendUpBox.getBounds(), juce::Rectangle<int> (35, 20, 54, 22));
    EXPECT_EQ (panel.bendDownBox.getBounds(), juce::Rectangle<int> (35, 48, 54, 22));
    // Relative to the mod box, not the panel: 3 px in from its edges, so 80 - 6 = 74 high.
    EXPECT_EQ (panel.modBox.wheel.getBounds(), juce::Rectangle<int> (3, 3, 20, 74));
    EXPECT_EQ (panel.modBox.arrowArea(), juce::Rectangle<float> (24.0f, 2.0f, 14.0f, 16.0f));

    // Smaller than the margins together, so the sizes must come out as 0 and not negative.
    panel.setSize (10, 8);
    EXPECT_EQ (panel.pitchWheel.getWidth(), 0);
    EXPECT_EQ (panel.bendUpBox.getHeight(), 0);
}

TEST (WheelsPanel, ArrowColumnDragNeedsFourPixels)
{
    TavrinAudioProcessor processor;
    WheelsPanel panel (processor);
    panel.setSize (140, 90);
    auto& box = panel.modBox;
    box.mouseDown (panelMouse (box, { 30.0f, 10.0f }));
    // The press lies in the arrow column, x 24 to 38, but a move of 2 and 1 px is only about 2.2
    // px long.
    box.mouseDrag (panelMouse (box, { 32.0f, 11.0f }, { 30.0f, 10.0f }));
    EXPECT_FALSE (box.dragStarted) << "under 4 px";
    box.mouseDown (panelMouse (box, { 10.0f, 10.0f }));
    // 30 px is well past the threshold, so only the place of the press, x = 10, keeps the drag
    // from starting.
    box.mouseDrag (panelMouse (box, { 10.0f, 40.0f }, { 10.0f, 10.0f }));
    EXPECT_FALSE (box.dragStarted) << "a press on the wheel itself";
    box.mouseUp (panelMouse (box, { 10.0f, 40.0f }, { 10.0f, 10.0f }));

    box.mouseDown (panelMouse (box, { 30.0f, 10.0f }));
    // Exactly 4 px, so the threshold itself already counts.
    box.mouseDrag (panelMouse (box, { 34.0f, 10.0f }, { 30.0f, 10.0f }));
    EXPECT_TRUE (box.dragStarted) << "4 px from a press in the arrow column";
    box.mouseUp (panelMouse (box, { 34.0f, 10.0f }, { 30.0f, 10.0f }));
    EXPECT_FALSE (box.dragStarted);
}

TEST (WheelsPanel, PaintsInEveryTheme)
{
    TavrinAudioProcessor processor;
    WheelsPanel panel (processor);
    panel.setSize (140, 90);
    panel.pitchWheel.setValue (0.3);
    panel.modBox.wheel.setValue (0.7);
    // Set directly, without any slots in the matrix, so that the badge is painted; the 12 below
    // tries two digits.
    panel.modBox.modCount = 3;
    for (const auto& image : snapshotThemes (panel, "wheels"))
        EXPECT_TRUE (hasContent (image));
    panel.modBox.modCount = 12;
    snapshotThemes (panel, "wheels", 1.5f);
}

} // namespace wheelsPanelTest
