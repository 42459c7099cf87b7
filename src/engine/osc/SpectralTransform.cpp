#include "engine/osc/SpectralTransform.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

SpectralTransform::SpectralTransform()
    : fft (std::make_unique<juce::dsp::FFT> (order)),
      hann ((size_t) size),
      scratch ((size_t) size)
{
    for (int i = 0; i < size; ++i)
        hann[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) size));

    // Engines differ in how they scale the inverse: measure it on a cosine of one cycle,
    // whose first sample is 2 / 2048 after a division by 2048.
    std::vector<Complex> probe ((size_t) size);
    probe[1] = probe[(size_t) size - 1] = Complex (1.0f, 0.0f);
    fft->perform (probe.data(), scratch.data(), true);
    inverseScale = std::ldexp (1.0f, -10) / scratch[0].real();
}

SpectralTransform::~SpectralTransform() = default;

void SpectralTransform::forward (Complex* data) noexcept
{
    fft->perform (data, scratch.data(), false);
    std::copy (scratch.begin(), scratch.end(), data);
}

const SpectralTransform::Complex* SpectralTransform::inverse (const Complex* data) noexcept
{
    fft->perform (data, scratch.data(), true);
    return scratch.data();
}
