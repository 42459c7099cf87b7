#pragma once

#include "fx/FxParams.h"

#include <array>

/** The Phaser unit of one bank: 2 to 12 first-order allpass stages per channel whose
    frequencies an LFO sweeps around a centre (Depth) and spreads apart (Depth2), with
    feedback, a stereo phase offset and a dry/wet mix. Coefficients are recomputed every
    16 samples.

    prepare() on the message thread, process() and reset() on the audio thread. The LFO
    phase survives reset(); the allpass states and last outputs do not.
*/
class FxPhaser
{
public:
    static constexpr int maxStages = 12;

    /** [message] Stores the sample rate and clears the state. */
    void prepare (double sampleRate) noexcept;

    /** [audio] Clears the allpass states and the last outputs. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place. */
    void process (float* left, float* right, int numSamples, const Fx::PhaserParams& params) noexcept;

    /** [audio] The LFO phase in cycles, 0..1. */
    double getPhase() const noexcept { return phase; }

private:
    void updateCoefficients (int numStages, const Fx::PhaserParams& params) noexcept;

    double sampleRate = 44100.0;
    double phase = 0.0;
    std::array<std::array<float, maxStages>, 2> states {}, coefficients {};
    std::array<float, 2> last {};
};
