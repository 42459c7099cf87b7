#pragma once

#include "engine/CachePrefetch.h"
#include "engine/osc/GranularPlayer.h"
#include "engine/osc/OutputWarps.h"

/** What an oscillator of a voice keeps for the sample-based types beyond its
    `VoiceOscillator`: the grains and the output warps' delay lines. */
struct SampleSourceState
{
    // The output warps' flag of whether they were written ends them, and the grain clock
    // and counter start the player: a note start reads both, side by side.
    OutputWarps outputWarps;
    GranularPlayer granular;

    /** [audio] The note-start state: no grains, clock and scan at 0. */
    void start() noexcept
    {
        granular.reset();
    }

    /** [audio] Asks the cache for what a note start reads and writes: the grain clock and
        counter, and whether the output warps were written. */
    void prefetchNoteStart() const noexcept
    {
        CachePrefetch::span (reinterpret_cast<const char*> (&outputWarps + 1) - 1, &granular.grainCounter + 1);
    }
};
