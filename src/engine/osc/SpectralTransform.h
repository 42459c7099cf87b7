#pragma once

#include <array>
#include <complex>
#include <memory>
#include <vector>

namespace juce::dsp { class FFT; }

/** The 2048-point transform engine of a voice's spectral oscillators: the FFT, the periodic
    Hann window and the factor that makes the engine's inverse transform divide by 2048.

    One per voice, shared by its three oscillators; built with the voice (allocates), used on
    the audio thread only, one transform at a time. */
class SpectralTransform
{
public:
    using Complex = std::complex<float>;

    static constexpr int order = 11;
    static constexpr int size = 1 << order;

    /** [message] Builds the FFT engine, the window and the scratch buffer (allocates). */
    SpectralTransform();
    ~SpectralTransform();

    /** [audio] The unnormalised forward transform of data, in place. */
    void forward (Complex* data) noexcept;

    /** [audio] The inverse transform of data, divided by 2048, into the scratch buffer;
        returns the scratch. */
    const Complex* inverse (const Complex* data) noexcept;

    /** The periodic Hann window, 2048 values: 0.5 - 0.5 cos (2 pi i / 2048). */
    const float* window() const noexcept { return hann.data(); }

    /** The factor that brings the engine's inverse transform to a division by 2048. */
    float scale() const noexcept { return inverseScale; }

private:
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> hann;
    std::vector<Complex> scratch;
    float inverseScale = 1.0f;

    SpectralTransform (const SpectralTransform&) = delete;
    SpectralTransform& operator= (const SpectralTransform&) = delete;
};
