#pragma once

#include "engine/osc/SlotWarps.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceOscillator.h"

#include <vector>

/** The per-sample player of the Sample and Multisample oscillators: up to 16 unison
    playheads reading the audio with 4-point cubic interpolation, with the loop modes, the
    loop cross-fade, mid/side stereo and the wave warps of both slots per unison voice.
    Stateless: the playheads, directions, finished flags and warp states live in the
    oscillator's `VoiceOscillator`. Audio thread only; allocates nothing.
*/
namespace SamplePlayer
{
    /** [any] A 4-point Catmull-Rom read of v at position x, with every index clamped to the
        audio. v must not be empty. */
    float hermite4 (const std::vector<float>& v, double x) noexcept;

    /** [any] True for the warp modes that reshape a sample player's output: every mode but
        the phase warps, FM and PD (0..8, 10..12, 22..27, 39..51 and 64). */
    bool isWaveWarp (int mode) noexcept;

    /** [audio] Adds one output sample of every unison voice of s into (left, right), advances
        the playheads through the loop mode and returns unison voice 0's value after its warps
        (the centre voice of the unison bass filter). s.sample must be set. */
    float renderSampleVoices (VoiceOscillator& o, const OscRenderSettings& s, const SlotWarps& warps,
                              float& left, float& right) noexcept;
}
