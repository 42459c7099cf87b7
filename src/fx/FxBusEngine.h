#pragma once

#include "fx/ConvolutionLoader.h"
#include "fx/FxChainPlan.h"
#include "fx/FxParams.h"
#include "fx/FxUnitBank.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

struct FxDisplayFeed;

/** The effects engine of one rack: runs the rack's compiled plan over its stereo bus.

    The processor owns three (main output, bus 1, bus 2). Each holds one FxUnitBank per
    instance number, the band-splitter crossovers and three lane buffers. Once per block
    process() walks the plan's units in order, runs every switched-on unit in place on its
    instance's bank, splits the signal into lanes for the splitters and sums them back, and
    writes levels and rings into the rack's three display feeds.

    Constructed and prepared on the message thread (prepare allocates); process() runs on
    the audio thread and allocates only when a block is longer than the prepared size.
*/
class FxBusEngine
{
public:
    FxBusEngine();
    ~FxBusEngine();

    //==============================================================================
    /** [message] Prepares and resets the three banks, sizes the lane buffers and prepares
        the crossovers for a sample rate and maximum block size. Allocates.

        sharedQueue is the background loader for the Convolve units' engines: engines that
        are run from one audio thread can share one (each loader is a thread that wakes a
        hundred times a second). It must outlive this engine and be the same on every call,
        as the engines keep the first; null gives the engine its own, made on first use. */
    void prepare (double sampleRate, int maximumBlockSize, ConvolutionLoader* sharedLoader = nullptr);

    /** [audio] Clears the state of every unit and crossover. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Runs the plan over the first numSamples of the buffer in place. params and
        feeds are indexed by instance number; feeds points at the rack's three feeds.
        Buffers with fewer than two channels and empty blocks are left untouched. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const FxChainPlan& plan,
                  const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds) noexcept;

    /** [audio] Fills the lane buffers from the buffer (left unchanged) for a splitter type
        (13 low/high, 14 low/mid/high, 15 mid/side) with instance 0's parameters. */
    void splitLanes (int type, const juce::AudioBuffer<float>& buffer, int numSamples, const Fx::Params& params) noexcept;

    //==============================================================================
    /** [any] The bank of an instance number, clamped to 0..2. */
    FxUnitBank& bank (int instance) noexcept { return banks[(size_t) juce::jlimit (0, 2, instance)]; }
    const FxUnitBank& bank (int instance) const noexcept { return banks[(size_t) juce::jlimit (0, 2, instance)]; }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    struct BlockFlags
    {
        std::array<bool, 3> compActive {}, limActive {};
    };

    void runUnit (int type, int instance, float* left, float* right, int numSamples,
                  const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds, BlockFlags& flags) noexcept;
    void runSplitter (const FxChainPlan::Unit& unit, juce::AudioBuffer<float>& buffer, int numSamples,
                      const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds, BlockFlags& flags) noexcept;
    float safeCutoff (float frequencyHz) const noexcept;

    /** The background loader of the rack's convolution engines when none is shared. */
    ConvolutionLoader ownLoader;
    std::array<FxUnitBank, 3> banks;
    std::array<juce::AudioBuffer<float>, 3> laneBuffers;
    juce::dsp::LinkwitzRileyFilter<float> xoverLH, xoverLMHLow, xoverLMHHigh, lowBandAllpass;
    float lastLHFreq = -1.0f, lastLMHLow = -1.0f, lastLMHHigh = -1.0f;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxBusEngine)
};
