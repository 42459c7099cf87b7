#pragma once

#include "fx/FxParams.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

struct FxDisplayFeed;

/** The Compressor unit of one bank: a stereo-linked peak compressor with a soft knee, in
    "Single" mode or "Multiband" mode (three Linkwitz-Riley bands compressed separately,
    each with an optional upward ratio below the threshold and its own level). A ratio of
    19.9 or more is limit mode: ratio 1000, a 1 dB knee and at most 1 ms attack.

    prepare() runs on the message thread; reset() and process() on the audio thread, with
    no allocation. process() publishes the gain reduction (and in multiband mode the band
    gains) to the instance's display feed. The remembered crossover frequencies survive
    reset().
*/
class FxCompressor
{
public:
    //==============================================================================
    /** [message] Prepares the crossovers for a sample rate and clears the state. */
    void prepare (double sampleRate);

    /** [audio] Clears the three envelopes and the crossover states. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Processes a stereo block in place and writes compGainReduction (and, in
        multiband mode, bandGain) to the feed. */
    void process (float* left, float* right, int numSamples, const Fx::CompressorParams& params,
                  FxDisplayFeed& feed) noexcept;

    //==============================================================================
    /** The static curve: gain change in dB for a detector level in dB (positive lifts
        quiet bands in multiband mode). [any] */
    static float gainChangeDb (float levelDb, float threshDb, float ratio, float kneeDb, bool multiband,
                               float below) noexcept;

private:
    struct Ballistics
    {
        float attack = 0.0f, release = 0.0f;
        void step (float& env, float peak) const noexcept;
    };

    void processSingle (float* left, float* right, int numSamples, const Fx::CompressorParams& params,
                        const Ballistics& ballistics, float ratio, float kneeDb, FxDisplayFeed& feed) noexcept;
    void processMultiband (float* left, float* right, int numSamples, const Fx::CompressorParams& params,
                           const Ballistics& ballistics, float ratio, float kneeDb, FxDisplayFeed& feed) noexcept;
    void updateCrossovers (float lowHz, float highHz) noexcept;

    double sampleRate = 44100.0;
    std::array<float, 3> envelope {};
    juce::dsp::LinkwitzRileyFilter<float> lowCrossover, highCrossover, lowBandAllpass;
    float lastLowHz = -1.0f, lastHighHz = -1.0f;
};
