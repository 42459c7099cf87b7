/*
 * Checks the window that edits key and velocity zones as horizontal bars, one row per source.
 * Mouse events go straight to the window, and the results are read back from the processor's
 * parameters, so each test covers the path from pixel to value to parameter. One flag,
 * velocityMode, decides which pair of limits a drag or typed text changes and whether the switches
 * react. The last test goes on to rendered audio, to show that an edited zone reaches the voices.
 */
#include "ui/pages/oscmap/OscMapWindow.h"

#include "params/ParamIds.h"
#include "support/GuiTestSupport.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace oscMapWindowTest
{

namespace
{
struct OscMapWindowTest : WidgetFixture
{
    OscMapWindowTest() { window->setBounds (0, 0, 1000, 380); }

    // Built from the processor of the base fixture, which exists before this member and outlives
    // it.
    std::unique_ptr<OscMapWindow> window = std::make_unique<OscMapWindow> (*processor);

    // Parameters are read as floats, so the value is rounded before it is compared as a whole
    // number.
    int value (const juce::String& id) { return juce::roundToInt (getParameterValue (processor->apvts, id)); }

    juce::Point<float> barPoint (int row, float x) { return { x, window->barBounds (row).getCentreY() }; }

    // Sends no release, so a press that grabbed a bar would leave dragRow set.
    void press (juce::Point<float> p) { window->mouseDown (GuiTest::mouse (*window, p, p)); }
};
} // namespace

TEST_F (OscMapWindowTest, LayoutAndAxis)
{
    // The zone area and the key strip share x and width, so keys line up with the bars. 848 px for
    // 128 values makes a cell 6.625 px wide.
    EXPECT_EQ (window->zoneArea, juce::Rectangle<int> (142, 52, 848, 268));
    EXPECT_EQ (window->keyStrip, juce::Rectangle<int> (142, 326, 848, 46));
    EXPECT_EQ (window->valueAtX (141.0f), 0);
    // The middle of cell 60; positions outside the area clamp to 0 or 127.
    EXPECT_EQ (window->valueAtX (142.0f + 848.0f * 60.5f / 128.0f), 60);
    EXPECT_EQ (window->valueAtX (2000.0f), 127);
    const auto bar = window->barBounds (1);
    EXPECT_FLOAT_EQ (bar.getX(), 142.0f);
    EXPECT_FLOAT_EQ (bar.getRight(), 990.0f);
}

TEST_F (OscMapWindowTest, HitTestGrabsEdgesAndBar)
{
    setParameter (kmapId (1, "Lo"), 48);
    setParameter (kmapId (1, "Hi"), 72);
    // The bar includes the cell of its high value: it runs from 142 + 48 * 6.625 = 460 to 142 + 73
    // * 6.625 = 625.6.
    const auto bar = window->barBounds (1);
    const auto y = (int) bar.getCentreY();
    const auto l = (int) bar.getX(), r = (int) bar.getRight();
    // Part 0 is the low edge, 1 the high edge and 2 the bar between them; -1 means no hit. The low
    // edge is grabbed up to 6 px away and missed at 7.
    struct Case { int x; int row, part; };
    const Case cases[] { { l, 1, 0 }, { l - 6, 1, 0 }, { l + 6, 1, 0 }, { l - 7, -1, -1 }, { l - 9, -1, -1 },
                         { r, 1, 1 }, { r + 5, 1, 1 }, { (l + r) / 2, 1, 2 }, { r + 9, -1, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (window->hitBar ({ c.x, y }), std::pair (c.row, c.part)) << c.x;
    EXPECT_EQ (window->hitBar ({ (l + r) / 2, (int) window->barBounds (2).getCentreY() }).second, 2);
}

TEST_F (OscMapWindowTest, DraggingEdgesAndZones)
{
    GuiTest::ParameterRecorder recorder (*processor);

    // Low edge past the high edge leaves a one-cell zone.
    setParameter (kmapId (1, "Lo"), 48);
    setParameter (kmapId (1, "Hi"), 72);
    // Drops what the setup recorded, so that the counts cover the drag alone.
    recorder.clear();
    GuiTest::drag (*window, barPoint (1, window->barBounds (1).getX() + 1), barPoint (1, window->xOf (100)));
    EXPECT_EQ (value ("kmapALo"), 72);
    EXPECT_EQ (value ("kmapAHi"), 72);
    // Lo and Hi each get a gesture, although this drag moves only the low edge.
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureBegin), 2);
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureEnd), 2);

    // A whole zone pushed against the top keeps its width.
    setParameter (kmapId (2, "Lo"), 40);
    setParameter (kmapId (2, "Hi"), 50);
    // Grabs the bar well away from both edges, so the whole zone moves. The target lies past the
    // right end at 990; the high value stops at 127 and the low one at 127 - 10 = 117.
    GuiTest::drag (*window, barPoint (2, window->xOf (45) + 2), barPoint (2, 995.0f));
    EXPECT_EQ (value ("kmapBLo"), 117);
    EXPECT_EQ (value ("kmapBHi"), 127);
    EXPECT_EQ (window->dragRow, -1);

    // The high edge of a full-range bar, in VEL view, stops at the low edge.
    window->velocityMode = true;
    GuiTest::drag (*window, barPoint (4, window->barBounds (4).getRight() - 1), barPoint (4, 100.0f));
    EXPECT_EQ (value ("kmapNoiseVLo"), 1);
    EXPECT_EQ (value ("kmapNoiseVHi"), 1);
    // The key limit of the same row is untouched by a drag in VEL view.
    EXPECT_EQ (value ("kmapNoiseHi"), 127);
}

TEST_F (OscMapWindowTest, SwitchesOnlyInKeyView)
{
    const auto y = (float) window->rowCentre (5);
    // The Fold switches are at x = 22 and the Warp switches at x = 54.
    press ({ 22.0f, y });
    EXPECT_EQ (value ("kmapArpFold"), 1);
    press ({ 54.0f, y });   // no Warp switch on the ARP row; nothing else happens
    EXPECT_EQ (window->dragRow, -1);
    press ({ 54.0f, (float) window->rowCentre (0) });
    EXPECT_EQ (value ("kmapSubWarp"), 1);

    window->velocityMode = true;
    press ({ 22.0f, (float) window->rowCentre (1) });
    EXPECT_EQ (value ("kmapAFold"), 0);
    const auto vel = GuiTest::paintToImage (*window);
    window->velocityMode = false;
    const auto key = GuiTest::paintToImage (*window);
    // Sub's Warp box is on and drawn in the accent only in KEY view.
    EXPECT_NE (key.getPixelAt (54, window->rowCentre (0)), vel.getPixelAt (54, window->rowCentre (0)));
    // In VEL view the centre of the switch looks the same as the background 12 px below it.
    EXPECT_EQ (vel.getPixelAt (54, window->rowCentre (0)), vel.getPixelAt (54, window->rowCentre (0) + 12));
}

TEST_F (OscMapWindowTest, TabsAndResetAll)
{
    press (window->velTab.getCentre().toFloat());
    EXPECT_TRUE (window->velocityMode);
    press (window->keyTab.getCentre().toFloat());
    EXPECT_FALSE (window->velocityMode);

    // Moves the parameters off their defaults first, so that the reset has something to change.
    for (int row = 0; row < OscMapWindow::numRows; ++row)
    {
        setParameter (kmapId (row, "Lo"), 10);
        setParameter (kmapId (row, "Hi"), 20);
        setParameter (kmapId (row, "VLo"), 30);
        setParameter (kmapId (row, "VHi"), 40);
        setParameter (kmapId (row, "Fold"), 1);
        if (row < 5)
            setParameter (kmapId (row, "Warp"), 1);
    }
    // Created after the setup, so it records only the reset.
    GuiTest::ParameterRecorder recorder (*processor);
    press (window->resetArea.getCentre().toFloat());
    for (int row = 0; row < OscMapWindow::numRows; ++row)
        for (const auto& [suffix, expected] : { std::pair ("Lo", 0), { "Hi", 127 }, { "VLo", 1 }, { "VHi", 127 },
                                                { "Fold", 0 }, { "Warp", 0 } })
        {
            const auto id = kmapId (row, suffix);
            if (processor->apvts.getParameter (id) == nullptr)
            {
                // The ARP row has no Warp parameter, and no other id may be missing.
                EXPECT_EQ (id, "kmapArpWarp");
                continue;
            }
            EXPECT_EQ (value (id), expected) << id;
            EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureBegin, id), 1) << id;
            EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureEnd, id), 1) << id;
        }
    // Six rows of six parameters, less the ARP row's Warp: 36 - 1 = 35.
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureBegin), 35);
}

TEST_F (OscMapWindowTest, TypedRangesFollowTheView)
{
    window->applyTypedRange (3, "C-1-C3");
    EXPECT_EQ (value ("kmapCLo"), 12);
    EXPECT_EQ (value ("kmapCHi"), 60);
    // Text that does not parse and a row past the last one are both ignored, leaving the zone at
    // 12 to 60.
    window->applyTypedRange (3, "nonsense");
    window->applyTypedRange (6, "C3");
    EXPECT_EQ (value ("kmapCLo"), 12);

    window->velocityMode = true;
    // Note names are refused in VEL view, so only the "0" takes effect, raised to the lowest
    // velocity, 1.
    window->applyTypedRange (3, "C3");
    window->applyTypedRange (3, "0");
    EXPECT_EQ (value ("kmapCVLo"), 1);
    EXPECT_EQ (value ("kmapCVHi"), 1);
    EXPECT_EQ (value ("kmapCLo"), 12);
}

TEST_F (OscMapWindowTest, DoubleClickOpensAnEntryAndPressesRemoveIt)
{
    setParameter (kmapId (1, "Lo"), 48);
    setParameter (kmapId (1, "Hi"), 72);
    const auto p = barPoint (1, window->barBounds (1).getCentreX());
    window->mouseDoubleClick (GuiTest::mouse (*window, p, p, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_NE (window->valueEditor, nullptr);
    EXPECT_EQ (window->valueEditor->getText(), "C2 - C4");
    EXPECT_EQ (window->entryRow, 1);
    EXPECT_EQ (window->valueEditor->getWidth(), 110);

    // A bar of two cells, 142 to 155.25, is far narrower than the 110 px field, which centred on
    // it would stick out on the left.
    setParameter (kmapId (0, "Hi"), 1);
    const auto q = barPoint (0, 146.0f);
    window->mouseDoubleClick (GuiTest::mouse (*window, q, q, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_NE (window->valueEditor, nullptr);
    EXPECT_EQ (window->valueEditor->getX(), window->zoneArea.getX());   // kept inside the zone area
    press ({ 500.0f, 5.0f });
    EXPECT_EQ (window->valueEditor, nullptr);
}

TEST_F (OscMapWindowTest, LiveViewFollowsNotesAndVelocity)
{
    // The note comes from another thread. It updates lastVelocity at once, but heldNotes changes
    // only when the timer callback runs; join() makes sure the note has arrived before the checks.
    std::thread feeder ([this] { processor->getKeyboardState().noteOn (1, 64, 100.0f / 127.0f); });
    feeder.join();
    EXPECT_EQ (window->lastVelocity.load(), 100);
    EXPECT_FALSE (window->heldNotes[64]);

    window->timerCallback();
    EXPECT_TRUE (window->heldNotes[64]);
    EXPECT_EQ (window->shownVelocity, 100);

    // In KEY view a new velocity alone is not a change worth a repaint.
    processor->getKeyboardState().noteOn (2, 64, 20.0f / 127.0f);
    window->timerCallback();
    EXPECT_EQ (window->shownVelocity, 100);
    window->velocityMode = true;
    window->timerCallback();
    EXPECT_EQ (window->shownVelocity, 20);

    // Channel 0 stands for all channels, needed because the note is held on both 1 and 2.
    processor->getKeyboardState().allNotesOff (0);
    window->timerCallback();
    EXPECT_FALSE (window->heldNotes.any());
}

TEST_F (OscMapWindowTest, EscapeHidesTheWindow)
{
    window->open();
    EXPECT_TRUE (window->isVisible());
    // A key the window does not use returns false, so it can be passed on.
    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window->isVisible());
}

TEST (OscMapWindowRender, DraggedZoneAndFoldReachTheVoices)
{
    ProcessorRender::Rig rig;
    OscMapWindow window (rig.p);
    window.setBounds (0, 0, 1000, 380);
    const juce::Point<float> edge (window.barBounds (1).getX() + 1.0f, window.barBounds (1).getCentreY());
    // Ends 1 px inside cell 72, clear of the border with cell 71.
    GuiTest::drag (window, edge, { window.xOf (72) + 1.0f, edge.y });
    ASSERT_EQ (juce::roundToInt (getParameterValue (rig.p.apvts, "kmapALo")), 72);

    const auto rms = [] (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (auto v : x)
            sum += (double) v * v;
        return std::sqrt (sum / (double) x.size());
    };
    const auto play = [&rig] (int note)
    {
        auto out = rig.render (12000, ProcessorRender::noteOn (note));
        // Renders on after the note-off and discards the result, so the release does not run into
        // the next note.
        rig.render (24000, [note] { juce::MidiBuffer m; m.addEvent (juce::MidiMessage::noteOff (1, note), 0); return m; }());
        return out;
    };

    // Note 60 lies below the zone that now starts at 72, so it must stay silent.
    EXPECT_LT (rms (play (60)), 1.0e-4);
    const auto high = play (72);
    EXPECT_GT (rms (high), 1.0e-2);

    window.mouseDown (GuiTest::mouse (window, { 22.0f, (float) window.rowCentre (1) }, { 22.0f, (float) window.rowCentre (1) }));
    ASSERT_TRUE (window.switchOn (1, "Fold"));
    const auto folded = play (60);
    // Stops here on silence, which has no frequency to measure.
    ASSERT_GT (rms (folded), 1.0e-2);
    const auto f = SignalMeasures::zeroCrossingFrequency (folded, 2400, ProcessorRender::rate);
    // Folding lifts note 60 by an octave into the zone, to 72, which is 523.25 Hz. The second
    // check compares it with the directly played 72.
    EXPECT_NEAR (f, 523.25, 523.25 * 0.02);
    EXPECT_NEAR (f, SignalMeasures::zeroCrossingFrequency (high, 2400, ProcessorRender::rate), 523.25 * 0.01);
}

} // namespace oscMapWindowTest
