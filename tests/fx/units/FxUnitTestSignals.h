#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** Signals and measures shared by the effect unit tests: 48 kHz stereo buffers, seeded
    noise, sines, RMS in dB and the windowed magnitude at one frequency. */
namespace FxUnitTest
{
    constexpr double rate = 48000.0;

    struct Stereo
    {
        std::vector<float> left, right;

        int size() const noexcept { return (int) left.size(); }
    };

    inline Stereo noise (int n, float level = 1.0f, int seed = 7)
    {
        juce::Random random (seed);
        Stereo s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (int i = 0; i < n; ++i)
        {
            s.left[(size_t) i] = level * (2.0f * random.nextFloat() - 1.0f);
            s.right[(size_t) i] = level * (2.0f * random.nextFloat() - 1.0f);
        }
        return s;
    }

    inline std::vector<float> sine (double hz, int n, float level = 0.5f)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return x;
    }

    inline Stereo stereoSine (double hz, int n, float level = 0.5f)
    {
        auto x = sine (hz, n, level);
        return { x, x };
    }

    /** RMS in dB of x from sample `from` to the end. */
    inline double rmsDb (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (auto i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return 20.0 * std::log10 (std::sqrt (sum / (double) (x.size() - from)) + 1.0e-12);
    }

    /** Magnitude in dB at a frequency of the Hann-windowed part of x from `from` on. */
    inline double magnitudeDb (const std::vector<float>& x, size_t from, double hz)
    {
        const auto n = x.size() - from;
        double re = 0.0, im = 0.0, windowSum = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
            const auto angle = juce::MathConstants<double>::twoPi * hz * (double) i / rate;
            re += w * x[from + i] * std::cos (angle);
            im -= w * x[from + i] * std::sin (angle);
            windowSum += w;
        }
        return 20.0 * std::log10 (2.0 * std::sqrt (re * re + im * im) / windowSum + 1.0e-12);
    }
}
