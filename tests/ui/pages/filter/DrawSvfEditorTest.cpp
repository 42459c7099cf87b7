/*
 * Drives the band editor through synthetic mouse, wheel, key and button events and checks the
 * result in three places: the editor's nodes, the text stored in the processor state and, at the
 * end, the rendered sound. The 32 nodes are four snapshots of eight bands, and band (i) reaches
 * into the current snapshot. Writing to a node directly changes only the editor; a user action or
 * saveState publishes it. Button clicks arrive through the message loop, so the loop has to run
 * before their effect is checked.
 */
#include "ui/pages/filter/DrawSvfEditor.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/ProcessorRender.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/filter/FilterResponseCurves.h"
#include "ui/pages/filter/FilterPanel.h"

#include <cmath>

namespace drawSvfEditorTest
{

namespace
{
    /** A 720 x 380 editor: plot (10, 34, 700, 304); y (dB) = 48 + 276 x (24 - dB) / 54. */
    struct Fixture
    {
        // Example of the scale above: 0 dB lies at 48 + 276 x 24 / 54 = 170.7, and 18 dB at 78.7.
        Fixture() { editor.setSize (720, 380); }

        DrawSvfEditor& e() { return editor; }
        // Reads the saved text for filter index 0; it stays empty until the editor has saved once.
        juce::String stored() { return processor.apvts.state.getProperty ("drawSvf1").toString(); }

        // Must come before the editor, which is built on it and has to be destroyed first.
        TavrinAudioProcessor processor;
        DrawSvfEditor editor { processor, 0, FilterPanel::filterColour[0] };
    };

    // Gives the level of one frequency in the tail of x, past the attack. x needs at least 16384
    // samples, because start is an unsigned difference.
    double toneDb (const std::vector<float>& x, double hz)
    {
        // Goertzel over the last 16384 samples, Hann-windowed.
        const size_t n = 16384, start = x.size() - n;
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i)
        {
            // The window fades both ends to zero, so neighbouring partials leak less into the
            // measured one.
            const auto w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) (n - 1));
            const auto phase = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / ProcessorRender::rate;
            re += x[start + i] * w * std::cos (phase);
            im += x[start + i] * w * std::sin (phase);
        }
        // The sum is not scaled by n or by the window, so only the difference between two results
        // means anything. The small offset keeps silence finite, at -240 dB.
        return 20.0 * std::log10 (std::sqrt (re * re + im * im) + 1e-12);
    }
}

TEST (DrawSvfEditor, LayoutTitleAndDefaultHint)
{
    Fixture f;
    EXPECT_EQ (f.e().plotArea, juce::Rectangle<int> (10, 34, 700, 304));
    EXPECT_EQ (f.e().currentSnapshot, 0);
    EXPECT_TRUE (f.e().snapshotButtons[0].getToggleState());
    EXPECT_EQ (f.e().hintText(), "drag: freq / gain   wheel: width   right-click: shape");
    EXPECT_EQ (DrawSvfEditor (f.processor, 1, FilterPanel::filterColour[1]).titleText(), "EDIT NF  -  FILTER 2  (Draw SVF)");
}

TEST (DrawSvfEditor, RepaintsWithoutEditsMeasureNothing)
{
    Fixture f;
    juce::Image image (juce::Image::ARGB, 720, 380, true);
    {
        juce::Graphics g (image);
        f.e().paintEntireComponent (g, false);
    }
    // The first paint may measure the curves it needs; the count taken here must not move in the
    // three repaints that follow.
    const auto measured = filterCurveMeasurementCount();
    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics g (image);
        f.e().paintEntireComponent (g, false);
    }
    EXPECT_EQ (filterCurveMeasurementCount(), measured);
}

TEST (DrawSvfEditor, DragsClampGainAndPassBandsMoveOnlyTheirWidth)
{
    Fixture f;
    auto& e = f.e();
    const auto c = e.handleCentre (2);
    // By the fixture's scale y = 0 would be about 33 dB and y = 500 about -64 dB, so both drags
    // run past the limits and must stop at 18 and -18.
    panelDrag (e, c, { { c.x, 0.0f } });
    EXPECT_FLOAT_EQ (e.band (2).gainDb, 18.0f);
    panelDrag (e, e.handleCentre (2), { { c.x, 500.0f } });
    EXPECT_FLOAT_EQ (e.band (2).gainDb, -18.0f);

    // A Low Pass band sits on the 0 dB line whatever its gain; vertical drags set the width.
    e.band (5).shape = DrawSvfNode::lowPass;
    // A gain other than zero makes the check meaningful: a handle that followed it would sit at y
    // = 109.3, not at 170.7.
    e.band (5).gainDb = 12.0f;
    const auto lp = e.handleCentre (5);
    EXPECT_FLOAT_EQ (lp.y, e.yOf (0.0f));
    // 76 px is a quarter of the 304 px plot height. The gain of 12 must survive the drag while the
    // width changes.
    panelDrag (e, lp, { { lp.x, lp.y - 76.0f } });
    EXPECT_FLOAT_EQ (e.band (5).gainDb, 12.0f);
    EXPECT_NEAR (e.band (5).width, 0.75f, 1e-4f);
    EXPECT_EQ (f.stored(), drawSvfToString (e.nodes));
}

TEST (DrawSvfEditor, WheelHintAndOverlappingHandles)
{
    Fixture f;
    auto& e = f.e();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // The press makes band 3 active. The wheel event then comes at (5, 5), outside the plot, and
    // must still act on that band.
    e.mouseDown (panelMouse (e, e.handleCentre (3)));
    e.mouseWheelMove (panelMouse (e, { 5, 5 }), wheel);
    EXPECT_NEAR (e.band (3).width, 0.6f, 1e-5f);
    // The hint shows the complement of the stored width: 0.6 reads as 40%.
    EXPECT_TRUE (e.hintText().endsWith ("WIDTH: 40%")) << e.hintText();

    // Position is logarithmic, 20 Hz x 1000^position: 0.5 gives 632 Hz and 0.75 gives 3557 Hz,
    // which the hint writes in kHz.
    e.band (3).position = 0.5f;
    EXPECT_TRUE (e.hintText().contains ("   632 Hz   GAIN: 0.0 dB")) << e.hintText();
    e.band (3).position = 0.75f;
    EXPECT_TRUE (e.hintText().contains ("3.56 kHz")) << e.hintText();
    EXPECT_TRUE (e.hintText().startsWith ("BAND 4   PEAK   ")) << e.hintText();

    // With two handles on the same spot the lower index wins, whichever band's centre is asked
    // for.
    e.band (6).position = e.band (1).position;
    EXPECT_EQ (e.hitTest (e.handleCentre (1)), 1);
    EXPECT_EQ (e.hitTest (e.handleCentre (6)), 1);
    EXPECT_EQ (e.hitTest ({ 2, 2 }), -1);

    // An empty press clears the active band; Escape hides.
    e.mouseDown (panelMouse (e, { 15, 300 }));
    EXPECT_EQ (e.activeBand, -1);
    e.setVisible (true);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (e.isVisible());
    // A key the editor does not use returns false, so it can travel on to other components.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('a')));
}

TEST (DrawSvfEditor, SnapshotsFlatCopyAndPublication)
{
    Fixture f;
    auto& e = f.e();
    // The gains run from -8 to 8 and start again at i = 17. Snapshot 2, nodes 16 to 23, holds no
    // zero, so each of its bands must visibly change when flattened.
    for (int i = 0; i < 32; ++i)
        e.nodes[(size_t) i].gainDb = (float) (i % 17) - 8.0f;
    const auto before = e.nodes;

    const auto patchBefore = f.processor.patchState().changeVersion();
    e.snapshotButtons[2].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (e.currentSnapshot, 2);
    e.flatButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_NE (f.processor.patchState().changeVersion(), patchBefore);

    // i / 8 is the snapshot and i % 8 the band, so only nodes 16 to 23 may have been flattened.
    for (int i = 0; i < 32; ++i)
    {
        if (i / 8 == 2)
            EXPECT_EQ (e.nodes[(size_t) i].gainDb, 0.0f) << i;
        else
            EXPECT_EQ (e.nodes[(size_t) i].gainDb, before[(size_t) i].gainDb) << i;
    }
    EXPECT_EQ (f.stored(), drawSvfToString (e.nodes));

    e.snapshotButtons[1].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    e.copyToAllButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Every snapshot now repeats snapshot 1: node 20 takes the old gain of node 12, which is 4.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (e.nodes[(size_t) i].gainDb, before[(size_t) (8 + i % 8)].gainDb) << i;

    // A second editor's edit and a restore both reach the open editor at its next frame.
    DrawSvfEditor second (f.processor, 0, FilterPanel::filterColour[0]);
    second.setSize (720, 380);
    second.band (7).gainDb = 9.0f;
    // Publishes the edit to the shared processor; the first editor takes it over in its timer
    // callback, called by hand here.
    second.saveState();
    e.timerCallback();
    EXPECT_EQ (e.nodes[7].gainDb, 9.0f);

    juce::MemoryBlock chunk;
    // A fresh processor supplies a state without the raised band, so restoring it must bring node
    // 7 back to 0 dB.
    TavrinAudioProcessor other;
    other.getStateInformation (chunk);
    f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    e.timerCallback();
    EXPECT_EQ (e.nodes[7].gainDb, 0.0f);
}

TEST (DrawSvfEditor, BandMenuAndItsHandler)
{
    Fixture f;
    auto& e = f.e();
    e.band (4).shape = DrawSvfNode::highShelf;
    juce::StringArray texts;
    std::vector<bool> ticks;
    const auto menu = e.buildBandMenu (4);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
        ticks.push_back (it.getItem().isTicked);
    }
    // The separator counts as an entry here, so ticks has ten elements, and index 2 is High Shelf.
    EXPECT_EQ (texts.joinIntoString ("|"), "Peak|Low Shelf|High Shelf|Low Pass|High Pass|Band Pass|Notch|-|Switch off|Back to 0 dB");
    ASSERT_EQ (ticks.size(), 10u);
    EXPECT_TRUE (ticks[2]);
    EXPECT_FALSE (ticks[0]);

    e.band (4).gainDb = 5.0f;
    // Result 0 means the menu was closed without a choice. Nothing may be saved, not even the gain
    // written directly above.
    e.handleBandMenuResult (0, 4);
    EXPECT_EQ (f.stored(), juce::String());
    // Results 1 to 7 pick a shape in menu order, 100 switches the band on or off, and 101 resets
    // its gain.
    e.handleBandMenuResult (7, 4);
    EXPECT_EQ (e.band (4).shape, DrawSvfNode::notch);
    e.handleBandMenuResult (100, 4);
    EXPECT_FALSE (e.band (4).on);
    EXPECT_TRUE (e.hintText().isNotEmpty());
    juce::StringArray again;
    const auto menuAgain = e.buildBandMenu (4);
    for (juce::PopupMenu::MenuItemIterator it (menuAgain); it.next();)
        again.add (it.getItem().text);
    EXPECT_TRUE (again.contains ("Switch on"));
    e.handleBandMenuResult (101, 4);
    EXPECT_EQ (e.band (4).gainDb, 0.0f);
    EXPECT_EQ (f.stored(), drawSvfToString (e.nodes));
}

TEST (DrawSvfEditor, FlatPlotIgnoresDrags)
{
    Fixture f;
    auto& e = f.e();
    // The dB scale keeps 14 px free at the top and bottom of the plot (34 to 48 in the fixture). A
    // plot 28 px high leaves no height to convert a drag into dB, so the drag must change and save
    // nothing.
    e.setSize (720, 12 + 28 + 30 + 6 + 28);   // plot 28 px high
    ASSERT_EQ (e.plotArea.getHeight(), 28);
    const auto before = drawSvfToString (e.nodes);
    const auto c = e.handleCentre (0);
    panelDrag (e, c, { { c.x + 30, c.y - 20 } });
    EXPECT_EQ (drawSvfToString (e.nodes), before);
    EXPECT_EQ (f.stored(), juce::String());
}

// Follows one edit all the way: panel button, drag, louder sound, saved state, and a new editor on
// a restored processor.
TEST (DrawSvfEditor, EndToEndARaisedBandIsHeardAndRestored)
{
    ProcessorRender::Rig rig;
    rig.set ("f1On", 1.0f);
    rig.set ("f1Type", 115.0f);
    rig.set ("f1Cutoff", 1000.0f);
    rig.set ("f1Res", 0.0f);

    // Both renders must start alike, so each resets first and afterwards plays a block run with
    // all notes off. Only the part with the held note is returned.
    const auto render = [&rig]
    {
        rig.p.reset();
        auto out = rig.render (ProcessorRender::blockSize * 40, ProcessorRender::noteOn (57));
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        rig.render (ProcessorRender::blockSize * 40, off);
        return out;
    };
    const auto flat = render();

    FilterPanel panel (rig.p);
    juce::Component top;
    top.setSize (900, 600);
    panel.setSize (300, 360);
    // The editor opens over the panel's top-level component, so the panel needs a parent large
    // enough to hold it.
    top.addAndMakeVisible (panel);
    panel.controls[0].editButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_NE (panel.drawEditor, nullptr);
    auto& editor = *panel.drawEditor;

    // Band 5 onto the fourth harmonic of note 57 (880 Hz), raised to the top.
    const auto position = std::log (880.0f / 20.0f) / std::log (1000.0f);
    const auto from = editor.handleCentre (4);
    panelDrag (editor, from, { { editor.xOf (position), (float) editor.plotArea.getY() } });
    EXPECT_FLOAT_EQ (editor.band (4).gainDb, 18.0f);
    TavrinLookAndFeel lf;
    editor.setLookAndFeel (&lf);
    for (const auto& image : snapshotThemes (editor, "drawsvf"))
        EXPECT_TRUE (hasContent (image));
    // lf is destroyed before the panel that owns the editor, so the editor must let go of it here.
    editor.setLookAndFeel (nullptr);

    const auto raised = render();
    // The band is raised by 18 dB; asking for at least 12 leaves room for a smaller rise in the
    // played sound.
    EXPECT_GE (toneDb (raised, 880.0) - toneDb (flat, 880.0), 12.0);

    juce::MemoryBlock chunk;
    rig.p.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.apvts.state.getProperty ("drawSvf1").toString(), rig.p.apvts.state.getProperty ("drawSvf1").toString());
    DrawSvfEditor fresh (restored, 0, FilterPanel::filterColour[0]);
    EXPECT_FLOAT_EQ (fresh.band (4).gainDb, 18.0f);
    top.removeChildComponent (&panel);
}

} // namespace drawSvfEditorTest
