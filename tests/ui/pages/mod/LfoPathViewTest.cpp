// The path view of the LFO editor: gap modes, mouse edits of the path, hit tests and what
// the painting draws.

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "plugin/mod/LfoShapeState.h"
#include "ui/pages/mod/LfoPathEdit.h"
#include "ui/pages/mod/LfoPathView.h"

#include <cmath>

namespace lfoPathViewTest
{

namespace
{
    /** n points on a circle round the plot's centre, radius 0.4, with gaps. */
    LfoPath ring (int n, std::vector<int> gaps = {})
    {
        LfoPath path;
        for (int i = 0; i < n; ++i)
        {
            const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) n;
            path.points.push_back ({ 0.5f + 0.4f * std::sin (a), 0.5f + 0.4f * std::cos (a) });
        }
        path.excluded = std::move (gaps);
        return path;
    }

    struct PathRig : LfoEditorRig
    {
        explicit PathRig (const LfoPath& path, int gapMode = 0)
        {
            setRealValue (processor, "lfo1Type", 1.0f);
            processor.lfoShapes().setPath (0, path);
            editor.gapMode = gapMode;
            editor.reload();
        }

        /** The middle of segment s on screen. */
        juce::Point<float> segmentMiddle (int s) const
        {
            const auto n = (float) editor.path.points.size();
            const auto p = editor.path.pointAt (((float) s + 0.5f) / n);
            return editor.toScreen (p.x, p.y);
        }

        void click (juce::Point<float> p)
        {
            press (p);
            release (p);
        }

        std::vector<int> storedGaps() const { return processor.lfoShapes().path (0).excluded; }
        size_t storedPoints() const { return processor.lfoShapes().path (0).points.size(); }
    };

    int subPaths (const juce::Path& p)
    {
        auto count = 0;
        for (juce::Path::Iterator it (p); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                ++count;
        return count;
    }
}

TEST (LfoPathView, SetGapModeFitsTheGapListAndCommits)
{
    struct Case { std::vector<int> gaps; int mode; int modeAfter; std::vector<int> gapsAfter; };
    const Case cases[] = {
        { {}, 1, 1, { 4 } },          // a closed loop opens at the segment back to the first point
        { { 1, 3 }, 1, 1, { 1 } },    // one gap stays: the first
        { { 2 }, 7, 2, { 2 } },       // above 2 acts as 2 and keeps the list
        { { 1, 3 }, -3, 0, {} },      // below 0 acts as 0 and closes the loop
    };
    for (const auto& c : cases)
    {
        PathRig f (ring (5, c.gaps), 2);
        auto calls = 0;
        f.editor.onGapModeChanged = [&calls] { ++calls; };
        f.editor.setGapMode (c.mode);
        EXPECT_EQ (f.editor.gapMode, c.modeAfter) << "mode " << c.mode;
        EXPECT_EQ (f.storedGaps(), c.gapsAfter) << "mode " << c.mode;
        EXPECT_EQ (f.editor.shapeVersionSeen, f.processor.lfoShapes().version()) << "a commit takes the version";
        EXPECT_EQ (calls, 1);
    }
}

TEST (LfoPathView, ClicksAndDoubleClicksEditGapsAndPoints)
{
    // A double-click arrives as a click, then a second press with two clicks.
    struct Case { const char* what; int gapMode; std::vector<int> gaps; bool doubleClick; size_t pointsAfter; std::vector<int> gapsAfter; };
    const Case cases[] = {
        { "mode 0 ignores segment clicks", 0, {}, false, 5, {} },
        { "mode 1 moves the gap", 1, { 3 }, false, 5, { 1 } },
        { "mode 2 takes a segment out", 2, { 3 }, false, 5, { 1, 3 } },
        { "mode 2 puts it back", 2, { 1 }, false, 5, {} },
        { "mode 2 double-click undoes its click and inserts", 2, { 3 }, true, 6, { 4 } },
        { "mode 1 double-click keeps the moved gap, split in two", 1, { 3 }, true, 6, { 1, 2 } },
    };
    for (const auto& c : cases)
    {
        PathRig f (ring (5, c.gaps), c.gapMode);
        const auto at = f.segmentMiddle (1);
        f.click (at);
        if (c.doubleClick)
            f.doubleClick (at);
        EXPECT_EQ (f.storedPoints(), c.pointsAfter) << c.what;
        EXPECT_EQ (f.storedGaps(), c.gapsAfter) << c.what;
    }
}

TEST (LfoPathView, InsertingAndRemovingPointsKeepsTheGaps)
{
    // Inserting into a gap segment keeps both halves out; later gaps move up.
    auto split = ring (5, { 2 });
    LfoPathEdit::insertPoint (split, split.pointAt (2.5f / 5.0f));
    EXPECT_EQ (split.points.size(), 6u);
    EXPECT_EQ (split.excluded, (std::vector<int> { 2, 3 }));

    auto shifted = ring (5, { 3 });
    LfoPathEdit::insertPoint (shifted, shifted.pointAt (1.5f / 5.0f));
    EXPECT_EQ (shifted.excluded, (std::vector<int> { 4 }));

    struct Case { std::vector<int> gaps; int removed; std::vector<int> gapsAfter; };
    const Case cases[] = {
        { { 1 }, 2, { 1 } },      // the gap before the point: the merged segment is out
        { { 2 }, 2, { 1 } },      // the gap after it: likewise
        { { 4 }, 0, { 3 } },      // the first point: the closing segment merges
        { { 3 }, 1, { 2 } },      // a later gap moves down
    };
    for (const auto& c : cases)
    {
        auto path = ring (5, c.gaps);
        EXPECT_TRUE (LfoPathEdit::removePoint (path, c.removed));
        EXPECT_EQ (path.points.size(), 4u);
        EXPECT_EQ (path.excluded, c.gapsAfter) << "removing " << c.removed;
    }

    // A double-click on a point of a 3-point path removes nothing.
    PathRig f (ring (3));
    const auto& p = f.editor.path.points[1];
    f.doubleClick (f.editor.toScreen (p.x, p.y));
    EXPECT_EQ (f.storedPoints(), 3u);
}

TEST (LfoPathView, DraggingAPointMovesItFreelyAndShiftSnaps)
{
    PathRig f (ring (4));
    const auto& p = f.editor.path.points[2];
    f.press (f.editor.toScreen (p.x, p.y));
    EXPECT_EQ (f.editor.draggedPathPoint, 2);
    f.drag (LfoEditorRig::at (0.97f, 0.06f));
    EXPECT_NEAR (f.processor.lfoShapes().path (0).points[2].x, 0.97f, 1.0e-3f);
    EXPECT_NEAR (f.processor.lfoShapes().path (0).points[2].y, 0.06f, 1.0e-3f);
    f.drag (LfoEditorRig::at (0.97f, 0.06f), leftWith (juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ (f.processor.lfoShapes().path (0).points[2].x, 1.0f) << "eight columns: 0.97 snaps to 1";
    EXPECT_FLOAT_EQ (f.processor.lfoShapes().path (0).points[2].y, 0.0f);
    f.release (LfoEditorRig::at (0.97f, 0.06f));
    EXPECT_EQ (f.editor.draggedPathPoint, -1);
}

TEST (LfoPathView, HitTestsUseNinePixels)
{
    auto path = ring (4);
    path.points[2] = path.points[0];
    PathRig f (path);
    const auto p0 = f.editor.toScreen (path.points[0].x, path.points[0].y);
    EXPECT_EQ (f.editor.pathPointAt (p0), 0) << "the lowest index among overlapping points";
    EXPECT_EQ (f.editor.pathPointAt (p0 + juce::Point<float> (8.9f, 0.0f)), 0);
    EXPECT_EQ (f.editor.pathPointAt (p0 + juce::Point<float> (9.0f, 0.0f)), -1);

    // Walk away from a curve sample: the segment is found exactly while the nearest of the
    // 15 samples per segment is closer than 9 px.
    PathRig g (ring (5));
    const auto n = 5;
    const auto sample = [&g, n] (int i, int j) { const auto q = g.editor.path.pointAt (((float) i + (float) j / 16.0f) / (float) n);
                                                  return g.editor.toScreen (q.x, q.y); };
    const auto from = sample (1, 8);
    const auto centre = g.editor.toScreen (0.5f, 0.5f);
    const auto outward = (from - centre) / from.getDistanceFrom (centre);
    auto checked = 0;
    for (float d = 0.0f; d < 16.0f; d += 0.05f)
    {
        const auto mouse = from + outward * d;
        auto nearest = 1.0e9f;
        for (int i = 0; i < n; ++i)
            for (int j = 1; j <= 15; ++j)
                nearest = std::min (nearest, sample (i, j).getDistanceFrom (mouse));
        if (std::abs (nearest - 9.0f) < 1.0e-3f)
            continue;
        EXPECT_EQ (g.editor.segmentAt (mouse), nearest < 9.0f ? 1 : -1) << "nearest sample " << nearest << " px";
        ++checked;
    }
    EXPECT_GT (checked, 300);
}

TEST (LfoPathView, GapsSplitTheCurveAndZReadsAsY)
{
    PathRig f (ring (6, { 2, 3 }), 2);
    juce::Path included, gaps;
    LfoPathView::curves (f.editor, included, gaps);
    EXPECT_EQ (subPaths (included), 2) << "point 0 to 2, and point 4 round to 0";
    EXPECT_EQ (subPaths (gaps), 2);
    EXPECT_TRUE (included.getBounds().contains (f.editor.toScreen (f.editor.path.points[0].x, f.editor.path.points[0].y)));

    PathRig closed (ring (6));
    LfoPathView::curves (closed.editor, included = {}, gaps = {});
    EXPECT_EQ (subPaths (included), 1);
    EXPECT_TRUE (gaps.isEmpty());

    // The title and the guide line of "Out Z" are those of Y: a horizontal line to the
    // plot's right edge from the trail's head.
    struct Case { float axis; const char* title; juce::Point<int> guided, unguided; };
    const Case cases[] = { { 0.0f, "PATH  OUT X", { 214, 85 }, { 400, 62 } },
                           { 2.0f, "PATH  OUT Y", { 400, 62 }, { 214, 85 } } };
    for (const auto& c : cases)
    {
        PathRig r (ring (6));
        setRealValue (r.processor, "lfo1Axis", c.axis);
        EXPECT_EQ (LfoPathView::title (r.editor), c.title);
        r.processor.getEngineMonitor().modulationActive = true;
        r.editor.pathTrail = { { 0.5f, 0.5f } };
        const auto image = r.editor.createComponentSnapshot (r.editor.getLocalBounds());
        const auto guided = image.getPixelAt (c.guided.x, c.guided.y);
        const auto plain = image.getPixelAt (c.unguided.x, c.unguided.y);
        EXPECT_GT (guided.getRed(), plain.getRed() + 40) << c.title;
    }
}

TEST (LfoPathView, SnapshotsPerThemeShowAGap)
{
    PathRig f (ring (6, { 3 }), 1);
    f.editor.setSize (640, 240);
    f.editor.hoveredPathPoint = 1;
    for (int k = 0; k < 12; ++k)
        f.editor.pathTrail.push_back ({ f.editor.pathTableX[(size_t) (k * 8)], f.editor.pathTableY[(size_t) (k * 8)] });
    f.processor.getEngineMonitor().modulationActive = true;
    const auto images = snapshotThemes (f.editor, "lfo-path-view");
    ASSERT_EQ (images.size(), 4u);
    // The help line shows above 500 px.
    EXPECT_EQ (LfoPathView::helpText (1), "click a segment: the gap goes there  |  drag points  |  double-click: add / remove");
}

} // namespace lfoPathViewTest
