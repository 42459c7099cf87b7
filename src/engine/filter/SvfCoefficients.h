#pragma once

#include <array>

/** The state and coefficients of a stereo state-variable filter in trapezoidal form, for
    callers that run the filter update themselves (the voice's global filter, the utility
    effect's high- and low-pass).

    Plain value type owned by its user and used on that user's thread. Per channel c the
    update reads: v = x - ic2eq[c]; band = a1 ic1eq[c] + a2 v; low = ic2eq[c] + a2 ic1eq[c]
    + a3 v; then ic1eq[c] = 2 band - ic1eq[c] and ic2eq[c] = 2 low - ic2eq[c].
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
};
