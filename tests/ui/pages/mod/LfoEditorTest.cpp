/*
 * Drives the LFO shape editor with simulated mouse events and frame callbacks and checks what
 * reaches the processor's shape store. A typical test builds a rig, loads a shape, presses and
 * drags at plot coordinates, then compares the stored shape as text or samples it. The store's
 * version number links the two sides: an edit raises it, and a version the editor has not seen
 * makes its next frame callback reload, unless a point drag is under way. Later tests cover
 * restores in mid-drag, plots without area, gap modes, curve handles and the playhead.
 */
#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "plugin/mod/LfoShapeState.h"

#include <cmath>
#include <functional>

namespace lfoEditorTest
{

using Mods = juce::ModifierKeys;

TEST (LfoEditor, MouseEditingGivesTheExpectedStoredShape)
{
    const auto hill = lfoShape ({ { 0, 0.5f }, { 0.5f, 1 }, { 1, 0.5f } });
    // Two inner points next to each other, so that neighbour limits and group drags can be tried;
    // hill has just one.
    const auto four = lfoShape ({ { 0, 0 }, { 0.25f, 1 }, { 0.5f, 0.5f }, { 1, 0 } });
    struct Case
    {
        const char* name;
        std::vector<Mod::ShapePoint> start;
        std::function<void (LfoEditorRig&)> gesture;
        std::vector<Mod::ShapePoint> expected;
    };
    const Case cases[] = {
        { "Alt snaps x 0.3125 and y 0.5625 (halves of the 8 x 8 grid) away from zero", hill,
          [] (LfoEditorRig& f)
          {
              f.press (f.at (0.5f, 1), leftWith (Mods::altModifier));
              // The plot is 400 x 100 px with its left edge at 14 and its bottom at 112, so this
              // pixel is x (139 - 14) / 400 = 0.3125 and y (112 - 55.75) / 100 = 0.5625. In grid
              // steps that is 2.5 and 4.5, which round up to 3 and 5, giving 0.375 and 0.625.
              f.drag ({ 139.0f, 55.75f }, leftWith (Mods::altModifier));
          },
          lfoShape ({ { 0, 0.5f }, { 0.375f, 0.625f }, { 1, 0.5f } }) },
        { "the first point moves only in y", hill,
          [] (LfoEditorRig& f) { f.press (f.at (0, 0.5f)); f.drag (f.at (0.4f, 0.8f)); },
          lfoShape ({ { 0, 0.8f }, { 0.5f, 1 }, { 1, 0.5f } }) },
        { "the last point moves only in y", hill,
          [] (LfoEditorRig& f) { f.press (f.at (1, 0.5f)); f.drag (f.at (0.2f, 0.1f)); },
          lfoShape ({ { 0, 0.5f }, { 0.5f, 1 }, { 1, 0.1f } }) },
        { "an inner point stops at its right neighbour", four,
          [] (LfoEditorRig& f) { f.press (f.at (0.25f, 1)); f.drag (f.at (0.9f, 0.7f)); },
          lfoShape ({ { 0, 0 }, { 0.5f, 0.7f }, { 0.5f, 0.5f }, { 1, 0 } }) },
        { "an inner point stops at its left neighbour", four,
          [] (LfoEditorRig& f) { f.press (f.at (0.5f, 0.5f)); f.drag (f.at (0.1f, 0.5f)); },
          lfoShape ({ { 0, 0 }, { 0.25f, 1 }, { 0.25f, 0.5f }, { 1, 0 } }) },
        { "a group drag clamps each y alone", four,
          [] (LfoEditorRig& f)
          {
              f.press (f.at (0.25f, 1), leftWith (Mods::ctrlModifier));
              f.release (f.at (0.25f, 1), leftWith (Mods::ctrlModifier));
              f.press (f.at (0.5f, 0.5f), leftWith (Mods::ctrlModifier));
              f.release (f.at (0.5f, 0.5f), leftWith (Mods::ctrlModifier));
              // A plain press on a point that is already selected keeps the group. The drag adds
              // 0.3 to both points: 0.5 becomes 0.8, while the point at 1 would reach 1.3 and
              // stays at 1.
              f.press (f.at (0.5f, 0.5f));
              f.drag (f.at (0.5f, 0.8f));
          },
          lfoShape ({ { 0, 0 }, { 0.25f, 1 }, { 0.5f, 0.8f }, { 1, 0 } }) },
        { "a Ctrl press on a selected point deselects it yet drags it, the rest following", four,
          [] (LfoEditorRig& f)
          {
              f.press (f.at (0.25f, 1), leftWith (Mods::ctrlModifier));
              f.release (f.at (0.25f, 1), leftWith (Mods::ctrlModifier));
              f.press (f.at (0.5f, 0.5f), leftWith (Mods::ctrlModifier));
              f.release (f.at (0.5f, 0.5f), leftWith (Mods::ctrlModifier));
              // This press toggles point 2 out of the selection, yet point 2 still leads the drag:
              // it moves by -0.2, and the selected point 1 follows from 1 to 0.8.
              f.press (f.at (0.5f, 0.5f), leftWith (Mods::ctrlModifier));
              EXPECT_EQ (f.editor.selection, std::vector<int> { 1 });
              f.drag (f.at (0.5f, 0.3f), leftWith (Mods::ctrlModifier));
          },
          lfoShape ({ { 0, 0 }, { 0.25f, 0.8f }, { 0.5f, 0.3f }, { 1, 0 } }) },
        { "a rubber band selects the points inside it for a group drag", four,
          [] (LfoEditorRig& f)
          {
              // The band has to start away from the points, or the press would grab one. This
              // start is 20 px left of point 1 and slightly above the plot's top, so the point at
              // y = 1 lies inside the band.
              f.press (f.at (0.2f, 0.99f).translated (0, -5));
              f.drag (f.at (0.6f, 0.4f));
              f.release (f.at (0.6f, 0.4f));
              EXPECT_EQ (f.editor.selection, (std::vector<int> { 1, 2 }));
              // Pressing one selected point moves both by the same -0.1.
              f.press (f.at (0.5f, 0.5f));
              f.drag (f.at (0.5f, 0.4f));
          },
          lfoShape ({ { 0, 0 }, { 0.25f, 0.9f }, { 0.5f, 0.4f }, { 1, 0 } }) },
        { "dragging a rising segment's diamond up bends its middle up", hill,
          [] (LfoEditorRig& f)
          {
              // Read before the press, because the handle moves with the curve. The segment is 50
              // px high and the handle rises 25 px, which is stored as a curve of -0.5: negative
              // values bulge a rising segment upwards.
              const auto handle = f.editor.curveHandlePosition (0);
              f.press (handle);
              f.drag (handle.translated (0, -25.0f));
          },
          lfoShape ({ { 0, 0.5f, -0.5f }, { 0.5f, 1 }, { 1, 0.5f } }) },
        { "a double-click on an end point only commits", hill,
          [] (LfoEditorRig& f) { f.doubleClick (f.at (0, 0.5f)); f.doubleClick (f.at (1, 0.5f)); },
          hill },
        { "a double-click on an inner point removes it", hill,
          [] (LfoEditorRig& f) { f.doubleClick (f.at (0.5f, 1)); },
          lfoShape ({ { 0, 0.5f }, { 1, 0.5f } }) },
        { "a double-click on empty space adds a point there, Alt snapping it", hill,
          [] (LfoEditorRig& f) { f.doubleClick (f.at (0.74f, 0.1f), leftWith (Mods::altModifier)); },
          lfoShape ({ { 0, 0.5f }, { 0.5f, 1 }, { 0.75f, 0.125f }, { 1, 0.5f } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig per case keeps the tool, selection and any unfinished drag of one gesture
        // out of the next.
        LfoEditorRig f;
        f.load (c.start);
        // Read after the load, so that the load cannot account for the rise checked below.
        const auto before = f.processor.lfoShapes().version();
        c.gesture (f);
        // Several gestures end on a drag without a release, so the store must hold the result
        // while the button is still down.
        EXPECT_EQ (f.stored(), Mod::shapeToString (c.expected));
        EXPECT_GT (f.processor.lfoShapes().version(), before) << "every edit commits";
    }
}

TEST (LfoEditor, PaintStrokesFillSkippedColumnsAndNeverSnap)
{
    // Flat tool on an 8-column grid: column k spans x k/8 .. (k + 1)/8.
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 1, 0 } }));
    f.editor.setTool (1);
    const auto column = [] (int k, float v) { return LfoEditorRig::at ((float) k / 8.0f + 1.0f / 16.0f, v); };
    // Alt is held to show that painting ignores the snap: on the grid of eighths 0.2 would become
    // 0.25.
    f.press (column (2, 0.2f), leftWith (Mods::altModifier));
    f.drag (column (6, 0.6f), leftWith (Mods::altModifier));
    f.release (column (6, 0.6f));

    const auto& stored = f.processor.lfoShapes().shape (0);
    // The mouse touches just columns 2 and 6. Columns 3 to 5 take values on the line between them,
    // such as 0.4 for column 4. Sampling in mid-column stays clear of the jumps at the column
    // edges.
    for (int k = 2; k <= 6; ++k)
        EXPECT_NEAR (Mod::evaluateShape (stored, (float) k / 8.0f + 1.0f / 16.0f), 0.1f * (float) k, 1.0e-4f) << "column " << k;
    // These two positions lie in columns 0 and 7, outside the stroke, and keep the old level.
    EXPECT_NEAR (Mod::evaluateShape (stored, 0.1f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (Mod::evaluateShape (stored, 0.95f), 0.0f, 1.0e-6f);
}

// An inner column needs points at both edges to return to the old level. Column 0 begins at the
// first point and column 7 ends at the last, so there the end point itself takes the painted
// level.
TEST (LfoEditor, PaintingTheEndColumnsAddsNoPointOutsideThem)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0.2f }, { 1, 0.2f } }));
    f.editor.setTool (1);
    f.press (LfoEditorRig::at (0.05f, 0.7f));
    f.release (LfoEditorRig::at (0.05f, 0.7f));
    // The two points at x = 0.125 form the vertical step from 0.7 back to 0.2.
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0.7f }, { 0.125f, 0.7f }, { 0.125f, 0.2f }, { 1, 0.2f } })));

    f.load (lfoShape ({ { 0, 0.2f }, { 1, 0.2f } }));
    // The tool set above survives the load. No release follows: the press alone stores the stroke.
    f.press (LfoEditorRig::at (0.95f, 0.7f));
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0.2f }, { 0.875f, 0.2f }, { 0.875f, 0.7f }, { 1, 0.7f } })));
}

TEST (LfoEditor, ShiftPaintsWithTheStoredFunctionAndKeepsThePointTool)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0.5f }, { 1, 0.5f } }));
    // Painting adds points and so renumbers later ones; a selection held by index must be empty
    // afterwards.
    f.editor.selection = { 0 };
    f.editor.setShiftFunction (1); // Ramp Up
    // 0.4 * 8 = 3.2, so column 3 is painted, from 0.375 to 0.5, rising from 0 to the mouse's 0.8.
    f.press (LfoEditorRig::at (0.4f, 0.8f), leftWith (Mods::shiftModifier));
    f.release (LfoEditorRig::at (0.4f, 0.8f), leftWith (Mods::shiftModifier));
    EXPECT_EQ (f.editor.tool, 0);
    EXPECT_TRUE (f.editor.selection.empty());
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0.5f }, { 0.375f, 0.5f }, { 0.375f, 0 },
                                                           { 0.5f, 0.8f }, { 0.5f, 0.5f }, { 1, 0.5f } })));

    // With a paint tool selected Shift changes nothing: the tool paints.
    f.load (lfoShape ({ { 0, 0.5f }, { 1, 0.5f } }));
    // Tool 3 falls from 0.8 to 0, so the result cannot be confused with the stored Ramp Up.
    f.editor.setTool (3);
    f.press (LfoEditorRig::at (0.4f, 0.8f), leftWith (Mods::shiftModifier));
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0.5f }, { 0.375f, 0.5f }, { 0.375f, 0.8f },
                                                           { 0.5f, 0 }, { 0.5f, 0.5f }, { 1, 0.5f } })));
}

TEST (LfoEditor, CommitsLeaveTheVersionSoTheNextFrameWithoutADragReloads)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0.5f }, { 0.5f, 1 }, { 1, 0.5f } }));
    // Lets the editor catch up with the loaded shape first, so that the reloads counted later come
    // from the edits.
    f.editor.timerCallback();
    const auto reloads = f.editor.reloadCount;

    f.press (LfoEditorRig::at (0.5f, 1));
    f.drag (LfoEditorRig::at (0.6f, 0.9f));
    EXPECT_NE (f.editor.shapeVersionSeen, f.processor.lfoShapes().version());
    f.editor.timerCallback();
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.reloadCount, reloads) << "a point drag holds the reload off";

    f.release (LfoEditorRig::at (0.6f, 0.9f));
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.reloadCount, reloads + 1);
    EXPECT_EQ (f.editor.shapeVersionSeen, f.processor.lfoShapes().version());

    // A paint stroke does not hold it off.
    f.editor.setTool (1);
    // The button is still down when the next frame runs, and the reload happens all the same.
    f.press (LfoEditorRig::at (0.3f, 0.3f));
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.reloadCount, reloads + 2);
}

TEST (LfoEditor, AStateRestoreDuringADragLeavesAStaleIndexThatIsIgnored)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 0.2f, 1 }, { 0.4f, 0 }, { 0.6f, 1 }, { 1, 0 } }));
    // The pressed point 3 belongs to this selection, so a group drag starts. Its indices 3 and 4
    // do not exist in the two-point shape that replaces this one.
    f.editor.selection = { 1, 3, 4 };
    f.press (LfoEditorRig::at (0.6f, 1));
    ASSERT_EQ (f.editor.draggedPoint, 3);

    // The MOD page's editor reloads on every change message, a state restore included.
    f.processor.lfoShapes().setShape (0, lfoShape ({ { 0, 0.3f }, { 1, 0.3f } }));
    f.editor.reload();
    // Taken after the restore: the rest of the drag must leave this text as it is.
    const auto text = f.stored();
    f.drag (LfoEditorRig::at (0.5f, 0.2f));
    f.drag (LfoEditorRig::at (0.7f, 0.9f));
    f.release (LfoEditorRig::at (0.7f, 0.9f));
    EXPECT_EQ (f.stored(), text);
    EXPECT_EQ (f.editor.points.size(), 2u);

    // The same for a curve handle whose segment went away.
    f.load (lfoShape ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } }));
    // Segment 1 joins points 1 and 2; a two-point shape has segment 0 alone.
    f.press (f.editor.curveHandlePosition (1));
    ASSERT_EQ (f.editor.draggedCurve, 1);
    f.processor.lfoShapes().setShape (0, lfoShape ({ { 0, 0.3f }, { 1, 0.3f } }));
    f.editor.reload();
    f.drag (LfoEditorRig::at (0.5f, 0.9f));
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0.3f }, { 1, 0.3f } })));
}

TEST (LfoEditor, APlotWithoutWidthOrHeightIgnoresTheMouse)
{
    // The margins take 28 px of the width and 24 px of the height, so these sizes leave a plot of
    // zero width, of zero height, and negative in both. Turning pixels into shape values would
    // divide by zero in the first two.
    for (const auto size : { juce::Point<int> (28, 124), juce::Point<int> (428, 24), juce::Point<int> (10, 10) })
    {
        LfoEditorRig f;
        f.load (lfoShape ({ { 0, 0.5f }, { 1, 0.5f } }));
        f.editor.setSize (size.x, size.y);
        const auto version = f.processor.lfoShapes().version();
        for (const auto t : { 0, 1 })
        {
            f.editor.setTool (t);
            f.press ({ 5.0f, 5.0f });
            f.drag ({ 8.0f, 3.0f });
            f.release ({ 8.0f, 3.0f });
            f.press ({ 5.0f, 5.0f }, leftWith (Mods::shiftModifier));
            f.doubleClick ({ 6.0f, 6.0f });
        }
        EXPECT_EQ (f.processor.lfoShapes().version(), version) << size.x << " x " << size.y;
        for (const auto& p : f.processor.lfoShapes().shape (0))
            EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
    }
}

TEST (LfoEditor, ReloadCopiesTheLfoAndFollowsTheGapModeRules)
{
    struct Case { int gaps; int modeBefore; int modeAfter; };
    // Two or more gaps force mode 2, one gap raises mode 0 to 1, and no gap lowers mode 1 to 0.
    // Mode 2 stays with one gap or none.
    const Case cases[] = { { 2, 0, 2 }, { 1, 0, 1 }, { 1, 2, 2 }, { 0, 1, 0 }, { 0, 2, 2 }, { 3, 1, 2 } };
    for (const auto& c : cases)
    {
        LfoEditorRig f;
        // The preset is used for its points; its own gaps are cleared so that the count comes from
        // the case.
        LfoPath path = LfoPath::preset (1);
        path.excluded.clear();
        for (int g = 0; g < c.gaps; ++g)
            path.excluded.push_back (g);
        f.processor.lfoShapes().setPath (2, path);
        f.processor.lfoShapes().setShape (2, lfoShape ({ { 0, 0.1f }, { 1, 0.9f } }));
        f.editor.gapMode = c.modeBefore;
        f.editor.setLfo (2);
        EXPECT_EQ (f.editor.gapMode, c.modeAfter) << c.gaps << " gaps from mode " << c.modeBefore;
        EXPECT_EQ (Mod::shapeToString (f.editor.points), Mod::shapeToString (f.processor.lfoShapes().shape (2)));
        EXPECT_EQ (f.editor.pathTableX.size(), 512u);
    }
}

TEST (LfoEditor, HandlesAppearOnlyOnWideAndHighEnoughSegments)
{
    LfoEditorRig f;
    // Segment 0 is 0.009 wide, segment 1 stays at 1, segment 2 is 0.02 wide and falls by 1, and
    // segment 3 rises by just 0.005.
    f.load (lfoShape ({ { 0, 0 }, { 0.009f, 1 }, { 0.5f, 1 }, { 0.52f, 0 }, { 1, 0.005f } }));
    EXPECT_FALSE (f.editor.hasCurveHandle (0)) << "narrower than 0.01";
    EXPECT_FALSE (f.editor.hasCurveHandle (1)) << "flat";
    EXPECT_TRUE (f.editor.hasCurveHandle (2));
    EXPECT_FALSE (f.editor.hasCurveHandle (3)) << "lower than 0.01";
    EXPECT_EQ (f.editor.curveHandleAt (f.editor.curveHandlePosition (2)), 2);
}

TEST (LfoEditor, FrameCallbackFollowsTheModeAndMovesThePlayheadInStrips)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 1, 1 } }));
    setRealValue (f.processor, "lfo1Type", 1.0f);
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.lfoType, 1);
    setRealValue (f.processor, "lfo1Type", 0.0f);
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.lfoType, 0);

    // One more frame, so that repaints caused by the mode switch are not counted against the
    // playhead.
    f.editor.timerCallback();
    const auto full = f.editor.fullRepaintCount;
    auto& monitor = f.processor.getEngineMonitor();
    monitor.modulationActive = true;
    monitor.lfoPhase[0] = 0.25f;
    f.editor.timerCallback();
    EXPECT_TRUE (f.editor.playheadVisible);
    // On this ramp phase 0.25 has the value 0.25, so x is 14 + 0.25 * 400 = 114 and y is 112 -
    // 0.25 * 100 = 87.
    EXPECT_NEAR (f.editor.playheadPosition.x, 114.0f, 1.0e-3f);
    EXPECT_NEAR (f.editor.playheadPosition.y, 87.0f, 1.0e-3f);
    monitor.lfoPhase[0] = 0.5f;
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.fullRepaintCount, full) << "the playhead moves in strips";
    monitor.modulationActive = false;
    f.editor.timerCallback();
    EXPECT_FALSE (f.editor.playheadVisible);
}

} // namespace lfoEditorTest
