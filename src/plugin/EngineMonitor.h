#pragma once

#include <array>
#include <atomic>

/** Read-outs the audio thread publishes for the editor. Every value is a 32-bit atomic;
    the editor reads them without locks and may see a partly updated block. */
struct EngineMonitor
{
    static constexpr int maxDestinations = 2048;
    static constexpr int numLfos = 15;

    std::array<std::atomic<bool>, numLfos> lfoInUse {};
    std::atomic<float> tempo { 120.0f };
    std::array<std::atomic<float>, 8> expression {};

    /** Bus 1, bus 2, direct, then the output's left and right. */
    std::array<std::atomic<float>, 5> stageMeters {};

    std::atomic<bool> modulationActive { false };
    std::atomic<bool> keyHeld { false };

    /** The newest sounding voice's modulation sum per destination. */
    std::array<std::atomic<float>, maxDestinations> destinationValues {};
};
