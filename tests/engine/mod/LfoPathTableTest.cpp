#include "engine/mod/LfoPathTable.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (LfoPathTable, ReadsTheRenderedLapPerAxis)
{
    auto table = std::make_unique<LfoPathTable>();
    EXPECT_EQ (0.5f, table->evaluate (0.3, 0));

    const auto path = LfoPath::preset (3);
    std::vector<float> x (LfoPathTable::tableSize), y (LfoPathTable::tableSize);
    path.render (x.data(), y.data(), LfoPathTable::tableSize);
    table->publish (path);

    struct Case { double phase; int axis; float expected; };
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
