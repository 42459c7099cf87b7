/*
 * Lays echoes over a stereo block while the dry signal passes at full level. Settings become
 * constants for the block; then, for each sample, both smoothed delays are read, the taps pass the
 * tone filter, and the filtered taps serve as wet output and as feedback into the line. Reads come
 * before writes and advance() closes the sample, so keep that order. prepare() must size the line
 * before process() runs.
 */
#include "fx/units/FxDelay.h"

#include "fx/units/FxFastSine.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    enum Mode
    {
        normal = 0,
        pingPong = 1,
        mono = 2,
        tapDelay = 3
    };

    // One-pole smoothing with a time constant of 2000 samples at every sample rate, about 45 ms at
    // 44.1 kHz.
    constexpr double glidePerSample = 0.0005;
    constexpr double wowHz = 0.5, flutterHz = 5.3;
    constexpr double maxModSeconds = 0.004;
    constexpr double duckReleaseSeconds = 0.25;

    double wrap01 (double phase) noexcept { return phase >= 1.0 ? phase - 1.0 : phase; }
}

void FxDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // The 0.2 s beyond the 4 s clamp leaves room for the modulation swing of up to 4 ms.
    line.prepare ((int) (maxLineSeconds * sampleRate));
    reset();
}

void FxDelay::reset() noexcept
{
    line.clear();
    duckEnv = 0.0f;
    lowState = {};
    highState = {};
}

void FxDelay::process (float* left, float* right, int numSamples, const Fx::DelayParams& p) noexcept
{
    const auto sr = sampleRate;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto longest = 4.0 * sr;
    const auto targetL = juce::jlimit (1.0, longest, (double) p.timeLms * 0.001 * sr);
    const auto targetR = juce::jlimit (1.0, longest, (double) p.timeRms * 0.001 * sr);

    // The band spans 0.3 octaves at Q 0 and ten octaves at Q 1 around Freq.
    const auto q = juce::jlimit (0.0, 1.0, (double) p.q);
    const auto freqHz = juce::jmax (1.0, (double) p.freqHz);
    const auto halfWidth = std::pow (2.0, (9.7 * q + 0.3) * 0.5);
    // lowHz is the low-pass cutoff, so the upper band edge; highHz is the lower edge. Freq 1000
    // and Q 1 give a half width of 32: edges at 31.25 Hz and 32 kHz, the latter held at 19845 Hz
    // at 44.1 kHz.
    const auto lowHz = juce::jmin (0.45 * sr, freqHz * halfWidth);
    const auto highHz = juce::jmin (0.45 * sr, juce::jmax (freqHz / halfWidth, 20.0));
    const auto cLP = (float) (1.0 - std::exp (-twoPi * lowHz / sr));
    const auto cHP = (float) (1.0 - std::exp (-twoPi * highHz / sr));

    const auto drive = juce::jlimit (0.0f, 1.0f, p.drive);
    const auto saturate = drive > 0.001f;
    const auto shape = 4.0f * drive + 1.0f;
    // Scales the tanh so that a band level of 1 still comes out as 1.
    const auto norm = 1.0f / std::tanh (shape);

    const auto release = (float) std::exp (-1.0 / (duckReleaseSeconds * sr));
    // At Spread 0 both sides get the same half-and-half wet sum; at Spread 1 each keeps its own.
    const auto sp = 0.5f * juce::jlimit (0.0f, 1.0f, p.spread) + 0.5f;
    const auto feedback = juce::jlimit (0.0f, 0.98f, p.feedback);
    const auto modDepth = (double) juce::jlimit (0.0f, 1.0f, p.mod) * maxModSeconds * sr;
    const auto duckAmount = juce::jlimit (0.0f, 1.0f, p.duck);
    const auto mix = juce::jlimit (0.0f, 1.0f, p.mix);
    const auto mode = juce::jlimit (0, 3, p.mode);

    const auto tone = [&] (int ch, float tap) noexcept
    {
        auto& lp = lowState[(size_t) ch];
        auto& hp = highState[(size_t) ch];
        lp += (tap - lp) * cLP;
        hp += (lp - hp) * cHP;
        const auto band = lp - hp;
        return saturate ? std::tanh (shape * band) * norm : band;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = left[i], xR = right[i];

        curL += (targetL - curL) * glidePerSample;
        curR += (targetR - curR) * glidePerSample;

        const auto mod = modDepth > 0.0
                             ? (0.25 * FxFastSine::sinCycles (flutterPhase) + 0.75 * FxFastSine::sinCycles (wowPhase)) * modDepth
                             : 0.0;
        wowPhase = wrap01 (wowPhase + wowHz / sr);
        flutterPhase = wrap01 (flutterPhase + flutterHz / sr);

        auto wetL = tone (0, line.read (0, curL + mod));
        auto wetR = tone (1, line.read (1, curR + 0.9 * mod));
        const auto monoIn = 0.5f * (xL + xR);

        switch (mode)
        {
            case normal:
                line.write (0, xL + feedback * wetL);
                line.write (1, xR + feedback * wetR);
                break;

            case pingPong:
                // Only the left line takes input. With 200 ms left and 300 ms right, the first
                // echoes come at 200 ms from the left line and 500 ms from the right.
                line.write (0, monoIn + feedback * wetR);
                line.write (1, feedback * wetL);
                break;

            case mono:
                line.write (0, monoIn + feedback * wetL);
                line.write (1, 0.0f);
                wetR = wetL;
                break;

            default:
                // The left line is a plain pre-delay; the right line repeats its tap.
                line.write (0, monoIn);
                // With 100 ms left and 300 ms right, the tap sounds at 100 ms and its repeats at
                // 400, 700 and so on.
                line.write (1, wetL + feedback * wetR);
                wetL = wetR = wetL + wetR;
                break;
        }

        line.advance();

        const auto level = juce::jmax (std::abs (xL), std::abs (xR));
        // Instant attack, exponential release. Ducking is complete from an envelope of 0.25; at
        // 0.1 with Duck 1 the wet gain is 0.6 of Mix.
        duckEnv = level > duckEnv ? level : duckEnv * release;
        const auto gain = mix * (1.0f - juce::jmin (4.0f * duckEnv, 1.0f) * duckAmount);

        left[i] = xL + (sp * wetL + (1.0f - sp) * wetR) * gain;
        right[i] = xR + (sp * wetR + (1.0f - sp) * wetL) * gain;
    }
}
