/*
 * Thickens a stereo block by averaging two swept delay taps per channel, feeding that average back
 * into the line and mixing a tone-filtered copy with the dry input, on a line that prepare must
 * size first.
 */
#include "fx/units/FxChorus.h"

#include <juce_core/juce_core.h>

#include <cmath>

void FxChorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    line.prepare ((int) (0.08 * sampleRate));
    reset();
}

void FxChorus::reset() noexcept
{
    line.clear();
    lastWet = {};
    tone = {};
}

void FxChorus::process (float* left, float* right, int numSamples, const Fx::ChorusParams& p) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto sr = sampleRate;
    // A floor of two samples keeps the base, and the depth limit derived from it, above zero at a
    // setting of 0 ms.
    const auto base1 = juce::jmax ((double) p.delayMs * 0.001 * sr, 2.0);
    const auto base2 = juce::jmax ((double) p.delay2Ms * 0.001 * sr, 2.0);

    // The sweep never takes a tap below 10 % of its base delay, nor wider than 4 ms.
    const auto depth = (double) p.depth;
    const auto depth1 = depth * juce::jmin (0.004 * sr, 0.9 * base1);
    const auto depth2 = depth * juce::jmin (0.004 * sr, 0.9 * base2);
    const auto toneCoef = (float) (1.0 - std::exp (-twoPi * juce::jmin ((double) p.filterHz, 0.45 * sr) / sr));
    const auto increment = (double) p.rateHz / sr;
    const auto feedback = p.feedback;
    const auto mix = p.mix;
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const float dry[2] = { left[i], right[i] };
        // The feedback is the previous sample's wet value from before the tone filter, so the
        // filter does not act again on each pass round the loop.
        line.write (0, dry[0] + feedback * lastWet[0]);
        line.write (1, dry[1] + feedback * lastWet[1]);
        line.advance();

        // Channel 1 takes the sweep a quarter cycle ahead of channel 0, so the two sides move
        // differently.
        for (int ch = 0; ch < 2; ++ch)
        {
            // The second tap runs half a cycle behind: sin (x + pi) = -sin (x).
            const auto sweep = std::sin (twoPi * (phase + 0.25 * ch));
            const auto tap1 = line.read (ch, base1 + sweep * depth1);
            const auto tap2 = line.read (ch, base2 - sweep * depth2);
            const auto wet = 0.5f * (tap1 + tap2);
            lastWet[(size_t) ch] = wet;

            auto& s = tone[(size_t) ch];
            s += (wet - s) * toneCoef;
            // Subtracting the low-passed state from the wet signal leaves its high-pass
            // complement.
            const auto filtered = p.filtHP ? wet - s : s;
            channels[ch][i] = dry[ch] + (filtered - dry[ch]) * mix;
        }

        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
    }
}
