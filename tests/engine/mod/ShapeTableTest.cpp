/*
 * Exercises ShapeTable from both sides: a point list goes in through publish, and evaluate,
 * evaluateModulated, getLoopX and hasModulatedPoints read back what was published.
 * Mod::evaluateShape on the original list serves as the reference for the plain reads. The later
 * tests cover an empty table, reads that must not allocate, and one thread publishing while
 * another reads. Each publish replaces the whole previous shape, flags included.
 */
#include "engine/mod/ShapeTable.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace shapeTableTest
{

namespace
{
    Mod::ShapePoint pt (float x, float y, float curve = 0.0f)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }
}

TEST (ShapeTable, EvaluatesLikeThePointList)
{
    auto table = std::make_unique<ShapeTable>();

    for (int n = 0; n < Mod::numShapePresets; ++n)
    {
        SCOPED_TRACE (n);
        const auto points = Mod::shapePreset (n);
        table->publish (points);

        for (int i = 0; i <= 1000; ++i)
        {
            const auto x = (float) i / 1000.0f;
            // The reference is clamped to 0..1 first, because the table is expected to return
            // clamped levels even where the point list's own evaluation overshoots.
            ASSERT_NEAR (juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (points, x)), table->evaluate (x), 1.0e-6f) << x;
        }

        EXPECT_EQ (table->evaluate (0.0), table->evaluate (-3.0));  // x clamped
        EXPECT_EQ (table->evaluate (1.0), table->evaluate (7.0));
    }

    // This preset drops vertically at x 0.5: the position of the step itself still reads the level
    // before it, and the new level starts just after.
    table->publish (Mod::shapePreset (4));
    EXPECT_EQ (1.0f, table->evaluate (0.5));
    EXPECT_EQ (0.0f, table->evaluate (0.5001));
}

TEST (ShapeTable, KeepsTheFirst128Points)
{
    std::vector<Mod::ShapePoint> points;
    for (int i = 0; i < 200; ++i)
        points.push_back (pt ((float) i / 199.0f, i % 2 == 0 ? 0.2f : 0.8f));

    auto table = std::make_unique<ShapeTable>();
    table->publish (points);

    // Point 127 has an odd index, so its level is 0.8, and its x is 127 / 199, about 0.638. With
    // the rest of the list cut off, the table holds that level up to x 1.
    const auto lastKept = points[127];
    EXPECT_EQ (lastKept.y, table->evaluate (lastKept.x + 0.01f));
    EXPECT_EQ (lastKept.y, table->evaluate (1.0));
    // x 0.3 lies near point 60, well before the cut, so the full list and the shortened table must
    // agree there.
    EXPECT_NEAR (Mod::evaluateShape (points, 0.3f), table->evaluate (0.3), 1.0e-6f);
}

TEST (ShapeTable, ReportsLoopAndModulatedPoints)
{
    auto table = std::make_unique<ShapeTable>();
    EXPECT_EQ (-1.0f, table->getLoopX());

    auto points = Mod::shapePreset (15);
    points[1].loop = true;
    points[3].loop = true;       // a later loop point replaces an earlier one
    points.back().loop = true;   // the last point cannot be a loop start
    table->publish (points);
    EXPECT_EQ (points[3].x, table->getLoopX());
    EXPECT_FALSE (table->hasModulatedPoints());

    // A source on the curve alone, with none on x or y, is enough to mark the shape as modulated.
    points[2].curveSource = 4;
    table->publish (points);
    EXPECT_TRUE (table->hasModulatedPoints());

    table->publish (Mod::shapePreset (1));
    EXPECT_EQ (-1.0f, table->getLoopX());
    EXPECT_FALSE (table->hasModulatedPoints());
}

TEST (ShapeTable, EvaluatesModulatedPoints)
{
    auto points = Mod::shapePreset (1);       // triangle
    points[1].ySource = 2;
    points[1].xSource = 1;

    auto table = std::make_unique<ShapeTable>();
    table->publish (points);

    const Mod::ShapeInputs none {};
    const Mod::ShapeInputs moved { 0.0f, 0.2f, -0.5f, 0.0f, 0.0f, 0.0f };

    // With all inputs at zero the modulated path must give the same result as the plain one.
    EXPECT_NEAR (table->evaluate (0.25), table->evaluateModulated (0.25, none), 1.0e-6f);
    // The peak moves to x 0.6 and drops to 0.5.
    EXPECT_NEAR (0.5f, table->evaluateModulated (0.6, moved), 1.0e-6f);
    // Both points lie halfway along a slope of the moved triangle: 0.3 / 0.6 * 0.5 = 0.25 going
    // up, and 0.8 is midway between the peak at 0.6 and the end at 1.
    EXPECT_NEAR (0.25f, table->evaluateModulated (0.3, moved), 1.0e-6f);
    EXPECT_NEAR (0.25f, table->evaluateModulated (0.8, moved), 1.0e-6f);
}

TEST (ShapeTable, EmptyListReadsThePeriodicTable)
{
    auto table = std::make_unique<ShapeTable>();
    // A table that was never published to must already be readable.
    EXPECT_EQ (0.0f, table->evaluate (0.3));
    table->publish ({});
    EXPECT_EQ (0.0f, table->evaluate (0.3));
    EXPECT_EQ (0.0f, table->evaluate (-2.7));
    EXPECT_EQ (0.0f, table->evaluateModulated (0.3, {}));
    EXPECT_EQ (0.0f, table->evaluate (std::numeric_limits<double>::quiet_NaN()));
}

TEST (ShapeTable, ReadsWithoutAllocating)
{
    auto points = Mod::shapePreset (10);
    points[3].ySource = 1;
    auto table = std::make_unique<ShapeTable>();
    table->publish (points);

    const Mod::ShapeInputs inputs { 0.0f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f };
    float sum = 0.0f;
    // Constructed after the table, the points and the publish, so that their allocations stay out
    // of the count.
    const AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        sum += table->evaluate (i / 100.0) + table->evaluateModulated (i / 100.0, inputs)
             + table->getLoopX() + (table->hasModulatedPoints() ? 1.0f : 0.0f);
    EXPECT_EQ (0u, counter.count());
    EXPECT_TRUE (std::isfinite (sum));
}

TEST (ShapeTable, PublishesDuringReadsNeverGiveAMixOfTwoShapes)
{
    // Two flat shapes of 128 points: a read that took points from both would land between
    // the two levels somewhere along x.
    const auto flat = [] (float y)
    {
        std::vector<Mod::ShapePoint> points;
        for (int i = 0; i < ShapeTable::maxPoints; ++i)
            points.push_back (pt ((float) i / (ShapeTable::maxPoints - 1), y));
        return points;
    };
    const auto low = flat (0.25f), high = flat (0.75f);

    auto table = std::make_unique<ShapeTable>();
    table->publish (low);

    std::atomic<bool> stop { false };
    // The main thread reads while this one publishes, alternating the two shapes for as long as
    // the reads last.
    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
            table->publish (i % 2 == 0 ? high : low);
    });

    int mixed = 0;
    const Mod::ShapeInputs inputs {};
    for (int i = 0; i < 200000; ++i)
    {
        const auto x = (i % 997) / 996.0;
        // Exact comparison works because 0.25 and 0.75 have exact float values. Misses are
        // counted, not asserted, since leaving the test here would destroy a thread that is still
        // joinable and end the program.
        for (const auto v : { table->evaluate (x), table->evaluateModulated (x, inputs) })
            mixed += (v == 0.25f || v == 0.75f) ? 0 : 1;
    }

    // The flag must be set before the join, or the writer would loop forever and the join would
    // never return.
    stop = true;
    writer.join();
    EXPECT_EQ (0, mixed);
}

} // namespace shapeTableTest
