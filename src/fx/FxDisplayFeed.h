#pragma once

#include <atomic>
#include <vector>

/** Meter and scope data one effect instance publishes for the effect pages. */
struct FxDisplayFeed
{
    static constexpr int bufferSize = 17408;

    FxDisplayFeed() : buffer ((size_t) bufferSize, 0.0f) {}

    /** [audio] Both read-outs to zero, as for an empty rack. */
    void clear() noexcept
    {
        valueA.store (0.0f, std::memory_order_relaxed);
        valueB.store (0.0f, std::memory_order_relaxed);
    }

    std::atomic<float> valueA { 0.0f };
    std::atomic<float> valueB { 0.0f };
    std::vector<float> buffer;
};
