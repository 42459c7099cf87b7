#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <mutex>

class ConvolutionLoader;

namespace juce::dsp
{
    class Convolution;
}

/** The Convolve unit of one bank: a pre-delay, a stereo convolution with the unit's impulse
    response, an output level and an equal-sum dry/wet mix.

    The owner builds responses (see Fx::buildImpulseResponse) and hands each one over with
    setImpulseResponse(), one thread at a time: the processor does it under its state lock,
    from its tick, the editor's loads or a host's restore and prepare. The buffer waits in a
    slot guarded by a spin lock that the audio thread only ever try-locks, and the audio
    thread moves it into the convolution engine, which builds its partitions on its
    background thread and cross-fades to the new response by itself. Until a response of at
    least two samples has been handed over the unit passes its input unchanged.

    The engine is made when the first usable response is handed over (or at prepare() when
    one already was), so a unit that never convolves starts no loader. prepare() sizes
    everything off the audio thread; reset() and process() run on the audio thread and never
    allocate. The owner also keeps here the inputs the current response was made from and a
    copy of it for drawing.
*/
class FxConvolve
{
public:
    FxConvolve();
    ~FxConvolve();

    /** The longest pre-delay the line holds, in seconds. */
    static constexpr double maxPreDelaySeconds = 2.1;

    //==============================================================================
    /** [message] Sizes the pre-delay line, the work buffer and the engine (made here when a
        response was handed over before) for the rate and block size, and resets. The engine
        builds its responses on the loader given, or on one of its own when it is nullptr.
        Allocates. */
    void prepare (double sampleRate, int maximumBlockSize, ConvolutionLoader* loader = nullptr);

    /** [audio] Clears the pre-delay line and the engine's signal state; the response stays. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Processes a stereo block in place; passes it unchanged while no response is
        ready, before prepare(), or when the block is longer than the prepared size. */
    void process (float* left, float* right, int numSamples, const Fx::ConvolveParams& params) noexcept;

    //==============================================================================
    /** [any, not audio] Hands a response (stereo, at responseSampleRate) to the audio thread
        and keeps a copy for drawing; makes the engine first when the unit is prepared and has
        none. A response shorter than two samples switches the convolution off instead.
        Allocates. */
    void setImpulseResponse (juce::AudioBuffer<float>&& response, double responseSampleRate);

    /** [any] True once a response of at least two samples has been handed over. */
    bool isIrReady() const noexcept { return irReady.load (std::memory_order_acquire); }

    /** [any, not audio] The last response handed over (empty when none). */
    const juce::AudioBuffer<float>& getCurrentImpulseResponse() const noexcept { return currentIr; }

    /** [any, not audio] The text of the inputs the current response was made from; empty
        until the first rebuild. */
    const juce::String& getSignature() const noexcept { return signature; }
    void setSignature (const juce::String& newSignature) { signature = newSignature; }

    /** [audio] The length of the response the engine runs with now (0 before prepare). */
    int getEngineIrLength() const noexcept;

private:
    void takePendingResponse (juce::dsp::Convolution&) noexcept;

    /** [message] Makes, prepares and publishes the engine; engineMutex held. */
    void makeEngine();

    /** Guards making the engine and the sizes it is made with: a host may prepare on a
        thread of its own while the interface thread hands over a response. Never taken on
        the audio thread. */
    std::mutex engineMutex;
    double sampleRate = 44100.0;
    int blockSize = 0;
    ConvolutionLoader* loader = nullptr;
    std::unique_ptr<juce::dsp::Convolution> engine;
    /** The engine once made and prepared: the audio thread's only way to it. */
    std::atomic<juce::dsp::Convolution*> liveEngine { nullptr };
    FxDelayLines preDelay;
    juce::AudioBuffer<float> work;

    juce::SpinLock handoffLock;
    juce::AudioBuffer<float> pending;
    double pendingRate = 44100.0;
    bool hasPending = false;
    std::atomic<bool> irReady { false };

    juce::AudioBuffer<float> currentIr;
    juce::String signature;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxConvolve)
};
