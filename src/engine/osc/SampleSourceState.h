#pragma once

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
};
