#pragma once

#include "engine/filter/FilterSaturators.h"

/** One stereo state-variable filter stage in topology-preserving trapezoidal form.

    Owned by `MultiFilter`, which keeps several of them; used on the thread that owns the
    filter ([audio] for voices and effects, [message] for the response display). The band
    state is bounded by `FilterSaturators::softClip6`, so even at full resonance the stage
    cannot run away.
*/
struct FilterSvf
{
    /** The three raw outputs of one update, with the helpers for the derived outputs. */
    struct Outputs
    {
        float input = 0.0f;
        float low = 0.0f;
        float band = 0.0f;
        float high = 0.0f;
        float k = 1.0f;

        /** Band with unity gain at the centre frequency. */
        [[nodiscard]] float normBand() const noexcept { return k * band; }
        [[nodiscard]] float notch() const noexcept { return low + high; }
        /** Input plus a resonance-scaled band boost; resonance01 is the filter's resonance. */
        [[nodiscard]] float peak (float resonance01) const noexcept
        {
            return input + k * band * (5.5f * resonance01 + 0.5f);
        }
    };

    //==============================================================================
    /** Sets the coefficients. freqHz is clamped to 20 .. 0.45 x sampleRateHz, resonance01
        to 0..1 (the damping goes from 2.006 at 0 to 0.006 at 1). [any] */
    void setup (float freqHz, float resonance01, double sampleRateHz) noexcept;

    /** As setup, with the damping k already computed by dampingFor. */
    void setupDamped (float freqHz, float kValue, double sampleRateHz) noexcept;

    /** Sets the coefficients from a precomputed g = tan (pi fc / fs) and damping k. */
    void setCoefficients (float gValue, float kValue) noexcept;

    /** Clears the integrator states of both channels. */
    void reset() noexcept;

    /** Band and low of one linear trapezoidal update. */
    template <typename Sample>
    struct Step
    {
        Sample band;
        Sample low;
    };

    /** One linear trapezoidal update of the integrator states s1 and s2 (s1 becomes
        2 band - s1, s2 becomes 2 low - s2) with the coefficients a1, a2, a3 of
        setCoefficients. Every state-variable filter of the code runs through this update:
        the stage below bounds the new states afterwards; the effects' filters and the
        voice's global filter (SvfCoefficients) and the drum renderer (in double precision)
        use it as it stands. [any] */
    template <typename Sample>
    static Step<Sample> linearStep (Sample x, Sample& s1, Sample& s2, Sample a1, Sample a2, Sample a3) noexcept
    {
        const auto d = x - s2;
        const auto band = a1 * s1 + a2 * d;
        const auto low = s2 + a2 * s1 + a3 * d;
        s1 = Sample (2) * band - s1;
        s2 = Sample (2) * low - s2;
        return { band, low };
    }

    /** Runs one sample of channel 0 or 1 through the stage. */
    Outputs process (int channel, float x0) noexcept
    {
        auto& s1 = ic1eq[channel];
        auto& s2 = ic2eq[channel];
        const auto [bp, lp] = linearStep (x0, s1, s2, a1, a2, a3);
        s1 = FilterSaturators::softClip6 (s1);
        s2 = FilterSaturators::flushTiny (s2);
        return { x0, lp, bp, x0 - k * bp - lp, k };
    }

    /** The damping for a resonance of 0..1. */
    static float dampingFor (float resonance01) noexcept;

    float ic1eq[2] {};
    float ic2eq[2] {};
    float k = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float g = 0.0f;
};
