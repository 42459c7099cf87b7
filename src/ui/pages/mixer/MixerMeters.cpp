/*
 * Picks the atomic peak cell that belongs to a tap and index, and reads it without a lock. A meter
 * polls the same read through the closure that source returns, so both ways share one clamp and
 * one filter for non-finite values.
 */
#include "ui/pages/mixer/MixerMeters.h"

#include "engine/EngineMonitor.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace MixerMeters
{
float read (const EngineMonitor& monitor, Tap tap, int index) noexcept
{
    // The stage meters hold bus 1, bus 2, the direct output, then the output's left and right.
    const std::atomic<float>* cell = nullptr;
    switch (tap)
    {
        case Tap::source: cell = &monitor.sourceMeters[(size_t) juce::jlimit (0, 5, index)]; break;
        case Tap::bus: cell = &monitor.stageMeters[(size_t) juce::jlimit (0, 1, index)]; break;
        case Tap::direct: cell = &monitor.stageMeters[2]; break;
        // The output pair starts at cell 3, so index 0 reads cell 3 and index 1 or higher reads
        // cell 4.
        case Tap::mainOut: cell = &monitor.stageMeters[(size_t) (3 + juce::jlimit (0, 1, index))]; break;
        case Tap::filter: cell = &monitor.outputMeters[(size_t) juce::jlimit (0, 1, index)]; break;
    }
    if (cell == nullptr)
        return 0.0f;
    const auto v = cell->load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : 0.0f;
}

std::function<float()> source (const EngineMonitor& monitor, Tap tap, int index)
{
    // Holds the monitor by reference, so the monitor has to outlive the closure.
    return [&monitor, tap, index] { return read (monitor, tap, index); };
}
}
