#pragma once

#include "engine/filter/FilterSvf.h"

#include <array>

/** The state and coefficients of a stereo state-variable filter in trapezoidal form, for
    callers that run the filter update themselves (the voice's global filter, the utility
    effect's high- and low-pass).

    Plain value type owned by its user and used on that user's thread. step() runs
    FilterSvf's linear update on one channel's states, without the stage's bounds.
*/
struct SvfCoefficients
{
    static constexpr int numChannels = 2;

    std::array<float, numChannels> ic1eq {};
    std::array<float, numChannels> ic2eq {};
    float k = 2.0f;
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;

    //==============================================================================
    /** Sets k, a1, a2 and a3 and leaves the states alone. cutoffHz is limited to
        20 Hz .. 0.45 x sampleRateHz (a cutoff that is not a number counts as 20 Hz),
        resonance01 to 0..1, which takes the damping k from 2 down to 0.04. A sample rate
        that is not positive leaves the coefficients unchanged. [any]
    */
    void setup (float cutoffHz, float resonance01, double sampleRateHz) noexcept;

    /** Clears the integrator states of both channels, keeping the coefficients. [any] */
    void reset() noexcept;

    /** Runs one sample of channel 0 or 1 through the linear update; returns band and low. */
    FilterSvf::Step<float> step (size_t channel, float x) noexcept
    {
        return FilterSvf::linearStep (x, ic1eq[channel], ic2eq[channel], a1, a2, a3);
    }
};
