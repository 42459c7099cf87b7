/*
 * Checks the index lists that buildOrder makes for a kind and a note count, and the random
 * generator kept beside it. The order helper copies each list into a vector, which the tests
 * compare with literal sequences, edge counts and a coverage check. The generator is checked
 * against the same recurrence worked out in plain 64-bit arithmetic.
 */
#include "sequencer/arp/ArpOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace arpOrderTest
{

using namespace ArpAdv;

namespace
{
    std::vector<int> order (int kind, int n)
    {
        const auto list = buildOrder (kind, n);
        return { list.begin(), list.end() };
    }
}

TEST (ArpOrder, EveryKindOverFourNotes)
{
    const std::vector<std::vector<int>> expected {
        { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 0, 1, 2, 3, 2, 1 }, { 3, 2, 1, 0, 1, 2 },
        { 0, 1, 2, 3, 3, 2, 1, 0 }, { 3, 2, 1, 0, 0, 1, 2, 3 }, { 0, 1, 0, 2, 0, 3 },
        { 0, 1, 0, 2, 0, 3, 0, 2 }, { 0, 3, 1, 3, 2, 3 }, { 0, 3, 1, 3, 2, 3, 1, 3 },
        { 0, 3, 1, 2 }, { 0, 2, 3, 1 }, { 0, 3, 1, 2, 0, 2, 3, 1 }
    };
    for (int kind = 0; kind <= 12; ++kind)
        EXPECT_EQ (order (kind, 4), expected[(size_t) kind]) << "kind " << kind;

    // Kinds past 12 fall back to the rising order of kind 0.
    for (const auto kind : { 13, 14, 17, 99 })
        EXPECT_EQ (order (kind, 4), (std::vector<int> { 0, 1, 2, 3 })) << kind;
}

TEST (ArpOrder, SmallAndOddCounts)
{
    EXPECT_EQ (order (11, 5), (std::vector<int> { 0, 2, 3, 1, 4 }));
    EXPECT_EQ (order (7, 5), (std::vector<int> { 0, 1, 0, 2, 0, 3, 0, 4, 0, 3, 0, 2 }));
    EXPECT_EQ (order (2, 2), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (order (3, 2), (std::vector<int> { 1, 0 }));

    for (int kind = 0; kind <= 12; ++kind)
    {
        // These kinds join two full runs and keep both ends, so a single note appears twice.
        const auto twice = kind == 4 || kind == 5 || kind == 12;
        const auto expected = twice ? std::vector<int> { 0, 0 } : std::vector<int> { 0 };
        EXPECT_EQ (order (kind, 1), expected) << kind;
        EXPECT_TRUE (order (kind, 0).empty());
        EXPECT_TRUE (order (kind, -3).empty());
    }
}

TEST (ArpOrder, SixtyFourNotesFitAndEveryIndexAppears)
{
    for (int kind = 0; kind <= 12; ++kind)
    {
        const auto list = order (kind, 64);
        EXPECT_LE ((int) list.size(), OrderList::capacity) << kind;
        std::vector<bool> seen (64);
        for (const auto i : list)
        {
            // ASSERT leaves the test here, before a bad index could reach seen.
            ASSERT_TRUE (i >= 0 && i < 64) << kind;
            seen[(size_t) i] = true;
        }
        for (int i = 0; i < 64; ++i)
            EXPECT_TRUE (seen[(size_t) i]) << "kind " << kind << " misses " << i;
    }
}

TEST (ArpOrder, GeneratorFollowsTheLcg)
{
    Random48 random (1234);
    uint64_t state = 1234;
    for (int i = 0; i < 5; ++i)
    {
        // The product may pass 64 bits, but unsigned wrap-around keeps the result modulo 2^48
        // exact, as 2^48 divides 2^64.
        state = (state * 25214903917ull + 11) % (1ull << 48);
        EXPECT_EQ (random.next(), (uint32_t) (state >> 16));
    }

    Random48 never (1), always (1);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_FALSE (never.test (0.0f));
        EXPECT_TRUE (always.test (1.0f));
        const auto k = never.nextInt (7);
        EXPECT_TRUE (k >= 0 && k < 7);
    }
}

} // namespace arpOrderTest
