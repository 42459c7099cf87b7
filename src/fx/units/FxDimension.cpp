/*
 * Runs a stereo block through a chorus and then a widener, each with its own delay line. The
 * widener works on the chorus output, and either part is skipped when its mix is at or below the
 * threshold. Both write and advance their line before reading it, so the current sample is already
 * stored when the taps are taken. process() needs prepare() first, since the line sizes and delays
 * follow the sample rate.
 */
#include "fx/units/FxDimension.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    constexpr float activeThreshold = 0.001f;
    constexpr double widenerRateHz = 0.15;
}

void FxDimension::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // The longest chorus tap is 13.5 ms at HypDetune 1 and the longest widener tap about 37 ms at
    // Size 1 (1.08 * 1.37 * 25 ms), so 50 ms holds both.
    hyperLine.prepare ((int) (0.05 * sampleRate));
    widenerLine.prepare ((int) (0.05 * sampleRate));
    reset();
}

void FxDimension::reset() noexcept
{
    hyperLine.clear();
    widenerLine.clear();
}

void FxDimension::process (float* left, float* right, int numSamples, const Fx::DimensionParams& p, int noteOnCount) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto sr = sampleRate;

    if (p.hypRetrig && noteOnCount != lastNoteCount)
        voicePhases.fill (0.0);
    // Stored even with HypRetrig off, so switching it on later does not react to notes already
    // counted.
    lastNoteCount = noteOnCount;

    const auto voices = juce::jlimit (0, maxVoices, p.hypUnison);
    const auto hyperOn = voices > 0 && p.hypMix > activeThreshold;
    const auto widenerOn = p.mix > activeThreshold;

    // Per-voice base delays (4 to 11 ms) and phase increments are fixed for the block.
    std::array<double, maxVoices> baseDelay {}, increment {};
    for (int v = 0; v < voices; ++v)
    {
        // Three voices get 4, 7.5 and 11 ms; jmax avoids dividing by zero for a single voice.
        baseDelay[(size_t) v] = (0.004 + 0.007 * v / juce::jmax (voices - 1, 1)) * sr;
        increment[(size_t) v] = (0.6 + 0.8 * v / juce::jmax (voices, 1)) * (double) p.hypRateHz / sr;
    }

    const auto detune = (double) p.hypDetune * 0.0025 * sr;
    const auto hypMix = p.hypMix;
    const auto d = ((double) p.size * 0.02 + 0.005) * sr;
    const auto e = 1.37 * d;
    const auto crossfeed = p.mix * 0.7f;
    const auto sideGain = 1.0f + p.mix * p.width;
    const auto voicesLeft = (float) ((voices + 1) / 2);
    const auto voicesRight = (float) (voices / 2);

    for (int i = 0; i < numSamples; ++i)
    {
        auto gL = left[i];
        auto gR = right[i];

        if (hyperOn)
        {
            hyperLine.write (0, gL);
            hyperLine.write (1, gR);
            hyperLine.advance();

            float wetL = 0.0f, wetR = 0.0f;

            for (int v = 0; v < voices; ++v)
            {
                auto& ph = voicePhases[(size_t) v];
                const auto delay = detune * std::sin (twoPi * ph) + baseDelay[(size_t) v];

                if (voices == 1)
                {
                    wetL = hyperLine.read (0, delay);
                    wetR = hyperLine.read (1, delay);
                }
                else if ((v & 1) == 0)
                {
                    wetL += hyperLine.read (0, delay);
                }
                else
                {
                    wetR += hyperLine.read (1, delay);
                }

                ph += increment[(size_t) v];
                ph -= std::floor (ph);
            }

            // A single voice feeds both sides and must skip this: its voicesRight is 0. Three
            // voices divide by 2 on the left and 1 on the right.
            if (voices > 1)
            {
                wetL /= voicesLeft;
                wetR /= voicesRight;
            }

            gL += (wetL - gL) * hypMix;
            gR += (wetR - gR) * hypMix;
        }

        if (widenerOn)
        {
            widenerLine.write (0, gL);
            widenerLine.write (1, gR);
            widenerLine.advance();

            const auto m = 0.08 * std::sin (twoPi * widenerPhase);
            // The line holds the signal from before the cross-feed, so nothing recirculates. m
            // sways the two delays in opposite directions by up to 8 percent.
            gL += widenerLine.read (1, (1.0 + m) * d) * crossfeed;
            gR += widenerLine.read (0, (1.0 - m) * e) * crossfeed;

            // Only the side is boosted. With Mix and Width at 1 its gain is 2, so 1 and 0 become
            // 1.5 and -0.5 while the mid stays 0.5.
            const auto side = 0.5f * (gL - gR) * sideGain;
            const auto mid = 0.5f * (gL + gR);
            gL = mid + side;
            gR = mid - side;
        }

        left[i] = gL;
        right[i] = gR;

        widenerPhase += widenerRateHz / sr;
        if (widenerPhase >= 1.0)
            widenerPhase -= 1.0;
    }

    displayPhase = hyperOn ? voicePhases[0] : widenerPhase;
}
