#include "fx/units/FxEq.h"

#include <cmath>
#include <cstring>

namespace
{
    enum Band { low = 0, mid = 1, high = 2 };
    constexpr float midSkipDb = 0.01f;

    /** dB to a gain factor; -100 dB and below stand for silence but are held at -100 dB:
        a shelf with a gain of exactly 0 degenerates to no output at all and a peak to a
        pole on the unit circle. */
    float gainFactor (float db) noexcept
    {
        return db <= -100.0f ? 1.0e-5f : std::pow (10.0f, db / 20.0f);
    }

    float typeBits (int type) noexcept
    {
        float f;
        std::memcpy (&f, &type, sizeof (f));
        return f;
    }

    std::array<float, 11> valuesOf (const Fx::EqParams& p) noexcept
    {
        return { typeBits (p.lowType), p.lowFreqHz, p.lowQ, p.lowGainDb,
                 p.midFreqHz, p.midGainDb, p.midQ,
                 typeBits (p.highType), p.highFreqHz, p.highQ, p.highGainDb };
    }
}

FxEq::FxEq()
{
    for (size_t b = 0; b < bandCoefficients.size(); ++b)
    {
        // Second order from the start, so later rebuilds never change the filters' order
        // (which would reallocate their state).
        bandCoefficients[b] = new Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        filters[2 * b].coefficients = bandCoefficients[b];
        filters[2 * b + 1].coefficients = bandCoefficients[b];
    }

    for (auto& f : filters)
        f.reset();

    applied.fill (-1.0f);
}

void FxEq::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    applied.fill (-1.0f);
    reset();
}

void FxEq::reset() noexcept
{
    for (auto& f : filters)
        f.reset();
}

void FxEq::rebuild (const Fx::EqParams& p) noexcept
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

    // Out-of-range values are held where the biquad formulas stay defined: a frequency
    // between 1 Hz and just below Nyquist, a Q above zero.
    const auto nyquist = (float) (0.499 * sampleRate);
    const auto freq = [nyquist] (float hz) { return hz >= 1.0f ? juce::jmin (hz, nyquist) : 1.0f; };
    const auto q = [] (float value) { return value >= 0.01f ? value : 0.01f; };

    const auto lowF = freq (p.lowFreqHz), lowQ = q (p.lowQ);
    switch (p.lowType)
    {
        case 2:  *bandCoefficients[low] = Maker::makeHighPass (sampleRate, lowF, lowQ); break;
        case 1:  *bandCoefficients[low] = Maker::makePeakFilter (sampleRate, lowF, lowQ, gainFactor (p.lowGainDb)); break;
        default: *bandCoefficients[low] = Maker::makeLowShelf (sampleRate, lowF, lowQ, gainFactor (p.lowGainDb)); break;
    }

    *bandCoefficients[mid] = Maker::makePeakFilter (sampleRate, freq (p.midFreqHz), q (p.midQ), gainFactor (p.midGainDb));

    const auto highF = freq (juce::jmin (p.highFreqHz, (float) (0.45 * sampleRate))), highQ = q (p.highQ);
    switch (p.highType)
    {
        case 2:  *bandCoefficients[high] = Maker::makeLowPass (sampleRate, highF, highQ); break;
        case 1:  *bandCoefficients[high] = Maker::makePeakFilter (sampleRate, highF, highQ, gainFactor (p.highGainDb)); break;
        default: *bandCoefficients[high] = Maker::makeHighShelf (sampleRate, highF, highQ, gainFactor (p.highGainDb)); break;
    }
}

void FxEq::process (float* left, float* right, int numSamples, const Fx::EqParams& p) noexcept
{
    const auto values = valuesOf (p);

    if (std::memcmp (values.data(), applied.data(), sizeof (applied)) != 0)
    {
        applied = values;
        rebuild (p);
    }

    const auto useMid = std::abs (p.midGainDb) > midSkipDb;
    auto& lowL = filters[0];
    auto& lowR = filters[1];
    auto& midL = filters[2];
    auto& midR = filters[3];
    auto& highL = filters[4];
    auto& highR = filters[5];

    for (int i = 0; i < numSamples; ++i)
    {
        auto l = lowL.processSample (left[i]);
        auto r = lowR.processSample (right[i]);

        if (useMid)
        {
            l = midL.processSample (l);
            r = midR.processSample (r);
        }

        left[i] = highL.processSample (l);
        right[i] = highR.processSample (r);
    }

    for (auto& f : filters)
        f.snapToZero();
}
