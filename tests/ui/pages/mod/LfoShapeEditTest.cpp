/*
 * Checks the edits that rewrite a shape's point list: painting one grid column, mirroring,
 * deleting points and choosing the loop point. paintCell returns a new list, while flip,
 * removePoints and setLoopPoint change the list they are given. Whole results are compared as
 * serialised text, so the order of points and doubled points at one x count as much as the values.
 */
#include "ui/pages/mod/LfoShapeEdit.h"

#include "LfoTestSupport.h"

namespace lfoShapeEditTest
{

namespace
{
    juce::String text (const std::vector<Mod::ShapePoint>& points) { return Mod::shapeToString (points); }
}

TEST (LfoShapeEdit, PaintCellMakesStepsAndRampsThatReturnToTheOldShape)
{
    // One bent segment over a 4-column grid; the painted column cuts it and the shape
    // returns into it with the segment's bend.
    const auto start = lfoShape ({ { 0, 0, 0.4f }, { 1, 1 } });
    // The height at a cut depends on the segment's bend, so the expected points take it from the
    // unpainted shape instead of fixed numbers.
    const auto at = [&start] (float x) { return Mod::evaluateShape (start, x); };
    struct Case { const char* name; int tool; int column; float value; std::vector<Mod::ShapePoint> expected; };
    // Column c of 4 spans c/4 to (c + 1)/4, so column 1 covers 0.25 to 0.5. Two points at one x
    // make a vertical jump: at 0.25 the first keeps the old height and the second starts the step
    // at 0.9. At x = 0 and x = 1 only the painted point remains.
    const Case cases[] = {
        { "flat step", 1, 1, 0.9f,
          lfoShape ({ { 0, 0, 0.4f }, { 0.25f, at (0.25f) }, { 0.25f, 0.9f }, { 0.5f, 0.9f }, { 0.5f, at (0.5f), 0.4f }, { 1, 1 } }) },
        { "rising ramp in the last column: no return point", 2, 3, 0.6f,
          lfoShape ({ { 0, 0, 0.4f }, { 0.75f, at (0.75f) }, { 0.75f, 0 }, { 1, 0.6f } }) },
        { "falling ramp in the first column: no point before it", 3, 0, 0.8f,
          lfoShape ({ { 0, 0.8f }, { 0.25f, 0 }, { 0.25f, at (0.25f), 0.4f }, { 1, 1 } }) },
        { "value clamped", 1, 0, 3.0f,
          lfoShape ({ { 0, 1 }, { 0.25f, 1 }, { 0.25f, at (0.25f), 0.4f }, { 1, 1 } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (text (LfoShapeEdit::paintCell (start, 4, c.column, c.value, c.tool)), text (c.expected));
    }
}

TEST (LfoShapeEdit, NeighbouringColumnsShareOneEdgePoint)
{
    auto shape = lfoShape ({ { 0, 0.5f }, { 1, 0.5f } });
    shape = LfoShapeEdit::paintCell (shape, 4, 1, 0.2f, 1);
    shape = LfoShapeEdit::paintCell (shape, 4, 2, 0.2f, 1);
    // The shared edge keeps one point; points in line with their neighbours stay.
    EXPECT_EQ (text (shape), text (lfoShape ({ { 0, 0.5f }, { 0.25f, 0.5f }, { 0.25f, 0.2f }, { 0.5f, 0.2f },
                                              { 0.75f, 0.2f }, { 0.75f, 0.5f }, { 1, 0.5f } })));
    // Painting both columns back to 0.5 closes the jumps at 0.25 and 0.75, which leaves one point
    // at each edge.
    shape = LfoShapeEdit::paintCell (shape, 4, 1, 0.5f, 1);
    shape = LfoShapeEdit::paintCell (shape, 4, 2, 0.5f, 1);
    EXPECT_EQ (text (shape), text (lfoShape ({ { 0, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1, 0.5f } })));
}

TEST (LfoShapeEdit, FlipHorizontalTwiceRestoresPointsCurvesAndLinksButClearsTheLoop)
{
    auto shape = lfoShape ({ { 0, 0.1f, 0.5f }, { 0.3f, 0.9f, -0.2f }, { 0.7f, 0.4f, 0.8f }, { 1, 0.6f } });
    shape[1].ySource = 2;
    shape[1].curveSource = 3;
    shape[2].xSource = 1;
    shape[1].loop = true;
    auto once = shape;
    LfoShapeEdit::flip (once, false);
    // Mirroring also reverses the order: old point 1 at x = 0.3 becomes point 2 at 0.7.
    EXPECT_NEAR (once[2].x, 0.7f, 1.0e-6f);
    EXPECT_EQ (once[2].ySource, 2);
    EXPECT_EQ (once[2].curveSource, 3) << "a curve link stays with its point";
    // A curve bends the segment that starts at its point. Old segment 1 still starts at point 1
    // once mirrored, with its sign turned from -0.2 to 0.2; the last point starts no segment, so
    // its curve is 0.
    EXPECT_FLOAT_EQ (once[1].curve, 0.2f) << "the bend moves with its mirrored segment";
    EXPECT_FLOAT_EQ (once[3].curve, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (Mod::evaluateShape (once, (float) i / 7.0f + 0.05f), Mod::evaluateShape (shape, 1.0f - ((float) i / 7.0f + 0.05f)), 0.02f);

    auto twice = once;
    LfoShapeEdit::flip (twice, false);
    shape[1].loop = false;
    EXPECT_EQ (text (twice), text (shape));

    LfoShapeEdit::flip (twice, true);
    EXPECT_FLOAT_EQ (twice[1].y, 1.0f - shape[1].y);
}

TEST (LfoShapeEdit, RemovePointsKeepsTheEndsAndLoopSkipsTheLastPoint)
{
    auto shape = lfoShape ({ { 0, 0 }, { 0.2f, 1 }, { 0.4f, 0 }, { 0.6f, 1 }, { 1, 0 } });
    // Only index 2 goes: 0 and 4 are the ends, 9 and -1 lie outside the list, and the repeated 2
    // must not take the point at 0.6 that moves into its place.
    LfoShapeEdit::removePoints (shape, { 0, 2, 4, 2, 9, -1 });
    EXPECT_EQ (text (shape), text (lfoShape ({ { 0, 0 }, { 0.2f, 1 }, { 0.6f, 1 }, { 1, 0 } })));

    LfoShapeEdit::setLoopPoint (shape, 1);
    EXPECT_TRUE (shape[1].loop);
    // Index 3 is the last of the four points left; asking for it also clears the flag on point 1.
    LfoShapeEdit::setLoopPoint (shape, 3);
    for (const auto& p : shape)
        EXPECT_FALSE (p.loop) << "the last point is never the loopback point";
}

} // namespace lfoShapeEditTest
