#pragma once

#include <functional>

struct EngineMonitor;

/**
    Which published peak a mixer meter shows. The audio thread writes the peaks into the
    processor's EngineMonitor; these read them with one relaxed atomic load each, so they may
    run on the message thread at any time without locks.
*/
namespace MixerMeters
{
    /** What a strip meters, in the channel strip's kind numbering. */
    enum class Tap
    {
        source,  ///< index 0..5: OSC A, OSC B, SUB, NOISE, RING, OSC C
        bus,     ///< index 0..1
        mainOut, ///< index 0 left, 1 right
        direct,  ///< index not used
        filter   ///< index 0..1
    };

    /** [any] The linear peak at a tap (index clamped); non-finite values read 0. */
    float read (const EngineMonitor& monitor, Tap tap, int index) noexcept;

    /** [message] A level source for a LevelMeter reading one tap of a monitor that outlives it. */
    std::function<float()> source (const EngineMonitor& monitor, Tap tap, int index);
}
