#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/filter/MultiFilter.h"

/** Signal helpers for the filter tests: run a configured filter over a signal and measure
    its small-signal response at exact frequencies. */
namespace FilterTest
{
using Complex = std::complex<double>;

struct Settings
{
    int type = 4;
    float cutoffHz = 1000.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
    float var = 0.0f;
};

/** Feeds the same mono signal to both channels, controls set every 8 samples as the
    voices do; returns channel 0. */
inline std::vector<float> run (MultiFilter& filter, const Settings& s, const std::vector<float>& input)
{
    std::vector<float> out (input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % 8 == 0)
            filter.setParameters (s.type, s.cutoffHz, s.resonance, s.drive, s.var);

        auto l = input[i];
        auto r = input[i];
        filter.tick (l, r);
        out[i] = l;
    }

    return out;
}

inline std::vector<float> run (const Settings& s, const std::vector<float>& input, double sampleRateHz = 48000.0)
{
    MultiFilter filter;
    filter.prepare (sampleRateHz);
    return run (filter, s, input);
}

/** A small impulse (small enough that the saturators stay linear) padded with silence. */
inline std::vector<float> impulse (int length, float amplitude = 0.01f)
{
    std::vector<float> x ((size_t) length, 0.0f);
    x[0] = amplitude;
    return x;
}

inline std::vector<float> noise (int length, float amplitude, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return x;
}

/** The transfer function of an impulse response at one frequency (a direct DFT). */
inline Complex responseAt (const std::vector<float>& h, double freqHz, double sampleRateHz, double impulseAmplitude = 0.01)
{
    const auto w = juce::MathConstants<double>::twoPi * freqHz / sampleRateHz;
    const auto step = std::polar (1.0, -w);
    Complex rot { 1.0, 0.0 };
    Complex sum { 0.0, 0.0 };

    for (auto v : h)
    {
        sum += (double) v * rot;
        rot *= step;
    }

    return sum / impulseAmplitude;
}

inline double toDb (Complex h)
{
    return 20.0 * std::log10 (std::max (std::abs (h), 1.0e-12));
}

/** The measured small-signal gain of a type in dB at one frequency. */
inline double measuredDb (const Settings& s, double freqHz, double sampleRateHz = 48000.0, int length = 32768)
{
    return toDb (responseAt (run (s, impulse (length), sampleRateHz), freqHz, sampleRateHz));
}
} // namespace FilterTest
