#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>
#include <vector>

/** Signals and measures shared by the effect-unit tests: 48 kHz stereo buffers, seeded
    noise, sines, energy, peak and RMS in dB and the windowed magnitude at one frequency. */
namespace FxUnitSignals
{
    constexpr double rate = 48000.0;

    struct Stereo
    {
        std::vector<float> left, right;

        /** n samples of silence on both channels. */
        explicit Stereo (int n = 0) : left ((size_t) n, 0.0f), right ((size_t) n, 0.0f) {}
        Stereo (std::vector<float> l, std::vector<float> r) : left (std::move (l)), right (std::move (r)) {}

        int size() const noexcept { return (int) left.size(); }
    };

    /** Seeded white noise, uniform in -level..level on both channels (different per channel). */
    inline Stereo noise (int n, float level = 1.0f, int seed = 7)
    {
        juce::Random random (seed);
        Stereo s (n);
        for (int i = 0; i < n; ++i)
        {
            s.left[(size_t) i] = level * (2.0f * random.nextFloat() - 1.0f);
            s.right[(size_t) i] = level * (2.0f * random.nextFloat() - 1.0f);
        }
        return s;
    }

    /** A sine of peak amplitude `level`, one channel. */
    inline std::vector<float> sine (double hz, int n, float level = 0.5f)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return x;
    }

    /** The same sine on both channels. */
    inline Stereo stereoSine (double hz, int n, float level = 0.5f)
    {
        auto x = sine (hz, n, level);
        return { x, x };
    }

    /** Sum of squares of x[from .. to). */
    inline double energy (const std::vector<float>& x, int from, int to)
    {
        double sum = 0.0;
        for (int i = juce::jmax (0, from); i < juce::jmin (to, (int) x.size()); ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return sum;
    }

    /** Largest magnitude of x[from .. to) in dB. */
    inline float peakDb (const std::vector<float>& x, int from, int to)
    {
        auto largest = 0.0f;
        for (int i = juce::jmax (0, from); i < juce::jmin (to, (int) x.size()); ++i)
            largest = juce::jmax (largest, std::abs (x[(size_t) i]));
        return juce::Decibels::gainToDecibels (largest, -200.0f);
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

    /** True when every sample is finite and no larger than `bound`. */
    inline bool finiteAndBounded (const Stereo& s, float bound)
    {
        for (const auto* channel : { &s.left, &s.right })
            for (auto x : *channel)
                if (! std::isfinite (x) || std::abs (x) > bound)
                    return false;
        return true;
    }
}
