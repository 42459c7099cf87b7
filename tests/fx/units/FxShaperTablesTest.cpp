#include "fx/units/FxDistortion.h"
#include "fx/units/FxShaperTables.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace fxShaperTablesTest
{

namespace
{
    using Curve = std::array<float, FxShaperTables::size>;

    Curve constantCurve (float value)
    {
        Curve c;
        c.fill (value);
        return c;
    }
}

TEST (FxShaperTables, ASecondWriteWaitsUntilTheBlockReadingTheFirstHasEnded)
{
    FxShaperTables tables;
    const auto quarter = constantCurve (0.25f), threeQuarters = constantCurve (0.75f);

    const auto first = tables.take();                 // a block reads the starting curves
    tables.write (0, quarter.data());                 // into the other half: no wait
    EXPECT_EQ (tables.active (0)[0], 0.25f);

    std::atomic<bool> written { false };
    std::thread writer ([&]
    {
        tables.write (0, threeQuarters.data());       // would land in the half `first` reads
        written = true;
    });

    juce::Thread::sleep (30);
    EXPECT_FALSE (written.load());
    for (int i = 0; i < FxShaperTables::size; ++i)
        ASSERT_EQ (first.a[i], (float) i / 256.0f) << i;

    const auto second = tables.take();                // the next block moves to the new half
    EXPECT_EQ (second.a[0], 0.25f);

    writer.join();
    EXPECT_TRUE (written.load());
    EXPECT_EQ (second.a[0], 0.25f);
    EXPECT_EQ (tables.take().a[0], 0.75f);
}

TEST (FxShaperTables, DistortionBlocksSeeOneWholeCurveWhileCurvesAreRewritten)
{
    // X-Shaper at blend 0 through a constant curve A gives |output| = that constant for
    // every sample (the curves are 0.1 apart); a curve changed or half-written during a
    // block would break that.
    FxDistortion unit;
    unit.prepare (48000.0);
    Fx::DistortionParams params;
    params.mode = 12;
    params.mix = 1.0f;

    constexpr int block = 64;
    std::array<float, block> input {};
    juce::Random random (3);
    for (auto& x : input)
        x = 0.1f + 0.8f * random.nextFloat();

    // The unit starts with A as the straight line, which follows the input: make it flat
    // before the first block.
    unit.getShaperTables().write (0, constantCurve (0.5f).data());

    std::atomic<bool> stop { false };
    std::atomic<int> mixedBlocks { 0 }, blocks { 0 };
    std::thread audio ([&]
    {
        std::array<float, block> left {}, right {};
        while (! stop.load())
        {
            left = input;
            right = input;
            unit.process (left.data(), right.data(), block, params, 261.63f);
            for (int i = 1; i < block; ++i)
                if (std::abs (std::abs (left[(size_t) i]) - std::abs (left[0])) > 1.0e-4f)
                {
                    ++mixedBlocks;
                    break;
                }
            ++blocks;
        }
    });

    while (blocks.load() == 0)
        std::this_thread::yield();

    for (int k = 0; k < 200; ++k)
    {
        const auto curve = constantCurve (0.05f + 0.1f * (float) (k % 10));
        unit.getShaperTables().write (0, curve.data());
    }

    stop = true;
    audio.join();
    EXPECT_EQ (mixedBlocks.load(), 0) << "of " << blocks.load() << " blocks";
}

} // namespace fxShaperTablesTest
