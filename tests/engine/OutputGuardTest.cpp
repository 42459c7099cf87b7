/*
 * Feeds the guard blocks with one chosen sample in them and checks which blocks it silences. Each
 * block is refilled first, because a silenced one comes back as zeros, while the guard and its
 * count carry on through all the cases.
 */
#include "engine/OutputGuard.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace outputGuardTest
{

TEST (OutputGuard, SilencesAndCountsOnlyBlocksWithANonFiniteSample)
{
    OutputGuard guard;
    juce::AudioBuffer<float> block (2, 64);

    struct Case
    {
        float bad;
        bool silenced;
    };
    const Case cases[] = {
        { 0.5f, false },
        { std::numeric_limits<float>::max(), false },
        { std::numeric_limits<float>::quiet_NaN(), true },
        { std::numeric_limits<float>::infinity(), true },
        { -std::numeric_limits<float>::infinity(), true },
    };

    juce::uint32 expected = 0;
    for (const auto& c : cases)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                block.setSample (ch, i, 0.25f);
        // The very last sample of the second channel, so a scan that skips a channel or stops
        // early misses it.
        block.setSample (1, 63, c.bad);

        const AllocationCounter allocations;
        EXPECT_EQ (guard.process (block, 64), c.silenced) << c.bad;
        EXPECT_EQ (allocations.count(), 0u);

        // The running total goes 0, 0, 1, 2, 3 over the five cases.
        expected += c.silenced ? 1 : 0;
        EXPECT_EQ (guard.silencedBlocks(), expected);
        // Channel 0 held only good samples, so a zero here shows that the whole block was cleared.
        EXPECT_EQ (block.getSample (0, 0), c.silenced ? 0.0f : 0.25f) << c.bad;
        EXPECT_TRUE (OutputGuard::allFinite (block.getReadPointer (1), 64) || ! c.silenced);
    }

    // Only the rendered part is looked at and cleared.
    block.clear();
    // Sample 40 lies outside the 32 samples passed in.
    block.setSample (0, 40, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (guard.process (block, 32));
}

} // namespace outputGuardTest
