#include "platform/ProcessMemory.h"
#include "engine/LazyZeroMemory.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>

namespace
{
    constexpr size_t megabytes = 64;
    constexpr size_t blockBytes = megabytes << 20;
}

TEST (LazyZeroMemory, ReadsZerosAndCommitsOnlyWhatIsWritten)
{
    LazyZeroMemory block;
    const auto before = ProcessMemory::residentBytes();
    block.allocate (blockBytes);
    ASSERT_NE (block.data(), nullptr);
    EXPECT_EQ (block.size(), blockBytes);

    const auto* floats = block.as<float>();
    const auto count = blockBytes / sizeof (float);
    EXPECT_TRUE (std::all_of (floats, floats + count, [] (float x) { return x == 0.0f; })) << "reads as zeros";

    const auto afterReading = ProcessMemory::residentBytes();
    std::fill_n (block.as<float>(), count / 2, 1.0f);
    const auto afterWriting = ProcessMemory::residentBytes();

    if (before > 0)
    {
        EXPECT_LT (afterReading - before, (juce::int64) (8 << 20)) << "reading commits nothing";
        EXPECT_GT (afterWriting - afterReading, (juce::int64) ((megabytes / 2 - 4) << 20)) << "writing half commits half";
        EXPECT_LT (afterWriting - afterReading, (juce::int64) ((megabytes / 2 + 8) << 20));
    }

    EXPECT_EQ (block.as<float>()[count / 2 - 1], 1.0f);
    EXPECT_EQ (block.as<float>()[count / 2], 0.0f);
}

TEST (LazyZeroMemory, ReallocatingGivesFreshZerosAndMovingKeepsTheBlock)
{
    LazyZeroMemory block;
    block.allocate (4096 * 3);
    std::fill_n (block.as<float>(), 3 * 1024, 2.0f);

    block.allocate (4096 * 3);
    EXPECT_EQ (block.as<float>()[100], 0.0f);
    block.as<float>()[5] = 7.0f;

    LazyZeroMemory moved (std::move (block));
    EXPECT_EQ (block.data(), nullptr);
    EXPECT_EQ (block.size(), 0u);
    EXPECT_EQ (moved.as<float>()[5], 7.0f);

    moved.allocate (0);
    EXPECT_EQ (moved.data(), nullptr);
}
