#pragma once

#include <array>

/** The values a voice's mix set-up is made of: a pan law's gains and one source's strip
    for a sub-block. Shared by the mixer (VoiceMix), the filters (VoiceFilters) and the
    render core; plain values, audio thread only.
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
};
