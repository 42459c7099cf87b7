/*
 * Runs a stereo block through optional high-pass, low-pass, mono-bass and width stages, then
 * applies gain, balance and polarity and blends the result with the untouched input. Coefficients
 * and gains are derived once per block, and the filter states carry over between blocks. prepare()
 * must come first, because it gives the crossover its rate and two channels.
 */
#include "fx/units/FxUtility.h"

#include <cmath>

namespace
{
    constexpr float filterResonance = 0.3f;
    constexpr float highPassActiveAboveHz = 20.5f;
    constexpr float lowPassActiveBelowHz = 19900.0f;
}

void FxUtility::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    crossover.prepare ({ sampleRate, (juce::uint32) juce::jmax (maximumBlockSize, 1), 2 });
    crossover.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    reset();
}

void FxUtility::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
    crossover.reset();
}

// Advances one channel by one sample, returning the low-pass output and passing out the band, so
// that process() can form the high-pass from both.
float FxUtility::svfStep (SvfCoefficients& f, int ch, float x, float& band) noexcept
{
    const auto out = f.step ((size_t) ch, x);
    band = out.band;
    return out.low;
}

void FxUtility::process (float* left, float* right, int numSamples, const Fx::UtilityParams& p) noexcept
{
    const auto hpOn = p.hpfHz > highPassActiveAboveHz;
    const auto lpOn = p.lpfHz < lowPassActiveBelowHz;

    if (hpOn)
        highPass.setup (p.hpfHz, filterResonance, sampleRate);
    // The cap binds at lower rates: at 44100 Hz a request for 19890 Hz becomes 19845 Hz.
    if (lpOn)
        lowPass.setup (juce::jmin (p.lpfHz, (float) (0.45 * sampleRate)), filterResonance, sampleRate);

    if (p.monoBass && std::abs (p.bassFreqHz - lastBassFreqHz) > 0.01f)
    {
        // The crossover asserts on cutoffs outside the audio band.
        crossover.setCutoffFrequency (juce::jlimit (20.0f, (float) (0.45 * sampleRate), p.bassFreqHz));
        // Keeps the unclamped request, so a frequency outside the limits is not set again in every
        // block. The initial -1 forces the first update.
        lastBassFreqHz = p.bassFreqHz;
    }

    const auto gain = p.gainDb <= -100.0f ? 0.0f : std::pow (10.0f, p.gainDb / 20.0f);
    // Balance only attenuates: pan 0.5 halves the left and leaves the right at full level.
    const auto gainL = gain * juce::jmin (1.0f - p.pan, 1.0f) * (p.invL ? -1.0f : 1.0f);
    const auto gainR = gain * juce::jmin (1.0f + p.pan, 1.0f) * (p.invR ? -1.0f : 1.0f);
    const auto width = p.width;
    const auto mix = p.mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = left[i];
        const auto xR = right[i];
        auto l = xL, r = xR;
        float band;

        if (hpOn)
        {
            const auto lowL = svfStep (highPass, 0, l, band);
            l = l - highPass.k * band - lowL;
            const auto lowR = svfStep (highPass, 1, r, band);
            r = r - highPass.k * band - lowR;
        }

        if (lpOn)
        {
            l = svfStep (lowPass, 0, l, band);
            r = svfStep (lowPass, 1, r, band);
        }

        if (p.monoBass)
        {
            float lowL, highL, lowR, highR;
            crossover.processSample (0, l, lowL, highL);
            crossover.processSample (1, r, lowR, highR);
            // Both sides get the same average low band, while each keeps its own highs.
            const auto lowMono = 0.5f * (lowL + lowR);
            l = highL + lowMono;
            r = highR + lowMono;
        }

        // At unit width the mid/side round trip is the identity, but only up to rounding:
        // skipping it keeps the default strip bit-exact.
        if (width != 1.0f)
        {
            // Scales only the difference: l = 1, r = 0 at width 2 gives 1.5 and -0.5, and width 0
            // gives mono.
            const auto side = 0.5f * (l - r) * width;
            const auto mid = 0.5f * (l + r);
            l = mid + side;
            r = mid - side;
        }

        const auto wetL = l * gainL;
        const auto wetR = r * gainR;
        // The dry side is the input before any filter or gain, so an inverted but otherwise
        // unchanged channel cancels at mix 0.5.
        left[i] = xL + (wetL - xL) * mix;
        right[i] = xR + (wetR - xR) * mix;
    }
}
