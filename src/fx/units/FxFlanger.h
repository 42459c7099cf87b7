#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <array>

/** The Flanger unit of one bank: one swept tap per channel (0.5 to 6.5 ms) on a 20 ms line,
    with positive or negative feedback, a stereo phase offset and a dry/wet mix.

    prepare() on the message thread (allocates the line), process() and reset() on the audio
    thread. The LFO phase survives reset().
*/
class FxFlanger
{
public:
    /** [message] Sizes the delay line for a sample rate and clears the state. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears the line and the last wet outputs. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place. */
    void process (float* left, float* right, int numSamples, const Fx::FlangerParams& params) noexcept;

    /** [audio] The LFO phase in cycles, 0..1. */
    double getPhase() const noexcept { return phase; }

private:
    double sampleRate = 44100.0;
    FxDelayLines line;
    double phase = 0.0;
    std::array<float, 2> lastWet {};
};
