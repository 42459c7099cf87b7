/*
 * Checks modulation shapes, lists of points over x from 0 to 1, from the bend of a single segment
 * to the text that stores a whole shape. shapeCurve gives the bend, evaluateShape finds the
 * segment around x and reads its level, and wrapLoopPhase folds a running phase back into the
 * shape before such a read. modulateShape writes moved copies of the points to a second array and
 * keeps their order. Presets and parsed text share one normal form: sorted by x, clamped, with the
 * ends at 0 and 1.
 */
#include "engine/mod/ModShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modShapeTest
{

namespace
{
    // Sets just the position and the curve; the loop flag and the three sources keep their
    // defaults, and tests that need them set them afterwards.
    Mod::ShapePoint pt (float x, float y, float curve = 0.0f)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }

    void expectSamePoints (const std::vector<Mod::ShapePoint>& expected, const std::vector<Mod::ShapePoint>& actual)
    {
        // A size mismatch ends this helper before the loop could index past the shorter list, but
        // the calling test carries on. The loop flag and sources are compared exactly, the floats
        // to the four decimals of the text form.
        ASSERT_EQ (expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_NEAR (expected[i].x, actual[i].x, 1.0e-4f);
            EXPECT_NEAR (expected[i].y, actual[i].y, 1.0e-4f);
            EXPECT_NEAR (expected[i].curve, actual[i].curve, 1.0e-4f);
            EXPECT_EQ (expected[i].loop, actual[i].loop);
            EXPECT_EQ (expected[i].xSource, actual[i].xSource);
            EXPECT_EQ (expected[i].ySource, actual[i].ySource);
            EXPECT_EQ (expected[i].curveSource, actual[i].curveSource);
        }
    }
}

TEST (ShapeCurve, BendsAndClamps)
{
    struct Case { float x, tension, expected; };
    // Positive tension pulls the middle down and negative pushes it up by the same amount: 0.0180
    // and 0.982 add up to 1. The ends stay at 0 and 1 whatever the tension. A NaN x counts as 0,
    // and a NaN tension as a straight line.
    const Case cases[] = {
        { 0.5f, 0.0f, 0.5f },
        { 0.5f, 1.0f, 0.0180f },
        { 0.5f, -1.0f, 0.982f },
        { 0.5f, 0.0005f, 0.5f },     // below the straight threshold
        { 0.0f, 0.7f, 0.0f },
        { 1.0f, -0.3f, 1.0f },
        { -2.0f, 0.5f, 0.0f },       // x clamped
        { 3.0f, 0.5f, 1.0f },
        { 0.5f, 5.0f, 0.0180f },     // tension clamped to 1
        { NAN, 0.5f, 0.0f },
        { 0.25f, NAN, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << " tension " << c.tension);
        EXPECT_NEAR (c.expected, shapeCurve (c.x, c.tension), 5.0e-4f);
    }
}

TEST (WrapLoopPhase, CyclesBetweenLoopStartAndEnd)
{
    struct Case { double phase; float loopStart; double expected; };
    // From the end on, the phase cycles over the part after the loop start: 1.6 with start 0.5 is
    // 0.5 + fmod (1.1, 0.5) = 0.6. A start of -1 cycles over the whole shape, so 2.3 gives 0.3. A
    // start as late as 0.99995 leaves too little to cycle over, and the phase is held at 0.99999.
    const Case cases[] = {
        { 1.25, 0.5f, 0.75 },
        { 1.6, 0.5f, 0.6 },
        { 2.3, -1.0f, 0.3 },
        { 1.5, 0.99995f, 0.99999 },
        { 0.4, 0.5f, 0.4 },        // before the end the loop does not act
        { 2.75, 0.5f, 0.75 },      // 0.5 + fmod (1.75, 0.5)
        { -0.25, -1.0f, 0.75 },
        { NAN, 0.5f, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "phase " << c.phase << " loop " << c.loopStart);
        EXPECT_NEAR (c.expected, wrapLoopPhase (c.phase, c.loopStart), 1.0e-6);
    }
}

TEST (ModShape, EvaluatesSegmentsJumpsAndEnds)
{
    const auto square = Mod::shapePreset (4);
    // A point's curve belongs to the segment that leaves it: the tension on the point at 0.2 bends
    // the stretch up to 0.6, while the one from 0.6 to 0.8 stays straight and passes 0.7 halfway.
    const std::vector<Mod::ShapePoint> bent { pt (0.2f, 0.0f, 1.0f), pt (0.6f, 1.0f), pt (0.8f, 0.4f) };

    struct Case { const std::vector<Mod::ShapePoint>* points; float x, expected; };
    const Case cases[] = {
        { &square, 0.5f, 1.0f },       // the first point at 0.5 is found first
        { &square, 0.5001f, 0.0f },
        { &square, 0.25f, 1.0f },
        { &bent, 0.1f, 0.0f },         // before the first point
        { &bent, 0.4f, 0.0180f },      // halfway along a tension-1 segment
        { &bent, 0.7f, 0.7f },
        { &bent, 0.95f, 0.4f },        // beyond the last point
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_NEAR (c.expected, Mod::evaluateShape (*c.points, c.x), 5.0e-4f);
    }

    // A null array is accepted together with a count of zero and reads as level 0.
    EXPECT_EQ (0.0f, Mod::evaluateShape (nullptr, 0, 0.5f));
}

TEST (ModShape, ModulatesPointsWithinNeighbours)
{
    auto a = pt (0.0f, 0.5f);
    auto b = pt (0.4f, 0.5f, 0.2f);
    auto c = pt (0.6f, 0.9f);
    auto d = pt (1.0f, 0.0f);
    a.xSource = 1;                 // the first point never moves
    a.ySource = 2;
    b.xSource = 1;
    b.curveSource = 3;
    c.xSource = 4;
    c.ySource = 2;
    d.xSource = 1;                 // nor does the last
    d.ySource = 9;                 // not an input: ignored
    const std::vector<Mod::ShapePoint> in { a, b, c, d };

    // A source number indexes this array directly, and 0 means no source. The 100 in slot 0 would
    // push unassigned fields to their limits if it were ever added. An input moves x by half its
    // value (0.6 moves b by 0.3) but y and curve by all of it.
    const Mod::ShapeInputs inputs { 100.0f, 0.6f, 0.3f, 1.5f, -0.8f, 0.0f };
    // Sized beforehand, since modulateShape writes through a bare pointer and cannot grow the
    // vector.
    std::vector<Mod::ShapePoint> out (in.size());
    ASSERT_EQ (4, Mod::modulateShape (in.data(), 4, inputs, out.data()));

    EXPECT_FLOAT_EQ (0.0f, out[0].x);
    EXPECT_FLOAT_EQ (0.8f, out[0].y);
    EXPECT_FLOAT_EQ (0.6f, out[1].x);   // 0.4 + 0.3 held at the next input point's x
    // 0.2 + 1.5 = 1.7, clamped to the top of the curve range.
    EXPECT_FLOAT_EQ (1.0f, out[1].curve);
    EXPECT_FLOAT_EQ (0.6f, out[2].x);   // 0.6 - 0.4 = 0.2 held at the previous output x
    // 0.9 + 0.3 = 1.2, clamped to 1.
    EXPECT_FLOAT_EQ (1.0f, out[2].y);
    EXPECT_FLOAT_EQ (1.0f, out[3].x);
    EXPECT_FLOAT_EQ (0.0f, out[3].y);
}

TEST (ModShape, PresetsAreNormalisedAndNamed)
{
    const auto names = Mod::shapePresetNames();
    ASSERT_EQ (Mod::numShapePresets, names.size());
    EXPECT_EQ (juce::String ("Sine"), names[0]);
    EXPECT_EQ (juce::String ("Triple Steps"), names[19]);

    const std::vector<size_t> expectedSizes { 5, 3, 2, 2, 4, 4, 2, 2, 16, 32, 17, 16, 2, 3, 3, 6, 3, 32, 16, 6 };

    for (int n = 0; n < Mod::numShapePresets; ++n)
    {
        SCOPED_TRACE (names[n]);
        const auto points = Mod::shapePreset (n);
        EXPECT_EQ (expectedSizes[(size_t) n], points.size());
        EXPECT_EQ (0.0f, points.front().x);
        EXPECT_EQ (1.0f, points.back().x);

        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_TRUE (points[i].y >= 0.0f && points[i].y <= 1.0f);
            // Equal neighbours are allowed, because two points at the same x make a vertical jump,
            // as in the square preset at 0.5.
            if (i > 0)
            {
                EXPECT_LE (points[i - 1].x, points[i].x);
            }
        }

        // Normalising a preset leaves it as it is.
        expectSamePoints (points, Mod::normaliseShape (points));
    }

    // An index below the range still gives a usable shape; just the number of points is compared
    // here, six for both.
    EXPECT_EQ (Mod::shapePreset (19).size(), Mod::shapePreset (-3).size());
    EXPECT_NEAR (0.5f, Mod::evaluateShape (Mod::shapePreset (19), 0.5f), 1.0e-6f);
    EXPECT_NEAR (0.0f, Mod::evaluateShape (Mod::shapePreset (17), 0.3f), 1.0e-6f); // third gate closed
    EXPECT_NEAR (1.0f, Mod::evaluateShape (Mod::shapePreset (17), 0.05f), 1.0e-6f);
}

TEST (ModShape, WritesTheTextForm)
{
    EXPECT_EQ (juce::String ("0.0000,0.0000,0.0000;0.5000,1.0000,0.0000;1.0000,0.0000,0.0000"),
               Mod::shapeToString (Mod::shapePreset (1)));

    // A loop flag or a source does not fit the three-field form, so these points take seven
    // fields: x, y, curve, loop, then the sources of x, y and curve.
    auto looped = Mod::shapePreset (2);
    looped[0].loop = true;
    looped[1].ySource = 3;
    looped[1].curve = -0.25f;
    EXPECT_EQ (juce::String ("0.0000,0.0000,0.0000,1,0,0,0;1.0000,1.0000,-0.2500,0,0,3,0"),
               Mod::shapeToString (looped));

    expectSamePoints (looped, Mod::shapeFromString (Mod::shapeToString (looped)));
}

TEST (ModShape, ReadsEveryFieldCount)
{
    // The packed fourth field 3 has two bits set, which are read as the loop flag and x source 1.
    auto packed = pt (0.0f, 0.2f, 0.1f);
    packed.loop = true;
    packed.xSource = 1;

    auto legacyFull = pt (0.0f, 0.5f);
    legacyFull.ySource = 3;

    // Sources are held between 0 and 5, so 12 becomes 5 and -4 becomes 0, and the loop field 7
    // counts as true like any nonzero value would in a flag.
    auto clamped = pt (0.0f, 0.3f);
    clamped.loop = true;
    clamped.xSource = 5;
    clamped.curveSource = 0;

    struct Case { const char* text; std::vector<Mod::ShapePoint> expected; };
    // Ends are pinned after sorting: points at 0.1 and 0.9 move to 0 and 1. A NaN level becomes 0,
    // and 1e999, too large for a float, ends up at 1. Text that yields fewer than two points falls
    // back to preset 0.
    const Case cases[] = {
        { "0,0.2,0.1,3;1,1,0", { packed, pt (1.0f, 1.0f) } },           // 4 fields: packed bits
        { "0,0.5,0,0,0,3,0;1,1", { legacyFull, pt (1.0f, 1.0f) } },     // 7 fields; 2 fields
        { "0,0.3,0,7,12,0,-4;1,0.5,0,1,2", { clamped, pt (1.0f, 0.5f) } }, // sources clamped; 5 fields ignore extras
        { "1,0.25,0;0.5,0.5,0;0,0.75,0", { pt (0.0f, 0.75f), pt (0.5f, 0.5f), pt (1.0f, 0.25f) } }, // sorted
        { "0.1,2,3;0.9,-1,-3", { pt (0.0f, 1.0f, 1.0f), pt (1.0f, 0.0f, -1.0f) } },  // clamped, ends pinned
        { "0.5,0.5", Mod::shapePreset (0) },                              // one point: "Sine"
        { "", Mod::shapePreset (0) },
        { "garbage;;7;x,y;1,1", { pt (0.0f, 0.0f), pt (1.0f, 1.0f) } }, // "x,y" reads as 0,0; the rest is skipped
        { "0,nan,0;1,1e999,0", { pt (0.0f, 0.0f), pt (1.0f, 1.0f) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        expectSamePoints (c.expected, Mod::shapeFromString (c.text));
    }
}

} // namespace modShapeTest
