#pragma once

#include "fx/ConvolutionLoader.h"
#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace juce::dsp
{
    class Convolution;
}

/** The Convolve unit of one bank: a pre-delay, a stereo convolution with the unit's impulse
    response, an output level and an equal-sum dry/wet mix.

    A response reaches the audio thread in one of two ways, both as a convolution engine that
    is built and already runs the response fully:
    - The owner hands one over with setImpulseResponse() (a restore, a prepare, a load of the
      user's file): built on the caller's thread before it returns, and played from the
      first block after it.
    - The audio thread asks for one: each block it compares the response settings of its
      parameters (when they carry any) with those of the response it plays; when they differ
      and nothing is asked for yet, it posts them with a due sample, the block's start plus
      getResponseLatency(). The loader's worker builds the response and its engine; the
      audio thread switches to it at the due sample, or when it arrives if it is late. An
      offline render (ConvolveParams::offline) waits for it at the due sample instead, so
      the render depends only on its events: an offline render is not real time.
    Either way the switch cross-fades from the old engine to the new one over
    crossfadeSeconds at fixed sample positions; the new engine starts from silent history.
    Engines the audio thread is done with go back to the worker to be freed.

    The unit's clock counts the samples it has processed since prepare(), so the due samples
    depend only on the blocks the unit runs. Until a response of at least two samples plays
    the unit passes its input unchanged.

    prepare() sizes everything and rebuilds the last response handed over (or built) for the
    new rate and block size; prepare() and reset() run while no block is processed.
    process() never allocates, locks or waits (but for the offline wait above). The owner
    also keeps here the inputs the current response was made from and a copy of it for
    drawing, and the user's file audio the worker builds "User IR" from.
*/
class FxConvolve : private ConvolutionLoader::Client
{
public:
    FxConvolve();
    ~FxConvolve() override;

    /** The longest pre-delay the line holds, in seconds. */
    static constexpr double maxPreDelaySeconds = 2.1;

    /** How long after the block that asks for a response it starts, in seconds of audio. */
    static constexpr double responseLatencySeconds = 0.25;

    /** The length of the cross-fade from one engine to the next, in seconds. */
    static constexpr double crossfadeSeconds = 0.05;

    //==============================================================================
    /** [message, no block running] Sizes the pre-delay line and the work buffers for the
        rate and block size, rebuilds the last response for them, restarts the clock and
        resets. Responses are built with the loader given, or with one of its own when it is
        nullptr. Allocates. */
    void prepare (double sampleRate, int maximumBlockSize, ConvolutionLoader* loader = nullptr);

    /** [message, no block running] Clears the pre-delay line and the engine's signal state
        and ends a cross-fade; the response stays. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Processes a stereo block in place; passes it unchanged while no response
        plays, before prepare(), or when the block is longer than the prepared size. */
    void process (float* left, float* right, int numSamples, const Fx::ConvolveParams& params) noexcept;

    //==============================================================================
    /** [any, not audio] Builds the engine of a response (stereo, at responseSampleRate; the
        settings it was made from, kind -1 when none) and hands it to the audio thread, which
        plays it from its next block; keeps a copy for drawing. Before prepare() the response
        waits for it. A response shorter than two samples switches the convolution off.
        Allocates, and costs as much as building the engine. */
    void setImpulseResponse (juce::AudioBuffer<float>&& response, double responseSampleRate,
                             const Fx::ConvolveResponse& settings = {});

    /** [any, not audio] The user's file audio (copied; nullptr for none) and its rate, from
        which the worker builds "User IR". */
    void setUserFile (const juce::AudioBuffer<float>* audio, double fileSampleRate);

    /** [any, not audio] Takes the drawing copy of the response the worker built last as the
        current response, once the audio thread plays it, and returns its settings. A
        response asked for before a hand-over (or a prepare) never plays and is never
        taken: the current response stays the one handed over. */
    bool adoptBuiltResponse (Fx::ConvolveResponse& settings);

    /** [any] True while the current response (the last handed over or adopted) has at least
        two samples. */
    bool isIrReady() const noexcept { return irReady.load (std::memory_order_acquire); }

    /** [any, not audio] The current response (empty when none). */
    const juce::AudioBuffer<float>& getCurrentImpulseResponse() const noexcept { return currentIr; }

    /** [any, not audio] The text of the inputs the current response was made from; empty
        until the first rebuild. */
    const juce::String& getSignature() const noexcept { return signature; }
    void setSignature (const juce::String& newSignature) { signature = newSignature; }

    /** [any] The length of the response the audio thread plays now (0 when none). */
    int getEngineIrLength() const noexcept { return playedLength.load (std::memory_order_relaxed); }

    /** [any] The latency of an asked-for response, in samples at the prepared rate. */
    int getResponseLatency() const noexcept { return responseLatency; }

    /** [any] How many convolution engines the units of the process have built so far. */
    static int enginesBuilt() noexcept;

private:
    struct Response;

    void serviceRequests() override;
    /** Takes the drawing copy when it answers the request playing (`playing`, or the one the
        audio thread marks when 0) and no hand-over waits. */
    bool adoptBuilt (std::uint32_t playing, Fx::ConvolveResponse& settings);
    void freeRetired() noexcept;
    void freeAll();

    /** The sizes and loader a response's engine is built for. */
    struct Spec
    {
        double sampleRate = 44100.0;
        int blockSize = 0;
        ConvolutionLoader* loader = nullptr;
    };

    /** engineMutex held. */
    Spec spec() const noexcept { return { sampleRate, blockSize, loader }; }

    /** [not audio] Builds a response's engine (none when the response is too short). */
    static std::unique_ptr<Response> makeResponse (const Spec& spec, juce::AudioBuffer<float>&& ir, double irRate,
                                                   const Fx::ConvolveResponse& settings);

    /** [audio] The unit's own steps. */
    void postRequest (const Fx::ConvolveResponse& settings) noexcept;
    void waitForArrival() noexcept;
    /** Makes next the playing response, cross-faded in from fadePosition samples into the
        cross-fade (none when negative). */
    void switchTo (Response* next, int fadePosition) noexcept;
    void retire (Response* done) noexcept;
    void fillWork (const float* left, const float* right, int numSamples, const Fx::ConvolveParams& params) noexcept;
    void renderPlaying (float* left, float* right, int numSamples, float wetGain, float dryGain) noexcept;

    //==============================================================================
    /** Guards the sizes, the loader and the current response (currentIr, its rate and
        settings, irReady) between prepare() and the hand-overs, and the sizes against the
        worker. Never taken on the audio thread. */
    std::mutex engineMutex;
    double sampleRate = 44100.0;
    int blockSize = 0;
    int responseLatency = 0;
    int crossfadeLength = 1;
    ConvolutionLoader* loader = nullptr;
    std::unique_ptr<ConvolutionLoader> ownLoader;

    FxDelayLines preDelay;
    juce::AudioBuffer<float> work, fadeWork, switchWork, switchDry;

    // The audio thread's own (set by prepare() and reset() while no block runs).
    Response* current = nullptr;
    Response* fadeFrom = nullptr;
    Response* arrived = nullptr;
    bool fading = false;
    int fadePosition = 0;
    Fx::ConvolveResponse playedSettings;
    std::uint32_t liveRequest = 0, requestCounter = 0;
    std::int64_t clock = 0, due = 0;
    std::array<Response*, 8> unretired {};
    std::atomic<int> playedLength { 0 };
    /** The request the playing response answers (0 for one handed over or rebuilt by
        prepare()), written by the audio thread: the drawing copy of no other is adopted. */
    std::atomic<std::uint32_t> playingRequest { 0 };

    // The mailboxes: a response handed over by the owner, the request (its fields written
    // before its number is published) and the worker's answer, and engines to free.
    std::atomic<Response*> handedOver { nullptr };
    std::atomic<std::uint32_t> requestId { 0 };
    std::atomic<int> requestKind { 0 };
    std::array<std::atomic<float>, 5> requestValues {};
    std::atomic<bool> requestMinimumPhase { false };
    std::atomic<Response*> ready { nullptr };
    std::array<std::atomic<Response*>, 16> retired {};
    std::uint32_t builtId = 0; ///< the worker's

    std::mutex fileMutex;
    std::shared_ptr<const juce::AudioBuffer<float>> userFile;
    double userFileRate = 0.0;

    std::mutex drawMutex;
    juce::AudioBuffer<float> builtIr;
    double builtIrRate = 0.0;
    Fx::ConvolveResponse builtSettings;
    std::uint32_t builtRequest = 0;
    bool hasBuilt = false;

    juce::AudioBuffer<float> currentIr;
    double currentIrRate = 44100.0;
    Fx::ConvolveResponse currentSettings;
    std::atomic<bool> irReady { false };
    juce::String signature;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxConvolve)
};
