/*
 * Checks LFO paths, closed loops of points in a unit square, from presets and text form to the
 * spline through the points and the lap rendered from it. pointAt is tested by phase, while render
 * is tested by the spacing of its samples, which should lie equally far apart along the path.
 * Excluded points take segments out of the lap, and tidyExcluded keeps their list sorted, in range
 * and short of the full set. The rendering tests measure distances in a Lap, between two samples
 * or from a sample to a path point.
 */
#include "engine/mod/LfoModes.h"
#include "engine/mod/LfoPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lfoPathTest
{

namespace
{
    struct Lap
    {
        std::vector<float> x, y;
    };

    // The default of 4096 samples divides by four, so the corners of a square fall on whole
    // indexes: 0, 1024, 2048 and 3072.
    Lap renderLap (const LfoPath& path, int n = 4096)
    {
        Lap lap { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        path.render (lap.x.data(), lap.y.data(), n);
        return lap;
    }

    float distance (const Lap& lap, size_t a, size_t b)
    {
        return std::hypot (lap.x[a] - lap.x[b], lap.y[a] - lap.y[b]);
    }

    float distanceTo (const Lap& lap, size_t k, LfoPath::Point p)
    {
        return std::hypot (lap.x[k] - p.x, lap.y[k] - p.y);
    }
}

TEST (LfoModes, NamesAndChaosModes)
{
    const auto names = lfoModeNames();
    ASSERT_EQ (numLfoModes, names.size());
    EXPECT_EQ (juce::String ("Chaos Rossler"), names[3]);
    EXPECT_EQ (juce::String ("S&H"), names[4]);

    // Runs past modes 2 and 3 on both sides, so a test such as "mode >= 2" would fail at 4 and 5.
    for (int mode = -1; mode <= 5; ++mode)
        EXPECT_EQ (mode == 2 || mode == 3, isChaosLfoMode (mode)) << mode;
}

TEST (LfoPath, PresetsHaveTheirPointsAndNames)
{
    const auto names = LfoPath::presetNames();
    ASSERT_EQ (LfoPath::numPresets, names.size());
    EXPECT_EQ (juce::String ("Random Loop"), names[7]);

    const size_t sizes[] = { 8, 4, 3, 12, 10, 6, 6, 7 };
    for (int n = 0; n < LfoPath::numPresets; ++n)
    {
        SCOPED_TRACE (names[n]);
        const auto path = LfoPath::preset (n);
        EXPECT_EQ (sizes[n], path.points.size());
        EXPECT_TRUE (path.excluded.empty());
        // The bounds are strict: a preset point on the very edge of the square fails too.
        for (const auto& p : path.points)
            EXPECT_TRUE (p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f);
    }

    EXPECT_EQ (8u, LfoPath::preset (8).points.size());   // out of range: "Circle"
    EXPECT_NEAR (0.88f, LfoPath::preset (0).points[0].x, 1.0e-6f);
    EXPECT_NEAR (0.92f, LfoPath::preset (4).points[0].y, 1.0e-6f);   // star starts at the top
}

TEST (LfoPath, PointAtFollowsTheClosedSpline)
{
    const auto square = LfoPath::preset (1);

    const auto start = square.pointAt (0.0f);
    EXPECT_EQ (0.15f, start.x);
    EXPECT_EQ (0.15f, start.y);

    const auto quarter = square.pointAt (0.25f);
    // With four points, a quarter of the phase is one side, so 0.25 lands on the second point.
    // 1.25 must wrap to exactly the same floats, not just to near ones.
    const auto nextLap = square.pointAt (1.25f);
    EXPECT_EQ (quarter.x, nextLap.x);
    EXPECT_EQ (quarter.y, nextLap.y);
    EXPECT_NEAR (0.15f, quarter.x, 1.0e-6f);
    EXPECT_NEAR (0.85f, quarter.y, 1.0e-6f);

    // Halfway along the first side the spline bulges outwards past the straight edge.
    EXPECT_LT (square.pointAt (0.125f).x, 0.15f);

    // Without points there is no spline to follow and the centre of the square is returned; one
    // point alone is returned as it is, even at phase 0.9.
    EXPECT_EQ (0.5f, LfoPath().pointAt (0.3f).x);
    LfoPath single;
    single.points = { { 0.2f, 0.7f } };
    EXPECT_EQ (0.7f, single.pointAt (0.9f).y);

    // Points far outside the square still give coordinates inside it.
    LfoPath wild;
    // The infinite coordinate can turn spline sums into NaN (infinity minus infinity), and a NaN
    // result would fail both comparisons below.
    wild.points = { { -5.0f, 0.5f }, { 9.0f, 0.5f }, { INFINITY, 0.5f } };
    for (float phase = 0.0f; phase < 1.0f; phase += 0.05f)
    {
        const auto p = wild.pointAt (phase);
        EXPECT_TRUE (p.x >= 0.0f && p.x <= 1.0f) << phase;
    }
}

TEST (LfoPath, TidiesExcludedIndexes)
{
    struct Case { int numPoints; std::vector<int> in, expected; };
    // With five points, 7 and -1 are out of range and the second 2 is a duplicate, which leaves 2.
    // With all three points excluded, the highest index is dropped from the sorted list, so point
    // 2 is the one still visited.
    const Case cases[] = {
        { 5, { 7, 2, 2, -1 }, { 2 } },
        { 3, { 2, 1, 0 }, { 0, 1 } },        // one point stays visited
        { 4, { 3, 1 }, { 1, 3 } },
        { 4, {}, {} },
    };

    for (const auto& c : cases)
    {
        LfoPath path;
        // Only the number of points matters to the tidying, so their coordinates stay at the
        // defaults.
        path.points.resize ((size_t) c.numPoints);
        path.excluded = c.in;
        path.tidyExcluded();
        EXPECT_EQ (c.expected, path.excluded) << c.numPoints;
    }
}

TEST (LfoPath, ReadsAndWritesTheTextForm)
{
    LfoPath path;
    path.points = { { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 0.5f, 1.0f } };
    path.excluded = { 1 };
    const juce::String text ("0.2500,0.5000;0.7500,0.5000;0.5000,1.0000|1");
    EXPECT_EQ (text, path.toString());

    const auto read = LfoPath::fromString (text);
    ASSERT_EQ (3u, read.points.size());
    EXPECT_EQ (0.75f, read.points[1].x);
    EXPECT_EQ (std::vector<int> { 1 }, read.excluded);

    struct Case { const char* text; size_t points; std::vector<int> excluded; };
    // In the list after the bar, blanks are trimmed, the empty entry is skipped, 9 is out of range
    // for four points and the repeated 3 counts once; the rest comes out sorted as 0, 3.
    const Case cases[] = {
        { "0.1,0.1;0.9,0.9", 8, {} },                         // two points: "Circle"
        { "", 8, {} },
        { "0.1,0.1;0.9;0.9,0.9;0.5,0.2", 3, {} },            // a one-field group is skipped
        { "0,0;1,0;1,1;0,1| 3 , ,9,0,3", 4, { 0, 3 } },
        { "2,-1;0.5,0.5;0.3,0.3|", 3, {} },                  // points are not clamped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto p = LfoPath::fromString (c.text);
        EXPECT_EQ (c.points, p.points.size());
        EXPECT_EQ (c.excluded, p.excluded);
    }

    EXPECT_EQ (2.0f, LfoPath::fromString ("2,-1;0.5,0.5;0.3,0.3").points[0].x);
}

TEST (LfoPath, RendersOneLapAtConstantSpeed)
{
    const auto lap = renderLap (LfoPath::preset (1));
    const auto square = LfoPath::preset (1).points;

    // The four sides are the same length, so each point is reached a quarter lap apart.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_LT (distanceTo (lap, k * 1024, square[k]), 1.0e-3f) << k;

    const auto step = distance (lap, 0, 1);
    for (size_t k = 1; k < lap.x.size(); ++k)
        ASSERT_NEAR (step, distance (lap, k - 1, k), step * 0.05f) << k;
    // The last sample lies one step before the start, so a repeated lap runs on without playing
    // its first sample twice.
    EXPECT_NEAR (step, distance (lap, lap.x.size() - 1, 0), step * 0.05f);   // closed
}

TEST (LfoPath, JumpsAcrossExcludedPointsWithoutTime)
{
    auto path = LfoPath::preset (1);
    // Excluding point 1 removes the segment that leaves it, from 1 to 2. The lap still arrives at
    // point 1, but only at its end.
    path.excluded = { 1 };
    const auto lap = renderLap (path);
    const auto& p = path.points;

    // Three equal segments travelled: 2 to 3, 3 to 0 and 0 to 1, starting at point 2.
    EXPECT_LT (distanceTo (lap, 0, p[2]), 1.0e-3f);
    // 4096 / 3 truncates to 1365 where the exact place is 1365.33, and sample 4095 is one step
    // short of the end, so these tolerances are wider than the one for sample 0.
    EXPECT_LT (distanceTo (lap, 4096 / 3, p[3]), 2.0e-3f);
    EXPECT_LT (distanceTo (lap, 2 * 4096 / 3, p[0]), 2.0e-3f);
    EXPECT_LT (distanceTo (lap, 4095, p[1]), 2.0e-3f);

    const auto step = distance (lap, 0, 1);
    // The gap from the last sample back to the first is left out on purpose: it is the jump from
    // point 1 to point 2, a whole side of the square.
    for (size_t k = 1; k < lap.x.size(); ++k)
        ASSERT_NEAR (step, distance (lap, k - 1, k), step * 0.05f) << k;
}

TEST (LfoPath, DegeneratePathsRenderInsideTheSquare)
{
    LfoPath empty;
    auto lap = renderLap (empty, 64);
    for (size_t k = 0; k < 64; ++k)
        EXPECT_TRUE (lap.x[k] == 0.5f && lap.y[k] == 0.5f);

    LfoPath single;
    single.points = { { 0.2f, 0.9f } };
    lap = renderLap (single, 64);
    EXPECT_EQ (0.2f, lap.x[10]);
    EXPECT_EQ (0.9f, lap.y[63]);

    // Every point but one excluded: the remaining one still travels its segment.
    auto star = LfoPath::preset (4);
    // Tidying reduces the ten exclusions to nine and leaves point 9, whose segment back to point 0
    // then makes up the whole lap.
    star.excluded = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    star.tidyExcluded();
    lap = renderLap (star, 256);
    for (size_t k = 0; k < 256; ++k)
        ASSERT_TRUE (std::isfinite (lap.x[k]) && lap.x[k] >= 0.0f && lap.x[k] <= 1.0f);

    // A count of zero must write nothing, so one float can stand in for both output arrays.
    float untouched = -1.0f;
    LfoPath::preset (0).render (&untouched, &untouched, 0);
    EXPECT_EQ (-1.0f, untouched);
}

} // namespace lfoPathTest
