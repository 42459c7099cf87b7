#pragma once

#include "engine/CachePrefetch.h"
#include "engine/osc/GranularPlayer.h"
#include "engine/osc/OutputWarps.h"

/** What an oscillator of a voice keeps for the sample-based types beyond its
    `VoiceOscillator`: the grains and the output warps' delay lines. */
struct SampleSourceState
{
    GranularPlayer granular;
    OutputWarps outputWarps;

    /** [audio] The note-start state: no grains, clock and scan at 0. */
    void start() noexcept
    {
        granular.reset();
    }

    /** [audio] Asks the cache for what a note start and a first sample render write: the
        grain clock and counter, and the output warps' own state. */
    void prefetchNoteStart() const noexcept
    {
        CachePrefetch::span (&granular.grainClock, &granular.grainCounter + 1);
        CachePrefetch::object (outputWarps);
    }
};
