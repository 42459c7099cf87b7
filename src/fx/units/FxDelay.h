#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <array>
#include <cstddef>

/** The Delay unit of one bank: two independently timed lines with four routings
    ("Normal", "Ping-Pong", "Mono", "Tap > Delay"), a band-pass tone filter with optional
    saturation inside the feedback path, wow and flutter, ducking against the dry signal and
    a send-style mix (the dry signal always passes at full level).

    prepare() sizes the line on the message thread; reset() and process() run on the audio
    thread and never allocate. The smoothed delay times and the wow and flutter phases
    survive reset(), so a time change always glides like tape.
*/
class FxDelay
{
public:
    /** The longest delay the line holds, in seconds (times are clamped to 4 s). */
    static constexpr double maxLineSeconds = 4.2;

    //==============================================================================
    /** [message] Sizes the line for 4.2 s at the sample rate and clears it. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears the line, the tone filters and the ducking envelope. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Processes a stereo block in place. */
    void process (float* left, float* right, int numSamples, const Fx::DelayParams& params) noexcept;

    //==============================================================================
    /** [any] The smoothed delay of a line (0 left, 1 right) in samples. */
    double getCurrentDelaySamples (int channel) const noexcept { return channel == 0 ? curL : curR; }

    /** [any] The bytes held by the delay line. */
    size_t getMemoryBytes() const noexcept { return 2 * (size_t) line.getSize() * sizeof (float); }

private:
    double sampleRate = 44100.0;
    FxDelayLines line;
    double curL = 1000.0, curR = 1000.0;
    double wowPhase = 0.0, flutterPhase = 0.0;
    float duckEnv = 0.0f;
    std::array<float, 2> lowState {}, highState {};
};
