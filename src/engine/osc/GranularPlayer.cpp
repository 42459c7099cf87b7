#include "engine/osc/GranularPlayer.h"

#include "engine/osc/GrainWindow.h"
#include "engine/tables/SampleData.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float quarterTurn = 1.5707964f;
    constexpr float maxUnitFloat = 0.9999999f;

    float unitFloat (juce::Random& r) noexcept { return std::min (r.nextFloat(), maxUnitFloat); }

    /** A linear read of the audio at x >= 0, wrapping around its end. */
    inline float readWrapped (const float* v, size_t n, double x) noexcept
    {
        const auto i = (size_t) x;

        // Grains end before the audio does, so the wrap (two divisions) is almost never due.
        float a, b;
        if (i + 1 < n)
        {
            a = v[i];
            b = v[i + 1];
        }
        else
        {
            a = v[i % n];
            b = v[(i + 1) % n];
        }
        return a + (b - a) * (float) (x - (double) i);
    }
}

GranularPlayer::GranularPlayer() noexcept
{
    GrainWindowTables::shared();
}

void GranularPlayer::reset() noexcept
{
    // Every grain starts through startGrain, which counts it: with none started since the
    // last reset, all slots are still free and the sweep over them is skipped.
    if (grainCounter != 0)
        for (auto& g : grains)
            g.active = false;
    grainClock = 0.0;
    scanOffset = 0.0;
    grainCounter = 0;
}

int GranularPlayer::activeGrains() const noexcept
{
    return (int) std::count_if (grains.begin(), grains.end(), [] (const Grain& g) { return g.active; });
}

void GranularPlayer::startGrain (Grain& g, const OscRenderSettings& s, double outputRate, juce::Random& random,
                                 double position, double loopLength, double crossfadeShare) noexcept
{
    const auto length = (double) s.sample->left.size();

    // Grains go to the unison voices in turn.
    const auto k = (size_t) (grainCounter % std::max (s.voices, 1));
    ++grainCounter;

    // Near the loop end a share of the grains comes from one loop length earlier.
    auto base = position;
    if (crossfadeShare > 0.0 && random.nextDouble() < crossfadeShare)
        base = position - loopLength;

    const auto spray = random.nextDouble();
    g.length = std::max ((int) ((double) s.grainSize * outputRate), 16);
    g.age = 0;

    const auto pitch = random.nextDouble();
    g.rate = std::exp2 ((2.0 * pitch - 1.0) * (double) s.grainPitchRand / 12.0) * s.increment[k];

    // The whole grain stays inside the audio.
    const auto q = std::clamp (base + (2.0 * spray - 1.0) * (double) s.grainSpray * 0.5
                                    + (double) s.spread[k] * (double) s.span * 0.5, 0.0, 1.0) * length;
    g.position = std::min (q, std::max (length - 3.0 - (double) g.length * g.rate, 0.0));

    // One voice scatters its grains across the width; several cluster them around their
    // spread positions.
    auto p = 2.0f * unitFloat (random) - 1.0f;
    if (s.voices > 1)
        p = p * 0.25f + s.spread[k];
    p = p * s.width + s.pan;
    const auto theta = (std::clamp (p, -1.0f, 1.0f) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const auto gain = std::sqrt ((float) s.voices) * s.gainMono[k];
    g.leftGain = juce::MathConstants<float>::sqrt2 * std::cos (theta) * gain;
    g.rightGain = juce::MathConstants<float>::sqrt2 * std::sin (theta) * gain;

    g.windowWidth = std::clamp ((2.0f * unitFloat (random) - 1.0f) * s.grainWindowAmountRand + s.grainWindowAmount, 0.0f, 1.0f);
    g.skew = std::clamp ((2.0f * unitFloat (random) - 1.0f) * s.grainSkewRand + s.grainSkew, -1.0f, 1.0f);
    g.active = true;
}

void GranularPlayer::render (const OscRenderSettings& s, double outputRate, juce::Random& random,
                             double& playhead, float& left, float& right) noexcept
{
    const auto& audio = s.sample->left;
    const auto n = audio.size();
    const auto length = (double) n;

    // Scan: grainScan 1 moves through the audio at its own speed.
    double u = 0.0;
    if (s.manual)
        scanOffset = 0.0;
    else
        scanOffset = u = scanOffset + (s.sample->sampleRate / outputRate) * (double) s.grainScan / length;

    const auto a = (double) s.loopStartFraction;
    const auto e = std::max (a + 0.001, (double) s.loopEndFraction);
    const auto loop = e - a;
    auto pos = u + (double) s.grainPosition;

    auto out = false;
    if (! s.manual)
    {
        switch (s.loopMode)
        {
            case 1:
            case 4:
                if (pos >= e)
                    pos = a + std::fmod (pos - a, loop);
                else if (pos < 0.0)
                    pos = e - std::fmod (-pos, loop);
                scanOffset = pos - (double) s.grainPosition;
                break;

            case 2:
                if (pos > e || pos < a)
                {
                    auto r = std::fmod (pos - a, 2.0 * loop);
                    if (r < 0.0)
                        r += 2.0 * loop;
                    pos = r <= loop ? a + r : 2.0 * loop + a - r;
                }
                break;

            case 3:
                pos = pos < e ? std::max (pos, 0.0) : e - std::fmod (pos - e, loop);
                break;

            default:
                out = pos < 0.0 || pos > 1.0;
                scanOffset = std::clamp (u, -2.0, 2.0);
                break;
        }
    }

    // The share of grains taken from one loop length earlier rises across the cross-fade.
    const auto fade = (s.loopMode == 1 || s.loopMode == 4) && ! s.loopGrains
                          ? std::min ((double) s.crossfadeAmount * 0.5 * loop, a) : 0.0;
    const auto share = fade > 0.000001 && pos > e - fade ? (pos - (e - fade)) / fade : 0.0;

    grainClock += (double) s.grainDensity / outputRate;
    while (grainClock >= 1.0)
    {
        grainClock -= 1.0;
        if (out)
            continue;

        for (auto& g : grains)
            if (! g.active)
            {
                startGrain (g, s, outputRate, random, pos, loop, share);
                break;
            }
    }

    playhead = std::clamp (pos, 0.0, 1.0) * length;

    // Grains that play through the loop end jump back by a loop length, fading across it.
    const auto wrap = s.loopGrains && s.loopMode != 0;
    const auto loopEnd = e * length;
    const auto loopSamples = loop * length;
    const auto fadeSamples = (double) s.crossfadeAmount * 0.5 * loopSamples;
    const auto fadeGrains = wrap && s.crossfadeAmount > 0.0f && loopSamples > 4.0;
    const auto& window = GrainWindowTables::shared().tables[(size_t) std::clamp (s.grainWindow, 0, GrainWindowTables::numShapes - 1)];
    const auto* v = audio.data();

    for (auto& g : grains)
    {
        if (! g.active)
            continue;

        // A full-width window without skew reads the phase as it is.
        const auto phase = std::clamp ((float) g.age / (float) g.length, 0.0f, 1.0f);
        const auto plain = g.windowWidth >= 1.0f && g.skew == 0.0f;
        const auto index = std::min ((int) ((plain ? phase : skewGrainPhase (phase, g.windowWidth, g.skew)) * 1023.0f), 1023);
        const auto w = window[(size_t) index];

        const auto x = g.position;
        auto value = readWrapped (v, n, x);
        if (fadeGrains && x > loopEnd - fadeSamples && x < loopEnd)
        {
            const auto y = std::max (x - loopSamples, 0.0);
            const auto theta = (float) ((x - (loopEnd - fadeSamples)) / fadeSamples) * quarterTurn;
            value = std::sin (theta) * readWrapped (v, n, y) + std::cos (theta) * value;
        }

        const auto o = value * w * s.grainNorm;
        left += o * g.leftGain;
        right += o * g.rightGain;

        g.position = x + g.rate;
        if (wrap && loopSamples > 4.0 && x < loopEnd && loopEnd <= g.position)
            g.position -= loopSamples;

        if (g.position >= length - 2.0)
        {
            g.active = false;
            continue;
        }
        if (++g.age >= g.length)
            g.active = false;
    }
}
