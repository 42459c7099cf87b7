/*
 * Tests the envelope graph editor: its geometry, the drawn curve against the engine's own
 * envelope, drags on points and curve handles, grid labels, the options menu and how much it
 * repaints. Tests write real parameter values, read the geometry that follows from them, and send
 * mouse events at the points it gives. Geometry depends on the times, so it must be read again
 * after a change. No clock runs: frames are stepped by hand with a fixed length.
 */
#include "plugin/settings/EngineSettings.h"
#include "ui/pages/mod/EnvEditor.h"

#include "ModTestSupport.h"
#include "engine/EngineMonitor.h"
#include "engine/mod/Envelope.h"
#include "engine/tables/TempoTables.h"

namespace envEditorTest
{

namespace
{
    // The editor refers to the processor and so is declared after it. The gesture counter is
    // destroyed first of the three, which is why the destructor has to take it off the processor
    // before that.
    struct Editor
    {
        Editor()
        {
            editor.setSize (428, 124); // graph 400 x 100 from (14, 12)
            // A fixed frame length makes time exact: frames (60) is one second however fast the
            // test runs.
            editor.frameDelta = 1.0 / 60.0;
            processor.addListener (&gestures);
        }
        ~Editor() { processor.removeListener (&gestures); }

        // Writes the second envelope's times. Tests that use it select index 1, as the editor
        // counts envelopes from 0.
        void times (float a, float h, float d, float r)
        {
            setRealValue (processor, "env2A", a);
            setRealValue (processor, "env2H", h);
            setRealValue (processor, "env2D", d);
            setRealValue (processor, "env2R", r);
        }
        void frames (int n) { for (int i = 0; i < n; ++i) editor.timerCallback(); }

        TavrinAudioProcessor processor;
        EnvEditor editor { processor };
        ModGestureCounter gestures;
    };
}

TEST (EnvEditor, ZeroTimesPutEveryPointAtTheLeftEdge)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.times (0, 0, 0, 0);
    const auto g = f.editor.geometry();
    // With no length to show, the graph still spans 0.05 s, which keeps the scale finite: 8000 px
    // per second.
    EXPECT_FLOAT_EQ (g.pixelsPerSecond, 400.0f / 0.05f);
    for (auto x : { g.xA, g.xH, g.xD, g.xR })
        EXPECT_FLOAT_EQ (x, 14.0f);
}

TEST (EnvEditor, TheDrawnShapeIsTheLevelTheEnvelopeSteps)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.times (1.0f, 0.5f, 1.0f, 1.0f);
    const float sustain = 0.4f, ac = 0.6f, dc = -0.5f, rc = 0.3f;
    setRealValue (f.processor, "env2S", sustain);
    setRealValue (f.processor, "env2AC", ac);
    setRealValue (f.processor, "env2DC", dc);
    setRealValue (f.processor, "env2RC", rc);
    const auto g = f.editor.geometry();

    // The engine's level t seconds into a stage run from its start.
    const auto stepped = [&] (EnvelopeState s, double t)
    {
        stepEnvelope (s, t, 1.0f, 0.5f, 1.0f, sustain, 1.0f, ac, dc, rc);
        return stepEnvelope (s, 1.0e-9, 1.0f, 0.5f, 1.0f, sustain, 1.0f, ac, dc, rc);
    };
    EnvelopeState note;
    note.attackFrom (0.0f);
    EnvelopeState released;
    released.stage = envSustain;
    released.level = sustain;
    released.release();

    // Attack lasts to 1.0 s, hold to 1.5 and decay to 2.5, so these times fall in all three
    // stages.
    for (const double t : { 0.1, 0.35, 0.8, 1.2, 1.7, 2.1, 2.45 })
        EXPECT_NEAR (f.editor.levelAt (g, g.x0 + g.pixelsPerSecond * (float) t), stepped (note, t), 1.0e-4f) << t << " s";
    // The drawn release starts at xS, so its times are measured from there and not from the
    // graph's left edge.
    for (const double t : { 0.1, 0.5, 0.9 })
        EXPECT_NEAR (f.editor.levelAt (g, g.xS + g.pixelsPerSecond * (float) t), stepped (released, t), 1.0e-4f)
            << t << " s into the release";
}

TEST (EnvEditor, DecayEndDragSetsDecayAndSustainInOneGesture)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.times (1.0f, 0.0f, 1.0f, 2.0f); // 100 px per second
    setRealValue (f.processor, "env2S", 0.5f);
    const auto g = f.editor.geometry();
    // Attack and decay take 2 s of the 4 s shown, so decay ends 200 px right of the graph's edge
    // at 14.
    ASSERT_FLOAT_EQ (g.xD, 214.0f);
    const juce::Point<float> from (g.xD, g.ySustain);

    // 50 px to the right adds 0.5 s of decay, and 25 px up on a graph 100 px high adds 0.25 of
    // sustain.
    panelDrag (f.editor, from, { from.translated (50.0f, -25.0f) });
    EXPECT_NEAR (realValue (f.processor, "env2D"), 1.5f, 0.01f);
    EXPECT_NEAR (realValue (f.processor, "env2S"), 0.75f, 0.01f);
    for (auto id : { "env2D", "env2S" })
    {
        EXPECT_EQ (f.gestures.begins[parameterIndex (f.processor, id)], 1) << id;
        EXPECT_EQ (f.gestures.ends[parameterIndex (f.processor, id)], 1) << id;
    }

    // The first drag moved the point, so its place is read anew. The target at y = 400 is far
    // below the graph, and sustain has to stop at 0.
    const auto g2 = f.editor.geometry();
    panelDrag (f.editor, { g2.xD, g2.ySustain }, { { g2.xD, 400.0f } });
    EXPECT_EQ (realValue (f.processor, "env2S"), 0.0f);
}

TEST (EnvEditor, ACurveHandleBendsUpwardWhenDraggedUp)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.times (1.0f, 0.0f, 1.0f, 2.0f);
    const auto g = f.editor.geometry();
    const auto handle = f.editor.curveHandle (g, 1);
    // Makes sure the press will land on the decay's curve handle, so a failure below is about the
    // drag itself.
    ASSERT_EQ (f.editor.hitCurve (handle), 1);
    panelDrag (f.editor, handle, { handle.translated (0.0f, -25.0f) });
    EXPECT_NEAR (realValue (f.processor, "env2DC"), 0.5f, 0.01f);
}

TEST (EnvEditor, NarrowEditorIgnoresPointDrags)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.times (0.5f, 0.0f, 0.5f, 0.5f);
    // The side margins take 14 px each, so a width of 28 leaves a graph 0 px wide, where pixels
    // cannot be turned into seconds. The drag must write nothing and open no gesture.
    f.editor.setSize (28, 124);
    panelDrag (f.editor, { 14.0f, 12.0f }, { { 40.0f, 12.0f } });
    EXPECT_FLOAT_EQ (realValue (f.processor, "env2A"), 0.5f);
    EXPECT_TRUE (f.gestures.begins.empty());
}

TEST (EnvEditor, NoteLengthModeWritesTheNearestIndex)
{
    Editor f;
    f.editor.setEnvIndex (1);
    setRealValue (f.processor, "env2Bpm", 1.0f);
    EXPECT_EQ (f.editor.paramFor ("A"), "env2AB");
    f.editor.setTimeValue ("A", 0.5f); // one beat at 120 BPM
    // In this mode the parameter holds an index into the table of note names, not a time. Reading
    // the time back gives the length of that note at the current tempo.
    EXPECT_EQ (noteDivisionNamesWithZero()[(int) realValue (f.processor, "env2AB")], "1/4");
    EXPECT_NEAR (f.editor.timeValue ("A"), 0.5f, 1.0e-5f);
}

TEST (EnvEditor, BeatsGridStepsAndLabels)
{
    Editor f;
    f.processor.apvts.state.setProperty ("uiEnvGrid", 1, nullptr);
    EXPECT_DOUBLE_EQ (f.editor.gridStep (64.0f), 0.5);
    // At 120 BPM a beat is 0.5 s. Labels below one beat are fractions of a beat, not note lengths:
    // 0.125 s is "1/4".
    EXPECT_EQ (f.editor.formatTime (0.5), "1 beat");
    EXPECT_EQ (f.editor.formatTime (1.5), "3 beats");
    EXPECT_EQ (f.editor.formatTime (2.5), "5 beats");
    EXPECT_EQ (f.editor.formatTime (0.125), "1/4");
    EXPECT_EQ (f.editor.formatTime (0.375), "3/4");

    f.processor.apvts.state.setProperty ("uiEnvGrid", 0, nullptr);
    EXPECT_DOUBLE_EQ (f.editor.gridStep (64.0f), 0.5);
    EXPECT_EQ (f.editor.formatTime (0.2), "200 ms");
    EXPECT_EQ (f.editor.formatTime (2.5), "2.5 s");
}

TEST (EnvEditor, MenuTicksAndHandler)
{
    Editor f;
    f.editor.setEnvIndex (2);
    // Ids 1 and 2 choose the seconds or beats grid, 3 switches option 0 on and off, and 4 and 5
    // clear or set option 1. The envelope options go to the selected envelope, here index 2,
    // stored under "env3Opts".
    f.editor.handleMenu (2);
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("uiEnvGrid"), 1);
    f.editor.handleMenu (3);
    f.editor.handleMenu (5);
    EXPECT_TRUE (f.processor.getEngineSettings().hasEnvelopeOption (2, 0));
    EXPECT_TRUE (f.processor.getEngineSettings().hasEnvelopeOption (2, 1));
    EXPECT_TRUE (f.processor.apvts.state.hasProperty ("env3Opts"));
    EXPECT_EQ (f.editor.badgeText(), "LEGATO INV  STEAL: CURRENT");

    int ticked = 0, items = 0;
    const auto menu = f.editor.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID >= 1 && item.itemID <= 5)
        {
            ++items;
            // Each ticked id sets its own bit, so one comparison shows that exactly 2, 3 and 5 are
            // ticked, and therefore that 1 and 4 are not.
            ticked += item.isTicked ? (1 << item.itemID) : 0;
        }
    }
    EXPECT_EQ (items, 5);
    EXPECT_EQ (ticked, (1 << 2) | (1 << 3) | (1 << 5));

    f.editor.handleMenu (4);
    f.editor.handleMenu (3);
    // 0 is what JUCE reports for a menu closed without a choice, so it must change nothing.
    f.editor.handleMenu (0);
    EXPECT_EQ (f.editor.badgeText(), "");
    f.editor.handleMenu (1);
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("uiEnvGrid"), 0);
}

TEST (EnvEditor, RepaintsFullyOnlyOnChange)
{
    Editor f;
    // Lets the repaints that follow construction pass before the count is taken.
    f.frames (20);
    const auto full = f.editor.fullRepaintCount;
    f.frames (60); // 1 s, nothing changed, no voice
    EXPECT_EQ (f.editor.fullRepaintCount, full);
    EXPECT_TRUE (f.editor.lastStrips.isEmpty());

    // The grid key carries no parameter: it is seen within a quarter second.
    f.processor.apvts.state.setProperty ("uiEnvGrid", 1, nullptr);
    // A quarter second is 15 frames of 1/60 s; one more leaves room for rounding.
    f.frames (16);
    EXPECT_EQ (f.editor.fullRepaintCount, full + 1);

    setRealValue (f.processor, "env1D", 2.0f);
    f.frames (1);
    EXPECT_EQ (f.editor.fullRepaintCount, full + 2);

    // A scripted voice in the decay: the playhead moves by two 25 px strips.
    auto& monitor = f.processor.getEngineMonitor();
    // The monitor's fields are written directly in place of a sounding voice. The next frame
    // brings the playhead in, and only the move after it is measured.
    monitor.modulationActive = true;
    monitor.envStage[0] = 3;
    monitor.envTime[0] = 0.1f;
    f.frames (1);
    const auto before = f.editor.fullRepaintCount;
    monitor.envTime[0] = 0.3f;
    f.frames (1);
    EXPECT_EQ (f.editor.fullRepaintCount, before);
    ASSERT_EQ (f.editor.lastStrips.size(), 2);
    EXPECT_EQ (f.editor.lastStrips[0].getWidth(), 25);
    // A strip reaches 12 px to each side of the playhead's whole pixel, 25 in all. One strip
    // clears the old place and one draws the new.
    EXPECT_EQ (f.editor.lastStrips[1].getX(), (int) std::floor (f.editor.playheadX) - 12);
    EXPECT_TRUE (f.editor.playheadShown);
    monitor.modulationActive = false;
}

TEST (EnvEditor, PaintsEnvelopeTwoInSecondsAndBeats)
{
    Editor f;
    f.editor.setEnvIndex (1);
    f.editor.setSize (700, 140);
    // With an option set, the badge has text to paint as well.
    f.processor.getEngineSettings().setEnvelopeOption (1, 0, true);
    for (int grid = 0; grid < 2; ++grid)
    {
        f.processor.apvts.state.setProperty ("uiEnvGrid", grid, nullptr);
        for (int t = 0; t < numThemes; ++t)
        {
            const ScopedTheme theme (t);
            EXPECT_TRUE (hasContent (paintAndSave (f.editor, "enveditor-" + juce::String (grid == 1 ? "beats" : "time") + "-t" + juce::String (t))));
        }
    }
}


TEST (EnvEditorGridLabels, ALabelStartsClearOfATimePointOverIt)
{
    // By default a label starts 2 px right of the line's whole pixel, so 100 and 100.6 both give
    // 102. If a point overlaps the label in both directions, the label moves to 9 px right of the
    // point's centre. At 102 it reaches 132, which a point at 120 crosses, but one at 140 starts
    // at 132.5 and leaves it alone.
    struct Case
    {
        float lineX;
        juce::Point<float> point;
        float expected;
    };
    // A label 30 px wide in the band 13 .. 24; points of radius up to 7.5 with their rim.
    const Case cases[] = {
        { 100.0f, { 100.0f, 12.0f }, 109.0f },  // the hold point on the line: just right of it
        { 100.0f, { 120.0f, 12.0f }, 129.0f },  // a point inside the label's text
        { 100.0f, { 140.0f, 12.0f }, 102.0f },  // a point beyond the text: no move
        { 100.0f, { 100.0f, 60.0f }, 102.0f },  // a point below the band: no move
        { 100.6f, { 30.0f, 12.0f }, 102.0f },   // left of the line: 2 px right of the line
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (EnvEditor::gridLabelX (c.lineX, 30.0f, 13.0f, 11.0f, { c.point }), c.expected)
            << c.lineX << " / " << c.point.x << ", " << c.point.y;

    // Two points in a row: the label clears both.
    EXPECT_FLOAT_EQ (EnvEditor::gridLabelX (100.0f, 30.0f, 13.0f, 11.0f, { { 100.0f, 12.0f }, { 125.0f, 12.0f } }), 134.0f);
}

} // namespace envEditorTest
