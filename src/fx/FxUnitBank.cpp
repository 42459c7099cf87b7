#include "fx/FxUnitBank.h"

#include "fx/FxDisplayFeed.h"

void FxUnitBank::prepare (double newSampleRate, int maximumBlockSize)
{
    juce::ignoreUnused (maximumBlockSize);
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    distortion.prepare (sampleRate);
    reset();
}

void FxUnitBank::reset() noexcept
{
    distortion.reset();
}

void FxUnitBank::process (int type, float* left, float* right, int numSamples, const Fx::Params& params,
                          FxDisplayFeed& feed) noexcept
{
    juce::ignoreUnused (feed);

    switch (type)
    {
        case 0:
            processDistortion (left, right, numSamples, params);
            break;

        default:
            // Filter, EQ, the modulation effects, Delay, Reverb, Compressor, Limiter, Bode,
            // Utility and Convolve have no processor yet: their units pass audio through
            // unchanged (the engine still feeds their ring and peak).
            break;
    }
}

void FxUnitBank::processDistortion (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    distortion.process (left, right, numSamples, params.dist, params.keyTrackHz);
}

float Fx::xShaperCurve (const FxUnitBank& bank, int mode, float x, float blend) noexcept
{
    return bank.getShaperTables().shape (mode, x, blend);
}
