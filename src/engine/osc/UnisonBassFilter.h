#pragma once

#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceOscillator.h"

/** The unison bass filter of a sample oscillator's stack: the side voices lose everything
    below the cut-off (2.3 times the pitch) at 24 dB per octave, and the low end comes from the
    centre voice alone, lifted to make up for the missing side voices. The coefficients are
    the settings' (made once per sub-block), the integrators the oscillator's. */
namespace UnisonBassFilter
{
    /** [audio] Filters (left, right), which hold the side voices, and adds the centre voice. */
    void process (const OscRenderSettings& s, VoiceOscillator::BassFilterState& state, float centre,
                  float& left, float& right) noexcept;

    /** [audio] `process` for count samples in place: the same numbers as count calls, with
        the left, right and centre filters side by side in the lanes of one vector. */
    void processBlock (const OscRenderSettings& s, VoiceOscillator::BassFilterState& state, const float* centre,
                       float* left, float* right, int count) noexcept;
}
