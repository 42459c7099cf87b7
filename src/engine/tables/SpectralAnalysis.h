#pragma once

#include <cstdint>
#include <vector>

/** A short-time spectral analysis of one channel: 2048-point Hann windows every 512 samples.
    Frame f, bin k lives at f * binsPerFrame + k in both vectors. */
struct SpectralAnalysis
{
    static constexpr int fftOrder = 11;
    static constexpr int windowSize = 1 << fftOrder;
    static constexpr int hopSize = 512;
    static constexpr int binsPerFrame = windowSize / 2 + 1;

    int32_t frameCount = 0;
    std::vector<float> magnitudes;   ///< unnormalised magnitudes of the windowed transform
    std::vector<float> frequencies;  ///< instantaneous frequency of each bin, in bins

    void clear() noexcept
    {
        frameCount = 0;
        magnitudes.clear();
        frequencies.clear();
    }
};

/** [message] Fills target with the analysis of the first min (samples.size(), limit) samples. */
void analyseSpectrum (SpectralAnalysis& target, const std::vector<float>& samples, int64_t limit);
