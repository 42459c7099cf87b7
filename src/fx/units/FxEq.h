#pragma once

#include "fx/FxParams.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The EQ unit of one bank: three second-order bands (low shelf / peak / high-pass, a mid
    peak, high shelf / peak / low-pass) built from JUCE's biquads, one filter per band and
    channel; the two channels of a band share one coefficient set.

    The coefficients are rebuilt only when a value changed bit for bit, and always into the
    coefficient objects made at construction, so automating the EQ never allocates on the
    audio thread. A mid gain within 0.01 dB of 0 skips the mid band; its filters keep their
    states and resume from them when it comes back.

    Constructed on the message thread (allocates the coefficient sets); prepare() on the
    message thread, process() and reset() on the audio thread.
*/
class FxEq
{
public:
    /** [message] Builds the three coefficient sets (unity) and the six filters. Allocates. */
    FxEq();

    /** [message] Stores the sample rate, forgets the applied values and clears the state. */
    void prepare (double sampleRate) noexcept;

    /** [audio] Clears the six filters' states; the last applied values stay. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place. Never allocates. */
    void process (float* left, float* right, int numSamples, const Fx::EqParams& params) noexcept;

private:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using Filter = juce::dsp::IIR::Filter<float>;
    static constexpr int numValues = 11;

    void rebuild (const Fx::EqParams& params) noexcept;

    double sampleRate = 44100.0;
    std::array<Coefficients::Ptr, 3> bandCoefficients; ///< low, mid, high
    std::array<Filter, 6> filters;                     ///< low L, low R, mid L, mid R, high L, high R
    std::array<float, numValues> applied;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEq)
};
