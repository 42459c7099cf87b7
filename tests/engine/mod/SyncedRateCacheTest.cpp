/*
 * Feeds one SyncedRateCache a sequence of calls and compares each answer with the stateless
 * SyncedRateCache::compute. The order of the rows matters, because a stale result can only show up
 * when the call before it left something in the cache.
 */
#include "engine/mod/SyncedRateCache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace syncedRateCacheTest
{

TEST (SyncedRateCache, EveryChangedInputIsWorkedOutAgain)
{
    // Calls in order on one cache: each row changes one input of the row before (or none),
    // and must give exactly what the full computation gives.
    struct Call { const char* what; float beat; bool triplet, dotted; double scale, tempo; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const Call calls[] = {
        { "first call", 21.0f, false, false, 1.0, 120.0 },
        { "same inputs", 21.0f, false, false, 1.0, 120.0 },
        { "beat", 19.0f, false, false, 1.0, 120.0 },
        { "triplet", 19.0f, true, false, 1.0, 120.0 },
        { "dotted", 20.0f, true, true, 1.0, 120.0 },
        { "scale", 20.0f, true, true, 2.0, 120.0 },
        { "tempo", 20.0f, true, true, 2.0, 87.5 },
        { "signed zero scale", 20.0f, true, true, -0.0, 87.5 },
        { "zero scale", 20.0f, true, true, 0.0, 87.5 },
        { "beat a hair away", std::nextafter (20.0f, 21.0f), true, true, 0.0, 87.5 },
        { "NaN beat", nan, false, false, 1.0, 120.0 },
        { "NaN beat again", nan, false, false, 1.0, 120.0 },
        { "back to the first", 21.0f, false, false, 1.0, 120.0 },
    };

    SyncedRateCache cache;
    for (const auto& c : calls)
    {
        const auto expected = SyncedRateCache::compute (c.beat, c.triplet, c.dotted, c.scale, c.tempo);
        const auto got = cache.rate (c.beat, c.triplet, c.dotted, c.scale, c.tempo);
        // Bits are compared instead of values: a NaN result then equals itself, and 0.0 differs
        // from -0.0, which a plain == would hide.
        EXPECT_EQ (std::bit_cast<uint64_t> (got), std::bit_cast<uint64_t> (expected)) << c.what;
    }

    // The loop only proves that cache and computation agree, so these fix absolute values: 120 /
    // 60 = 2 beats per second, and 2 / (2/3) = 3.
    EXPECT_DOUBLE_EQ (SyncedRateCache::compute (21.0f, false, false, 1.0, 120.0), 2.0) << "one beat at 120 BPM";
    EXPECT_DOUBLE_EQ (SyncedRateCache::compute (19.0f, true, false, 1.0, 120.0), 3.0) << "2/3 beat at 120 BPM";
}

} // namespace syncedRateCacheTest
