#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/*  Sounds for the cloner tests: tones, noise and a falling drum-like hit, as buffers and
    as plain sample lists.
*/
namespace CloneSignals
{
    inline constexpr double twoPi = juce::MathConstants<double>::twoPi;

    /** A buffer with one channel per list (all equally long). */
    inline juce::AudioBuffer<float> buffer (const std::vector<std::vector<float>>& channels)
    {
        const auto n = channels.empty() ? 0 : (int) channels[0].size();
        juce::AudioBuffer<float> b ((int) channels.size(), n);
        for (int c = 0; c < (int) channels.size(); ++c)
            b.copyFrom (c, 0, channels[(size_t) c].data(), n);
        return b;
    }

    inline std::vector<float> sine (int n, double hz, double rate, float amplitude = 0.5f, double phase = 0.0)
    {
        std::vector<float> s ((size_t) n);
        for (int i = 0; i < n; ++i)
            s[(size_t) i] = amplitude * (float) std::sin (twoPi * hz * i / rate + phase);
        return s;
    }

    /** A sine that starts at its peak, so no sample at its start is trimmed away. */
    inline std::vector<float> cosine (int n, double hz, double rate, float amplitude = 0.5f)
    {
        return sine (n, hz, rate, amplitude, juce::MathConstants<double>::halfPi);
    }

    /** White noise from a seeded generator, -amplitude..amplitude. */
    inline std::vector<float> noise (int n, float amplitude = 0.5f, juce::int64 seed = 7)
    {
        juce::Random random (seed);
        std::vector<float> s ((size_t) n);
        for (auto& x : s)
            x = amplitude * (random.nextFloat() * 2.0f - 1.0f);
        return s;
    }

    /** A sine hit whose pitch falls from 200 Hz to 50 Hz within about 100 ms while it
        dies away over a few hundred milliseconds, at 32000 Hz. */
    inline std::vector<float> fallingHit (int n = 16000, double rate = 32000.0)
    {
        std::vector<float> s ((size_t) n);
        double phase = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto t = i / rate;
            const auto hz = 50.0 + 150.0 * std::exp (-t / 0.025);
            s[(size_t) i] = (float) (0.8 * std::exp (-t / 0.06) * std::sin (phase));
            phase += twoPi * hz / rate;
        }
        return s;
    }
}
