/*
 * Computes the coefficients and clears the states that FilterSvf::process runs on; setup leads to
 * setupDamped and that to setCoefficients, so a caller can enter at the step it has values for.
 */
#include "engine/filter/FilterSvf.h"

#include <algorithm>
#include <cmath>

float FilterSvf::dampingFor (float resonance01) noexcept
{
    return 2.0f * std::pow (1.0f - std::clamp (resonance01, 0.0f, 1.0f), 1.6f) + 0.006f;
}

void FilterSvf::setup (float freqHz, float resonance01, double sampleRateHz) noexcept
{
    setupDamped (freqHz, dampingFor (resonance01), sampleRateHz);
}

void FilterSvf::setupDamped (float freqHz, float kValue, double sampleRateHz) noexcept
{
    const auto fs = (float) sampleRateHz;
    // The ceiling keeps the tangent's argument below pi / 2, where it would blow up; at 48 kHz it
    // is 21600 Hz.
    const auto fc = freqHz < 20.0f ? 20.0f : std::min (freqHz, 0.45f * fs);
    setCoefficients (std::tan (3.14159265358979f * fc / fs), kValue);
}

void FilterSvf::setCoefficients (float gValue, float kValue) noexcept
{
    g = gValue;
    k = kValue;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void FilterSvf::reset() noexcept
{
    ic1eq[0] = ic1eq[1] = 0.0f;
    ic2eq[0] = ic2eq[1] = 0.0f;
}
