#pragma once

#include "fx/FxParams.h"

#include <juce_dsp/juce_dsp.h>

struct FxDisplayFeed;

/** The Limiter unit of one bank: the library's two-stage limiter with a ceiling and a
    release, used as the library defines it (its output is brought up by the ceiling's
    depth and hard-clipped at full scale).

    prepare() runs on the message thread; reset() and process() on the audio thread, with
    no allocation. process() publishes the gain reduction to the instance's display feed.
*/
class FxLimiter
{
public:
    /** [message] Prepares the limiter for a sample rate and clears it. */
    void prepare (double sampleRate);

    /** [audio] Clears the limiter's envelopes. */
    void reset() noexcept;

    /** [audio] Limits a stereo block in place and writes limGainReduction to the feed. */
    void process (float* left, float* right, int numSamples, const Fx::LimiterParams& params,
                  FxDisplayFeed& feed) noexcept;

private:
    juce::dsp::Limiter<float> limiter;
    float lastThreshDb = 0.0f, lastReleaseMs = -1.0f;
};
