#pragma once

#include "fx/FxChainPlan.h"
#include "fx/FxParams.h"

#include <juce_dsp/juce_dsp.h>

struct FxDisplayFeed;

/** The effect engine of one bus: runs a compiled rack plan over a stereo buffer.
    Owned by the processor (three of them); prepared on the message thread, processed on
    the audio thread. */
class FxBusEngine
{
public:
    FxBusEngine();
    ~FxBusEngine();

    /** [message] Sizes every work buffer and unit for the rate and block size, then resets. Allocates. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** [audio] Clears the state of every unit. */
    void reset() noexcept;

    /** [audio] Runs the plan's units in order over the buffer and updates the display feed. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const FxChainPlan& plan,
                  const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    juce::dsp::ConvolutionMessageQueue convolutionLoader;
    juce::AudioBuffer<float> workBuffer;
    std::array<juce::AudioBuffer<float>, 3> bandBuffers;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxBusEngine)
};
