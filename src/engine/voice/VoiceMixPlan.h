#pragma once

#include <array>

/** How a voice mixes one sub-block: each voice filter's settings and the global filter's
    constants (each source's strip, level ramp and the way the samples run are the mixer's:
    VoiceMix::StripPlan). Made by `SynthVoice::renderSubBlock` before the sub-block's samples
    and kept by the voice, so that a sub-block whose inputs did not move reuses it in place of
    making it again. A plain value; audio thread only.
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

    /** The settings of one voice filter for a sub-block. */
    struct FilterMix
    {
        bool on = false;
        int inputs = 0;  ///< one bit per mixer source (1 << source) that feeds the filter
        int out = 0;
        float mix = 1.0f, level = 1.0f, send1 = 0.0f, send2 = 0.0f;
        PanGains pan;
        float cutoffStart = 1000.0f, cutoffStep = 0.0f;
        float resonance = 0.0f, drive = 0.0f, var = 0.0f;
        int type = 0;
    };

    std::array<FilterMix, 2> filters {};
    bool serial = false;              ///< filter 1 into filter 2

    // The global filter: on, the cutoff before its ramp, and the constants of its stages.
    bool fltOn = false, useDrive = false;
    float globalCutoff = 1000.0f, resonance = 0.0f, envAmount = 0.0f, keyOffset = 0.0f;
    float driveGain = 1.0f, driveMakeUp = 1.0f, globalTarget = 0.0f;
    int fltType = 0;
};
