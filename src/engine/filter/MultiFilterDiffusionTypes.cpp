// The diffusion family of MultiFilter: Schroeder all-pass diffusers, the small reverb,
// and the comb and all-pass banks on the long lines.

#include "engine/filter/MultiFilter.h"

#include <algorithm>
#include <cmath>

using FilterSaturators::flushTiny;
using FilterSaturators::softClip6;

namespace
{
// Milliseconds per stage before scaling. "Diffusor" uses the first four and "Diffusor II" all
// eight; the uneven lengths keep the echoes from lining up.
constexpr float diffusorMs[8] { 3.1f, 4.7f, 7.3f, 11.9f, 2.3f, 5.9f, 9.1f, 13.7f };
constexpr float reverbCombFactor[4] { 1.0f, 1.31f, 1.73f, 2.27f };
constexpr float combsRatio[4] { 1.0f, 0.749f, 0.561f, 0.42f };
constexpr float allpassesFactor[4] { 1.0f, 1.37f, 1.73f, 2.11f };
} // namespace

// Turns sample rate, cutoff, Var and resonance into the delays and gains that the processing code
// reads, so it has to run again after a change to one of them. The cutoff must be above zero
// because the period divides by it. comb2Delay serves type 116 in the comb family.
void MultiFilter::setupDelayTimes() noexcept
{
    const auto fs = (float) sampleRate;
    const auto period = fs / cutoff;

    comb2Delay[0] = clampDelay (period, combSize);
    comb2Delay[1] = clampDelay (period * 1.004f, combSize);

    for (int c = 0; c < 2; ++c)
    {
        // The right channel's diffusor delays are 7 percent longer, so the two sides decorrelate.
        const auto spread = c == 1 ? 1.07f : 1.0f;

        // Var scales the times from 0.3 to 2.3. At Var 0.35 the scale is 1, so on the left 3.1 ms
        // at 48 kHz becomes 148.8 samples.
        for (int j = 0; j < 8; ++j)
            diffusorDelay[c][j] = clampDelay ((0.3f + 2.0f * var) * 0.001f * diffusorMs[j] * fs * spread, diffuseSize);

        const auto width = c == 1 ? 1.021f : 1.0f;

        for (int j = 0; j < 4; ++j)
            reverbCombDelay[c][j] = clampDelay (period * reverbCombFactor[j] * width, longSize);
    }

    reverbAllpassDelay[0] = clampDelay (0.71f * period, diffuseSize);
    reverbAllpassDelay[1] = clampDelay (0.43f * period, diffuseSize);
    // Runs from 0.45 at resonance 0 to 0.98 at resonance 1, so the reverb has a tail even with no
    // resonance and still decays at full.
    reverbFeedback = 0.45f + 0.53f * std::pow (resonance, 0.7f);
    // The damping corner falls exponentially with Var, from 18 kHz at 0 to 540 Hz at 1.
    reverbDampCoef = 1.0f - std::exp (-6.28318530717959f * 18000.0f * std::pow (0.03f, var) / fs);

    // Var is an exponent on the ratios: at 0.8 they apply as listed, while at 0 the shortest comb
    // is still about 0.84 of the period, close to unison.
    for (int j = 0; j < 4; ++j)
        combsDelay[j] = clampDelay (period * std::pow (combsRatio[j], 0.2f + var), longSize);

    const auto t = period * (3.0f * var + 0.5f);

    for (int j = 0; j < 4; ++j)
        allpassesDelay[j] = clampDelay (t * allpassesFactor[j], diffuseSize);
}

float MultiFilter::processDiffusionFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];
    auto& l = lines[(size_t) c];

    switch (type)
    {
        case 29: case 110: // "Diffusor", "Diffusor II"
        {
            // The all-pass gain runs from 0.3 to 0.9. It must stay below one or the recirculating
            // lines would grow.
            const auto g = 0.6f * resonance + 0.3f;
            const auto stages = type == 29 ? 4 : 8;
            auto in = x;

            for (int j = 0; j < stages; ++j)
            {
                // The chain continues from diffuseA into diffuseB. All stages share diffusePos,
                // which is not advanced here.
                auto* line = j < 4 ? l.diffuseA[j] : l.diffuseB[j - 4];
                const auto d = readDelay (line, diffuseSize, diffusePos, diffusorDelay[c][j]);
                const auto y = d - g * in;
                line[diffusePos] = flushTiny (in + g * y);
                in = y;
            }

            return svfMain.process (c, in).low;
        }

        case 30: // "Reverb": wet only
        {
            const auto fb = reverbFeedback;
            auto sum = 0.0f;

            for (int j = 0; j < 4; ++j)
            {
                auto* line = l.longComb[j];
                const auto d = readDelay (line, longSize, longPos, reverbCombDelay[c][j]);
                auto& damp = ch.reverbDamp[j];
                damp = flushTiny (damp + (d - damp) * reverbDampCoef);
                line[longPos] = softClip6 (x + fb * damp);
                // The sum takes the undamped read; damping shapes only what recirculates.
                sum += d;
            }

            // Averages the four combs and lowers the level as feedback rises: the second factor is
            // about 0.75 at feedback 0.45 and 0.46 at 0.98.
            const auto e = sum * 0.25f * (1.0f - 0.55f * fb);

            auto* ap1 = l.reverbAllpass[0];
            const auto y1 = readDelay (ap1, diffuseSize, diffusePos, reverbAllpassDelay[0]) - 0.6f * e;
            ap1[diffusePos] = flushTiny (e + 0.6f * y1);

            auto* ap2 = l.reverbAllpass[1];
            const auto y2 = readDelay (ap2, diffuseSize, diffusePos, reverbAllpassDelay[1]) - 0.6f * y1;
            ap2[diffusePos] = flushTiny (y1 + 0.6f * y2);

            return 1.6f * y2;
        }

        case 94: // "Combs"
        {
            auto sum = 0.0f;

            for (int j = 0; j < 4; ++j)
            {
                auto* line = l.longComb[j];
                const auto d = readDelay (line, longSize, longPos, combsDelay[j]);
                // Each comb feeds back into its own line only, with a gain of 0.97 at resonance 1.
                line[longPos] = softClip6 (x + 0.97f * resonance * d);
                sum += d;
            }

            return 0.5f * x + 0.25f * sum;
        }

        case 95: // "Allpasses"
        {
            // Feedback wraps the whole chain and comes from the previous sample. Without it the
            // four all-passes alter phase but not the level of a steady tone.
            auto in = x + ch.feedbackState * resonance * 0.85f;

            for (int j = 0; j < 4; ++j)
            {
                auto* line = l.diffuseA[j];
                const auto y = readDelay (line, diffuseSize, diffusePos, allpassesDelay[j]) - 0.6f * in;
                line[diffusePos] = flushTiny (in + 0.6f * y);
                in = y;
            }

            ch.feedbackState = softClip6 (in);
            return in;
        }

        default:
            return x;
    }
}
