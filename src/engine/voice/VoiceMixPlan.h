#pragma once

#include <array>

/** How a voice mixes one sub-block: each source's strip and level ramp and the way the
    samples run (the filters' settings are VoiceFilters'). Made by
    `SynthVoice::renderSubBlock` before the sub-block's samples and kept by the voice, so that
    a sub-block whose inputs did not move reuses it in place of making it again. A plain
    value; audio thread only.
*/
struct VoiceMixPlan
{
    /** The left and right gains of a pan law. */
    struct PanGains
    {
        float left = 1.0f, right = 1.0f;
    };

    /** The mixer settings of one source for a sub-block; the set-up writes every field. */
    struct SourceMix
    {
        bool silenced;
        bool followsEnv;
        int bus;
        float send1, send2;
        float start, step; ///< the level ramp
    };

    /** Osc A, Osc B, sub, noise, ring, Osc C. */
    std::array<SourceMix, 6> mix {};
    std::array<float, 6> targets {};  ///< each source's level target

    bool oscBlocks = true;  ///< the oscillators render the sub-block ahead of the mix
    bool wideSpans = true;  ///< the mix runs over the whole sub-block at once, not sample by sample
    int soleOsc = -1;       ///< the one oscillator that may go straight to the output, -1 for none
};
