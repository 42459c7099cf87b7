/*
 * Shifts a stereo signal in frequency by multiplying two copies, 90 degrees apart, with a sine and
 * a cosine. For each sample, process() adds feedback to the input, runs both allpass chains, forms
 * the sum and difference sidebands, and blends them once for the output (by direction) and once
 * for the feedback (by balance). The feedback returns through lastFeedback or, when a delay or
 * blur is set, through the line, which prepare() must have sized.
 */
#include "fx/units/FxFreqShifter.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    // The two chains differ in phase by 90 degrees across the audio band.
    constexpr float chainACoefficients[4] { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f };
    constexpr float chainBCoefficients[4] { 0.1617585f, 0.7330289f, 0.94534963f, 0.99059916f };
    constexpr float feedbackLimit = 4.0f;
}

float FxFreqShifter::AllpassChain::process (float input, const float* c) noexcept
{
    auto v = input;

    for (size_t s = 0; s < 4; ++s)
    {
        auto& xs = x[s];
        auto& ys = y[s];
        const auto out = c[s] * (v + ys[1]) - xs[1];
        xs[1] = xs[0];
        xs[0] = v;
        ys[1] = ys[0];
        ys[0] = out;
        v = out;
    }

    return v;
}

void FxFreqShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    line.prepare ((int) (1.2 * sampleRate));
    reset();
}

void FxFreqShifter::reset() noexcept
{
    line.clear();
    networks = {};
    oscPhase = {};
    lastFeedback = {};
}

void FxFreqShifter::process (float* left, float* right, int numSamples, const Fx::BodeParams& p, int noteOnCount) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto sr = sampleRate;

    if (p.retrig && noteOnCount != lastNoteCount)
        oscPhase = {};
    // Stored even with Retrig off, so switching it on later does not restart the oscillators for
    // notes already counted.
    lastNoteCount = noteOnCount;

    // Spread acts fully at direction 0 and fades out towards either extreme: direction 0 with
    // spread 1 gives +1 left and -1 right, one pure sideband per side.
    const auto s = (1.0f - std::abs (p.dir)) * p.spread;
    const float dir[2] = { juce::jlimit (-1.0f, 1.0f, p.dir + s), juce::jlimit (-1.0f, 1.0f, p.dir - s) };
    const auto fixedDelay = (double) p.delayMs * 0.001 * sr;
    const auto blurDepth = (double) p.blur * 0.006 * sr;
    const auto useDelay = fixedDelay >= 1.0 || blurDepth > 0.5;
    const auto increment = (double) p.shiftHz / sr;
    const auto feedback = p.feedback;
    const auto balance = p.balance;
    const auto mix = p.mix;
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // The weights add up to 1, so blur stays within -1..1 and the wobble factor below within
        // 0..2; the modulation therefore lengthens the fixed delay and does not shorten it.
        const auto blur = useDelay ? 0.6 * std::sin (twoPi * blurPhaseA) + 0.4 * std::sin (twoPi * blurPhaseB) : 0.0;
        blurPhaseA += 0.37 / sr;
        blurPhaseB += 2.9 / sr;
        if (blurPhaseA >= 1.0) blurPhaseA -= 1.0;
        if (blurPhaseB >= 1.0) blurPhaseB -= 1.0;

        const auto mono = 0.5f * (left[i] + right[i]);
        float fb[2];

        // Both oscillators start, restart and advance together, so one sine and cosine
        // usually serve both channels.
        float sinT[2], cosT[2];
        for (size_t ch = 0; ch < 2; ++ch)
        {
            if (ch == 1 && oscPhase[1] == oscPhase[0])
            {
                sinT[1] = sinT[0];
                cosT[1] = cosT[0];
                continue;
            }

            const auto theta = twoPi * oscPhase[ch];
            sinT[ch] = (float) std::sin (theta);
            cosT[ch] = (float) std::cos (theta);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto d = p.mono ? mono : channels[ch][i];
            const auto wobble = ch == 0 ? (1.0 + blur) : (1.0 - blur);
            // The floor of one sample is needed because this sample's feedback is written to the
            // line after the read.
            const auto source = useDelay ? line.read (ch, juce::jmax (wobble * blurDepth + fixedDelay, 1.0))
                                         : lastFeedback[(size_t) ch];
            const auto u = d + source * feedback;

            auto& net = networks[(size_t) ch];
            // Taking chain A's output before updating it supplies the one-sample delay that
            // completes the 90-degree relation.
            const auto inPhase = net.delayedA;
            net.delayedA = net.chainA.process (u, chainACoefficients);
            const auto quadrature = net.chainB.process (u, chainBCoefficients);

            const auto sum = sinT[ch] * quadrature + cosT[ch] * inPhase;
            const auto diff = cosT[ch] * inPhase - sinT[ch] * quadrature;

            // The clamp bounds what re-enters the loop, even at a feedback gain that would let it
            // grow.
            fb[ch] = juce::jlimit (-feedbackLimit, feedbackLimit, diff + (sum - diff) * balance);
            lastFeedback[(size_t) ch] = fb[ch];

            const auto wet = 0.5f * (1.0f - dir[ch]) * diff + 0.5f * (1.0f + dir[ch]) * sum;

            auto& ph = oscPhase[(size_t) ch];
            ph += increment;
            // Subtracting the floor also wraps negative shifts: -0.01 becomes 0.99.
            ph -= std::floor (ph);

            channels[ch][i] = d + (wet - d) * mix;
        }

        if (useDelay)
        {
            line.write (0, fb[0]);
            line.write (1, fb[1]);
            line.advance();
        }
    }
}
