#pragma once

#include "engine/filter/SvfCoefficients.h"
#include "fx/FxParams.h"

#include <juce_dsp/juce_dsp.h>

/** The Utility unit of one bank: a channel strip with high- and low-pass filters, mono
    bass below a crossover, stereo width, balance, gain, per-channel polarity and a dry/wet
    mix. At its defaults (HPF 20 Hz, LPF 20 kHz, width 1, centre, 0 dB, mix 1, no inversion)
    it passes the signal unchanged.

    prepare() on the message thread, process() and reset() on the audio thread. An inactive
    filter keeps its state until it becomes active again.
*/
class FxUtility
{
public:
    /** [message] Prepares the crossover for a sample rate and block size and clears the
        state. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** [audio] Clears both filters and the crossover; the last crossover frequency stays. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place. */
    void process (float* left, float* right, int numSamples, const Fx::UtilityParams& params) noexcept;

private:
    static float svfStep (SvfCoefficients& f, int channel, float x, float& band) noexcept;

    double sampleRate = 44100.0;
    SvfCoefficients highPass, lowPass;
    juce::dsp::LinkwitzRileyFilter<float> crossover;
    float lastBassFreqHz = -1.0f;
};
