/*
 * Checks that a published LFO path reads back as one rendered lap, interpolated between table
 * entries for each axis, and that a read stays whole while another thread publishes. Both tests
 * render the same paths themselves and take those laps as the reference. In the second, a writer
 * thread alternates two paths while the test thread reads; two atomics carry the stop request and
 * the writer's progress.
 */
#include "engine/mod/LfoPathTable.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace lfoPathTableTest
{

TEST (LfoPathTable, ReadsTheRenderedLapPerAxis)
{
    auto table = std::make_unique<LfoPathTable>();
    EXPECT_EQ (0.5f, table->evaluate (0.3, 0));

    const auto path = LfoPath::preset (3);
    std::vector<float> x (LfoPathTable::tableSize), y (LfoPathTable::tableSize);
    path.render (x.data(), y.data(), LfoPathTable::tableSize);
    table->publish (path);

    struct Case { double phase; int axis; float expected; };
    // Phase times 1024 gives the table position: 0.25 is entry 256. Phase 1.0 is held at 0.99999,
    // position 1023.98976, hence the factor 0.98976 from the last entry towards entry 0.
    const Case cases[] = {
        { 0.0, 0, x[0] },
        { 0.0, 1, y[0] },
        { 0.25, 2, y[256] },                               // any axis but 0 reads Y
        { 100.5 / 1024.0, 0, 0.5f * (x[100] + x[101]) },
        { 1.0, 0, x[1023] + (x[0] - x[1023]) * 0.98976f }, // held just below the end
        { -0.2, 1, y[0] },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.phase << " axis " << c.axis);
        EXPECT_NEAR (c.expected, table->evaluate (c.phase, c.axis), 1.0e-5f);
    }

    EXPECT_EQ (x[0], table->evaluate (std::numeric_limits<double>::quiet_NaN(), 0));

    float sum = 0.0f;
    const AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        sum += table->evaluate (i / 100.0, i % 2);
    EXPECT_EQ (0u, counter.count());
    EXPECT_GT (sum, 0.0f);
}

TEST (LfoPathTable, PublishesDuringReadsNeverGiveAMixOfTwoPaths)
{
    // Reads halfway between two entries: one that took its two entries from different
    // laps gives a value that neither lap gives.
    constexpr auto n = LfoPathTable::tableSize;
    const auto first = LfoPath::preset (0), second = LfoPath::preset (3);
    std::vector<float> x1 (n), y1 (n), x2 (n), y2 (n);
    first.render (x1.data(), y1.data(), n);
    second.render (x2.data(), y2.data(), n);

    const auto between = [] (const std::vector<float>& t, int i)
    {
        // The mask wraps the last entry's neighbour to entry 0, which needs a power-of-two table
        // size.
        const auto a = t[(size_t) i], b = t[(size_t) ((i + 1) & (n - 1))];
        return a + (b - a) * 0.5f;
    };

    auto table = std::make_unique<LfoPathTable>();
    table->publish (first);

    std::atomic<bool> stop { false };
    std::atomic<int> publishes { 0 };
    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            table->publish (i % 2 == 0 ? second : first);
            publishes = i + 1;
        }
    });

    // Reads go on until a good number of publishes has landed among them.
    int mixed = 0;
    for (int k = 0; k < 200000 || publishes.load() < 2000; ++k)
    {
        // 7 shares no factor with 1024, so 1024 reads in a row visit each entry once.
        const auto i = (k * 7) % n;
        const auto v = table->evaluate ((i + 0.5) / n, 0);
        mixed += (v == between (x1, i) || v == between (x2, i)) ? 0 : 1;
    }

    // Set before the join: the writer loops until it sees this, so joining first would never
    // return.
    stop = true;
    writer.join();
    EXPECT_EQ (0, mixed);
}

} // namespace lfoPathTableTest
