// The mouse rules both curve editors share, run for each: points, ends, neighbours,
// double-clicks, Alt snapping, segment bending, and the reload before a press that keeps an
// editor from writing a stale copy over a curve changed elsewhere.

#include "plugin/content/CurveState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/RemapEditor.h"
#include "ui/pages/filter/SpecFilterEditor.h"

namespace curveEditorMouseTest
{

namespace
{
    // One row per curve editor; every test loops over the table, so a rule is checked on both
    // editors with the same curve positions.
    struct Kind
    {
        const char* name;
        int width, height;
        int snapGrid;
        juce::Point<float> snapped;   ///< where (0.33, 0.3) lands with Alt at that grid
    };

    // The snap rounds to the nearest grid line. For spectral, 0.33 * 5 = 1.65 goes to 2, giving
    // 0.4, and 0.3 * 8 = 2.4 goes to 2, giving 0.25. For remap, 0.33 * 4 = 1.32 and 0.3 * 4 = 1.2
    // both go to 1, giving 0.25.
    const Kind kinds[] = {
        { "spectral", 800, 380, 5, { 0.4f, 0.25f } },   // fifths in x, eighths in y
        { "remap", 560, 520, 4, { 0.25f, 0.25f } },     // quarters on both axes
    };

    // Holds the editor through the base class the two kinds share. The processor is declared
    // first, so the editor that was built on it is destroyed before it.
    struct Rig
    {
        explicit Rig (const Kind& k)
        {
            // The name picks the class; a new row in the table would get a RemapEditor unless it
            // is handled here.
            if (juce::String (k.name) == "spectral")
                editor = std::make_unique<SpecFilterEditor> (processor, 0, juce::Colours::orange);
            else
                editor = std::make_unique<RemapEditor> (processor, 0, juce::Colours::orange);
            editor->setSize (k.width, k.height);
        }

        /** Stores a curve in the processor and loads it into the editor. */
        void load (const std::vector<Mod::ShapePoint>& points)
        {
            setStored (points);
            editor->reload();
        }

        // Changes the processor's curve without telling the editor, which is how the tests imitate
        // a change from elsewhere. Use load when the editor should know about it.
        void setStored (const std::vector<Mod::ShapePoint>& points)
        {
            if (dynamic_cast<SpecFilterEditor*> (editor.get()) != nullptr)
                processor.curveState().setSpectralCurve (0, points);
            else
                processor.curveState().setRemapCurve (0, points);
        }

        std::vector<Mod::ShapePoint> stored() const { return editor->storedCurve(); }

        // Drags a point to a curve position. The press lands where the editor's own list has the
        // point, so that list must be current: after setStored alone it would aim at the old
        // place.
        void dragPoint (int index, juce::Point<float> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            const auto& p = editor->points[(size_t) index];
            panelDrag (*editor, onPlot (*editor, p.x, p.y), { onPlot (*editor, to.x, to.y) }, mods);
        }

        TavrinAudioProcessor processor;
        std::unique_ptr<CurvePointEditor> editor;
    };
}

TEST (CurveEditorMouse, EndsMoveOnlyVerticallyAndInnerPointsStopAtTheirNeighbours)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        // The inner points share a height of 0.4, so a sideways drag is limited by the neighbours'
        // x alone, at 0.2 and 0.8.
        rig.load (curveOf ({ { 0, 0.2f, 0 }, { 0.2f, 0.4f, 0 }, { 0.5f, 0.4f, 0 }, { 0.8f, 0.4f, 0 }, { 1, 0.3f, 0 } }));

        rig.dragPoint (0, { 0.3f, 0.75f });
        rig.dragPoint (4, { 0.4f, 0.125f });
        rig.dragPoint (2, { 0.95f, 0.625f });
        auto s = rig.stored();
        ASSERT_EQ (s.size(), 5u) << k.name;
        EXPECT_EQ (s[0].x, 0.0f) << k.name;
        EXPECT_NEAR (s[0].y, 0.75f, 0.004f) << k.name;
        EXPECT_EQ (s[4].x, 1.0f) << k.name;
        EXPECT_NEAR (s[4].y, 0.125f, 0.004f) << k.name;
        EXPECT_FLOAT_EQ (s[2].x, 0.8f) << k.name << ": stops at the next point";

        // Points 2 and 3 now share x = 0.8 but differ in height, 0.625 against 0.4, so the press
        // still picks point 2.
        rig.dragPoint (2, { 0.05f, 0.5f });
        s = rig.stored();
        EXPECT_FLOAT_EQ (s[2].x, 0.2f) << k.name << ": stops at the previous point";
        EXPECT_EQ (rig.editor->dragPoint, -1) << "released";
    }
}

TEST (CurveEditorMouse, DoubleClicksAddRemoveAndLeaveTheEndsAlone)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        rig.load (curveOf ({ { 0, 0.2f, 0 }, { 0.5f, 0.6f, 0 }, { 1, 0.3f, 0 } }));
        rig.editor->gridNumber.setValue (k.snapGrid, juce::dontSendNotification);
        // Compared as text, which covers position and count of all points in one check.
        const auto before = Mod::shapeToString (rig.stored());

        doubleClickAt (*rig.editor, onPlot (*rig.editor, 0, 0.2f));
        doubleClickAt (*rig.editor, onPlot (*rig.editor, 1, 0.3f));
        EXPECT_EQ (Mod::shapeToString (rig.stored()), before) << k.name << ": the ends only commit";

        doubleClickAt (*rig.editor, onPlot (*rig.editor, 0.25f, 0.9f));
        auto s = rig.stored();
        ASSERT_EQ (s.size(), 4u) << k.name;
        EXPECT_NEAR (s[1].x, 0.25f, 0.003f) << k.name << ": inserted in x order";
        EXPECT_NEAR (s[1].y, 0.9f, 0.003f) << k.name;

        // The new point is expected at index 2 in both editors: after 0.25 and before 0.5 for
        // spectral, where it snaps to 0.4, and right behind the earlier point near 0.25 for remap.
        doubleClickAt (*rig.editor, onPlot (*rig.editor, 0.33f, 0.3f), altDrag);
        s = rig.stored();
        ASSERT_EQ (s.size(), 5u) << k.name;
        EXPECT_FLOAT_EQ (s[2].x, k.snapped.x) << k.name << ": Alt snaps a new point";
        EXPECT_FLOAT_EQ (s[2].y, k.snapped.y) << k.name;

        // Index 3 is the original point at 0.5 by now, as two points were inserted before it.
        doubleClickAt (*rig.editor, onPlot (*rig.editor, s[3].x, s[3].y));
        EXPECT_EQ (rig.stored().size(), 4u) << k.name << ": an inner point goes";
    }
}

TEST (CurveEditorMouse, AltSnapsDraggedPointsToTheGrid)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        rig.load (curveOf ({ { 0, 0.5f, 0 }, { 0.5f, 0.5f, 0 }, { 1, 0.5f, 0 } }));
        rig.editor->gridNumber.setValue (k.snapGrid, juce::dontSendNotification);

        rig.dragPoint (1, { 0.33f, 0.3f }, altDrag);
        const auto s = rig.stored();
        EXPECT_FLOAT_EQ (s[1].x, k.snapped.x) << k.name;
        EXPECT_FLOAT_EQ (s[1].y, k.snapped.y) << k.name;

        // Starts from the snapped place, since dragPoint reads the point's current position, and
        // aims at the same target, so the modifier is the one difference in the request.
        rig.dragPoint (1, { 0.33f, 0.3f });
        EXPECT_NEAR (rig.stored()[1].x, 0.33f, 0.003f) << k.name << ": no snapping without Alt";
    }
}

TEST (CurveEditorMouse, UpwardSegmentDragsBendUpOnRisingAndFallingSegments)
{
    for (const auto& k : kinds)
    {
        for (const auto rising : { true, false })
        {
            Rig rig (k);
            rig.load (rising ? curveOf ({ { 0, 0.2f, 0 }, { 1, 0.8f, 0 } }) : curveOf ({ { 0, 0.8f, 0 }, { 1, 0.2f, 0 } }));
            // The handle must hit the segment and no point, otherwise the drag below would move an
            // end instead of bending the line.
            const auto handle = rig.editor->handlePosition (0);
            EXPECT_EQ (rig.editor->hitPoint (handle), -1);
            ASSERT_EQ (rig.editor->hitSegment (handle), 0);

            const auto quarter = rig.editor->plot().height * 0.25f;
            panelDrag (*rig.editor, handle, { handle.translated (0.0f, -quarter) });
            const auto s = rig.stored();
            // The magnitude is compared because the sign may differ between rising and falling
            // segments; the direction of the bend is checked by the next line.
            EXPECT_NEAR (std::abs (s[0].curve), 0.5f, 1.0e-4f) << k.name << rising << ": a quarter height changes tension by 0.5";
            // Both straight lines pass through 0.5 at the middle, so a value above 0.55 there
            // means the curve bulges upwards.
            EXPECT_GT (Mod::evaluateShape (s, 0.5f), 0.5f + 0.05f) << k.name << (rising ? " rising" : " falling");

            // Bending moves the handle, so it is looked up again before the second drag.
            const auto bent = rig.editor->handlePosition (0);
            // 50 quarter heights would change the tension by 25, far past the limit of 1.
            panelDrag (*rig.editor, bent, { bent.translated (0.0f, 50.0f * quarter) });
            EXPECT_FLOAT_EQ (std::abs (rig.stored()[0].curve), 1.0f) << "clamped";
        }
    }
}

TEST (CurveEditorMouse, HoverMarksOnePointOrOneSegment)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        rig.load (curveOf ({ { 0, 0.2f, 0 }, { 1, 0.8f, 0 } }));
        rig.editor->mouseMove (panelMouse (*rig.editor, onPlot (*rig.editor, 0, 0.2f)));
        EXPECT_EQ (rig.editor->hoverPoint, 0);
        EXPECT_EQ (rig.editor->hoverSegment, -1);
        // Moving on to the handle must also clear the point marked before, so the two marks are
        // not set together; -1 stands for none.
        rig.editor->mouseMove (panelMouse (*rig.editor, rig.editor->handlePosition (0)));
        EXPECT_EQ (rig.editor->hoverPoint, -1);
        EXPECT_EQ (rig.editor->hoverSegment, 0);
    }
}

TEST (CurveEditorMouse, APressReloadsACurveChangedElsewhereInsteadOfWritingAStaleCopy)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        rig.load (curveOf ({ { 0, 0.5f, 0 }, { 0.5f, 0.9f, 0 }, { 1, 0.5f, 0 } }));

        // A preset load, undo or host restore replaces the curve while the editor is open.
        const auto outside = curveOf ({ { 0, 0.1f, 0 }, { 0.25f, 0.3f, 0 }, { 0.75f, 0.3f, 0 }, { 1, 0.1f, 0 } });
        rig.setStored (outside);

        // Aims at the outside curve's first point directly, because rig.dragPoint would take the
        // position from the editor's outdated list.
        panelDrag (*rig.editor, onPlot (*rig.editor, 0, 0.1f), { onPlot (*rig.editor, 0, 0.2f) });
        auto s = rig.stored();
        ASSERT_EQ (s.size(), 4u) << k.name << ": the outside curve survived";
        EXPECT_NEAR (s[0].y, 0.2f, 0.004f) << k.name;
        EXPECT_FLOAT_EQ (s[1].y, 0.3f) << k.name;

        rig.setStored (curveOf ({ { 0, 0.5f, 0 }, { 1, 0.5f, 0 } }));
        doubleClickAt (*rig.editor, onPlot (*rig.editor, 0.5f, 0.75f));
        // The reloaded curve has two points and the double-click adds one. Adding to the earlier
        // four would have given five.
        EXPECT_EQ (rig.stored().size(), 3u) << k.name << ": the double-click added to the reloaded curve";

        // Its own edits do not count as outside changes.
        EXPECT_FALSE (rig.editor->reloadIfChangedElsewhere()) << k.name;
    }
}

TEST (CurveEditorMouse, APlotWithoutAreaIgnoresTheMouse)
{
    for (const auto& k : kinds)
    {
        Rig rig (k);
        rig.load (curveOf ({ { 0, 0.2f, 0 }, { 0.5f, 0.6f, 0 }, { 1, 0.3f, 0 } }));
        const auto before = Mod::shapeToString (rig.stored());
        // Shrunk after loading, so the curve is in place and any change to it must come from the
        // mouse calls. Their positions all lie inside the 16 x 40 component, so they are not
        // ignored merely for falling outside it.
        rig.editor->setSize (16, 40);
        panelDrag (*rig.editor, { 10.0f, 10.0f }, { { 5.0f, 30.0f } });
        doubleClickAt (*rig.editor, { 8.0f, 8.0f });
        EXPECT_EQ (Mod::shapeToString (rig.stored()), before) << k.name;
    }
}

} // namespace curveEditorMouseTest
