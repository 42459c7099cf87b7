#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <array>

/** The Chorus unit of one bank: two modulated taps per channel on an 80 ms delay line, with
    feedback, a one-pole tone filter (low- or high-pass) on the wet signal and a dry/wet mix.

    prepare() on the message thread (allocates the line), process() and reset() on the audio
    thread. The LFO phase survives reset(); the line, feedback and tone states do not.
*/
class FxChorus
{
public:
    /** [message] Sizes the delay line for a sample rate and clears the state. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears the line, the last wet outputs and the tone filter. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place. */
    void process (float* left, float* right, int numSamples, const Fx::ChorusParams& params) noexcept;

    /** [audio] The LFO phase in cycles, 0..1. */
    double getPhase() const noexcept { return phase; }

private:
    double sampleRate = 44100.0;
    FxDelayLines line;
    double phase = 0.0;
    std::array<float, 2> lastWet {}, tone {};
};
