/*
 * Synthesises one metronome click as mono samples: three decaying sine partials plus a short noise
 * burst, scaled so that the loudest sample equals gain.
 */
#include "sequencer/clip/ClipPlayer.h"

#include <cmath>

std::vector<float> makeMetronomeClick (double sampleRate, double frequency, float gain)
{
    // Written as a negated comparison so that a NaN rate also gives an empty click.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    // 90 ms of sound, about 4320 samples at 48000 Hz.
    const auto length = (size_t) (sampleRate * 0.09);
    std::vector<float> click (length, 0.0f);

    constexpr double ratios[] = { 1.0, 2.57, 4.13 };
    constexpr double levels[] = { 1.0, 0.45, 0.18 };
    constexpr double decays[] = { 0.022, 0.011, 0.006 };

    // A high-passed noise burst from a fixed seed gives every click the same attack.
    uint64_t x = 31;
    float y = 0.0f, previous = 0.0f;
    float peak = 0.0f;

    for (size_t i = 0; i < length; ++i)
    {
        x = (x * 25214903917ull + 11ull) & 0xFFFFFFFFFFFFull;
        const auto u = juce::jmin ((float) (x >> 16) * (1.0f / 4294967296.0f), 0.9999999f);
        const auto e = 2.0f * u - 1.0f;
        y = 0.7f * (y + e - previous);
        previous = e;

        const auto t = (double) i / sampleRate;
        double v = 0.0;
        for (int k = 0; k < 3; ++k)
            v += std::exp (-t / decays[k]) * std::sin (juce::MathConstants<double>::twoPi * frequency * ratios[k] * t) * levels[k];
        v += std::exp (-t / 0.0015) * (double) y * 0.35;
        // Fades in over the first 0.4 ms, so the click starts from zero.
        v *= juce::jmin (t / 0.0004, 1.0);

        click[i] = (float) v;
        peak = juce::jmax (peak, std::abs (click[i]));
    }

    // A silent or empty click has no peak to divide by and stays as it is.
    if (peak > 0.0f)
        for (auto& s : click)
            s *= gain / peak;

    return click;
}
