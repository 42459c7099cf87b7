#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include <juce_core/juce_core.h>

/** Signal helpers for the wavetable tests: single-cycle sources and harmonic amplitudes. */
namespace TableTest
{
/** One cycle of `size` samples holding a sine at `harmonic` with `amplitude` and phase. */
inline std::vector<float> sineCycle (int harmonic, float amplitude = 1.0f, int size = 2048,
                                     double phase = 0.0)
{
    std::vector<float> cycle ((size_t) size);
    for (int i = 0; i < size; ++i)
        cycle[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * harmonic * i / size + phase);
    return cycle;
}

/** The amplitude of harmonic h in one cycle of n samples (a plain DFT bin, scaled so a
    sine of amplitude A reads A). */
inline double harmonicAmplitude (const float* cycle, int n, int h)
{
    std::complex<double> sum;
    for (int i = 0; i < n; ++i)
        sum += (double) cycle[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * h * i / n);
    return 2.0 * std::abs (sum) / n;
}

inline double peakOf (const float* data, int n)
{
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, (double) std::abs (data[i]));
    return peak;
}

inline bool allFinite (const float* data, int n)
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (data[i]))
            return false;
    return true;
}
} // namespace TableTest
