#include "engine/filter/SvfCoefficients.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

void SvfCoefficients::setup (float cutoffHz, float resonance01, double sampleRateHz) noexcept
{
    jassert (sampleRateHz > 0.0);

    if (! (sampleRateHz > 0.0) || ! std::isfinite (sampleRateHz))
        return;

    // Written so that NaN falls to the safe end of each range; the upper limit comes last so
    // that even an absurdly low sample rate keeps tan() below its pole.
    const auto fc = std::min (cutoffHz >= 20.0f ? (double) cutoffHz : 20.0, 0.45 * sampleRateHz);
    const auto resonance = resonance01 > 0.0f ? std::min (resonance01, 1.0f) : 0.0f;

    const auto g = (float) std::tan (juce::MathConstants<double>::pi * fc / sampleRateHz);
    k = 2.0f - 1.96f * resonance;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void SvfCoefficients::reset() noexcept
{
    ic1eq.fill (0.0f);
    ic2eq.fill (0.0f);
}
