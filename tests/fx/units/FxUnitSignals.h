#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** Signals and measures shared by the effect-unit tests. */
namespace FxUnitSignals
{
    constexpr double rate = 48000.0;

    struct Stereo
    {
        std::vector<float> left, right;

        explicit Stereo (int n = 0) : left ((size_t) n, 0.0f), right ((size_t) n, 0.0f) {}
        int size() const noexcept { return (int) left.size(); }
    };

    /** Seeded white noise, uniform in -level..level on both channels (different per channel). */
    inline Stereo noise (int n, float level, int seed = 7)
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

    /** The same sine on both channels, peak amplitude `level`. */
    inline Stereo sine (double hz, int n, float level)
    {
        Stereo s (n);
        for (int i = 0; i < n; ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return s;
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
