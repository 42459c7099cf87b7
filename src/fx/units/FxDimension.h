#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <array>

/** The Dimension unit of one bank: a unison "hyper" chorus of up to seven detuned voices
    (even voices build the left side, odd voices the right) followed by a stereo widener
    that cross-feeds the channels through two short swaying delays and boosts the side
    signal. With no voices (or HypMix 0.001 or less) and Mix 0.001 or less it passes the
    input unchanged.

    prepare() on the message thread (allocates the two lines), process() and reset() on the
    audio thread. The voice and widener phases survive reset(); the voice phases restart
    at 0 on a new note when HypRetrig is on.
*/
class FxDimension
{
public:
    static constexpr int maxVoices = 7;

    /** [message] Sizes both delay lines for a sample rate and clears them. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears both delay lines. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place.
        @param noteOnCount  the synthesiser's note-on counter; a change restarts the voices
                            when HypRetrig is on */
    void process (float* left, float* right, int numSamples, const Fx::DimensionParams& params, int noteOnCount) noexcept;

    /** [audio] Voice 0's phase when the hyper part ran in the last block, else the
        widener's phase; in cycles, 0..1. */
    double getPhase() const noexcept { return displayPhase; }

private:
    double sampleRate = 44100.0;
    FxDelayLines hyperLine, widenerLine;
    std::array<double, maxVoices> voicePhases { 0.0, 0.13, 0.29, 0.41, 0.57, 0.71, 0.86 };
    double widenerPhase = 0.0;
    double displayPhase = 0.0;
    int lastNoteCount = 0;
};
