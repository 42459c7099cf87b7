#pragma once

#include "engine/filter/MultiFilter.h"
#include "engine/filter/SvfCoefficients.h"
#include "fx/FxParams.h"

/** The Filter unit of one bank: the voice engine's 119-type MultiFilter on the stereo
    signal, optionally spread in cutoff between the channels (a second MultiFilter runs the
    right channel then), followed or paralleled by a simple state-variable "Filter B", and a
    dry/wet mix.

    Life-cycle as every unit: prepare() on the message thread (allocates the MultiFilters'
    delay lines), then process() on the audio thread; reset() clears the signal state. The
    second filter keeps its state while the spread is off and resumes from it.
*/
class FxFilterUnit
{
public:
    FxFilterUnit() = default;

    /** [message] Sizes both filters for a sample rate and clears the state. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears both filters and filter B's states. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place.
        @param keyTrackHz  the last played note's frequency; used when KeyTrk is on */
    void process (float* left, float* right, int numSamples, const Fx::FilterParams& params, float keyTrackHz) noexcept;

private:
    float processFilterB (int channel, float input, int bType) noexcept;

    double sampleRate = 44100.0;
    MultiFilter first, second;
    SvfCoefficients filterB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxFilterUnit)
};
