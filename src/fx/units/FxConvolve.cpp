#include "fx/units/FxConvolve.h"

#include "fx/FxIrGenerator.h"

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <thread>

/** A response ready to play: its engine (nullptr when the response is too short to
    convolve, and the unit passes its input), the settings it was made from and the number
    of the request it answers (0 for one handed over). */
struct FxConvolve::Response
{
    std::unique_ptr<juce::dsp::Convolution> engine;
    Fx::ConvolveResponse settings;
    std::uint32_t request = 0;
    int length = 0;
};

namespace
{
    std::atomic<int> convolveEnginesBuilt { 0 };

    bool isPlayableResponse (const juce::AudioBuffer<float>& response, double rate) noexcept
    {
        return response.getNumChannels() >= 1 && response.getNumSamples() >= 2 && std::isfinite (rate) && rate > 0.0;
    }

    Fx::IrSettings generatorSettings (const Fx::ConvolveResponse& r) noexcept
    {
        Fx::IrSettings s;
        s.kind = juce::jlimit (0, Fx::userIrKind, r.kind);
        s.size = r.size;
        s.tone = r.tone;
        s.attack = r.attack;
        s.decay = r.decay;
        s.damp = r.damp;
        s.minimumPhase = r.minimumPhase;
        return s;
    }

    /** [audio] Runs engine in place over the first n samples of work's two channels, then
        mixes them as wet x work + dry x the dry signal; with no engine, work takes the dry
        signal unchanged. */
    void wetOverDry (juce::dsp::Convolution* engine, juce::AudioBuffer<float>& work, const float* dryL, const float* dryR, int n,
                     float wetGain, float dryGain) noexcept
    {
        auto* l = work.getWritePointer (0);
        auto* r = work.getWritePointer (1);
        if (engine == nullptr)
        {
            juce::FloatVectorOperations::copy (l, dryL, n);
            juce::FloatVectorOperations::copy (r, dryR, n);
            return;
        }

        juce::dsp::AudioBlock<float> block (work.getArrayOfWritePointers(), 2, (size_t) n);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        for (int i = 0; i < n; ++i)
        {
            l[i] = l[i] * wetGain + dryL[i] * dryGain;
            r[i] = r[i] * wetGain + dryR[i] * dryGain;
        }
    }
}

int FxConvolve::enginesBuilt() noexcept
{
    return convolveEnginesBuilt.load (std::memory_order_relaxed);
}

FxConvolve::FxConvolve() = default;

FxConvolve::~FxConvolve()
{
    if (loader != nullptr)
        loader->detach (*this);

    freeAll();
    delete handedOver.exchange (nullptr);
}

//==============================================================================
std::unique_ptr<FxConvolve::Response> FxConvolve::makeResponse (const Spec& spec, juce::AudioBuffer<float>&& ir,
                                                                double irRate, const Fx::ConvolveResponse& settings)
{
    auto response = std::make_unique<Response>();
    response->settings = settings;

    if (! isPlayableResponse (ir, irRate) || spec.loader == nullptr || spec.blockSize <= 0)
        return response;

    // Two-stage partitioning (a short head, a long-block tail) with no added latency: with
    // uniform partitions a long response costs many times more at small host blocks.
    constexpr int headSize = 1024;
    const juce::dsp::ProcessSpec processSpec { spec.sampleRate, (juce::uint32) spec.blockSize, 2 };
    auto& queue = *spec.loader;

    auto engine = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize }, queue.get());
    convolveEnginesBuilt.fetch_add (1, std::memory_order_relaxed);

    // The first prepare sets the sizes; the load goes onto the queue, and the second
    // prepare runs the queue here and installs the engine of the response at once, with
    // no cross-fade from the engine before it: the engine runs the response fully from its
    // first block.
    engine->prepare (processSpec);
    {
        const std::lock_guard<std::mutex> lock (queue.queueMutex());
        engine->loadImpulseResponse (std::move (ir), irRate, juce::dsp::Convolution::Stereo::yes,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    }
    engine->prepare (processSpec);

    response->length = engine->getCurrentIRSize();
    response->engine = std::move (engine);
    return response;
}

void FxConvolve::prepare (double newSampleRate, int maximumBlockSize, ConvolutionLoader* newLoader)
{
    if (newLoader == nullptr && ownLoader == nullptr)
        ownLoader = std::make_unique<ConvolutionLoader>();
    auto* useLoader = newLoader != nullptr ? newLoader : ownLoader.get();

    if (loader != nullptr && loader != useLoader)
        loader->detach (*this);
    useLoader->attach (*this);

    // No block runs now. The response playing is the one rebuilt below, also when the timer
    // has not taken its drawing copy yet; then what the audio thread held goes, and a
    // request still being built is answered to no one.
    if (current != nullptr && current->request != 0)
    {
        Fx::ConvolveResponse played;
        adoptBuilt (current->request, played);
    }
    freeAll();
    liveRequest = 0;
    clock = 0;
    fading = false;
    fadePosition = 0;

    {
        const std::lock_guard<std::mutex> lock (engineMutex);
        loader = useLoader;
        sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
        blockSize = juce::jmax (1, maximumBlockSize);
        responseLatency = (int) std::lround (responseLatencySeconds * sampleRate);
        crossfadeLength = juce::jmax (1, (int) std::lround (crossfadeSeconds * sampleRate));

        preDelay.prepare ((int) (maxPreDelaySeconds * sampleRate));
        for (auto* buffer : { &work, &fadeWork, &switchWork, &switchDry })
            buffer->setSize (2, blockSize, false, true, false);

        // A response handed over before was built for the old sizes: the current one is
        // rebuilt from its copy instead.
        delete handedOver.exchange (nullptr, std::memory_order_acq_rel);

        playedSettings = currentSettings;
        playingRequest.store (0, std::memory_order_release);
        if (irReady.load (std::memory_order_acquire))
        {
            juce::AudioBuffer<float> ir;
            ir.makeCopyOf (currentIr);
            current = makeResponse (spec(), std::move (ir), currentIrRate, currentSettings).release();
        }
        playedLength.store (current != nullptr ? current->length : 0, std::memory_order_relaxed);
    }

    reset();
}

void FxConvolve::reset() noexcept
{
    preDelay.clear();

    if (fadeFrom != nullptr)
        retire (fadeFrom);
    fadeFrom = nullptr;
    fading = false;

    if (current != nullptr && current->engine != nullptr && loader != nullptr)
    {
        // The engine's reset pushes onto the loader's queue.
        const std::lock_guard<std::mutex> lock (loader->queueMutex());
        current->engine->reset();
    }
}

void FxConvolve::freeAll()
{
    for (auto* held : { current, fadeFrom, arrived })
        delete held;
    current = fadeFrom = arrived = nullptr;

    for (auto& held : unretired)
    {
        delete held;
        held = nullptr;
    }

    delete ready.exchange (nullptr, std::memory_order_acq_rel);
    freeRetired();
    playedLength.store (0, std::memory_order_relaxed);
}

void FxConvolve::freeRetired() noexcept
{
    for (auto& slot : retired)
        delete slot.exchange (nullptr, std::memory_order_acq_rel);
}

//==============================================================================
void FxConvolve::setImpulseResponse (juce::AudioBuffer<float>&& response, double responseSampleRate,
                                     const Fx::ConvolveResponse& settings)
{
    const auto usable = isPlayableResponse (response, responseSampleRate);

    // Held through the build, so that a prepare() on another thread either finds the
    // response here or has set the sizes it is built with.
    const std::lock_guard<std::mutex> lock (engineMutex);
    currentIr.makeCopyOf (response);
    currentIrRate = responseSampleRate;
    currentSettings = settings;
    irReady.store (usable, std::memory_order_release);

    if (blockSize <= 0)
        return;

    auto next = makeResponse (spec(), std::move (response), responseSampleRate, settings);

    // One the audio thread never took is freed here.
    delete handedOver.exchange (next.release(), std::memory_order_acq_rel);
}

void FxConvolve::setUserFile (const juce::AudioBuffer<float>* audio, double fileSampleRate)
{
    auto copy = audio != nullptr && audio->getNumChannels() > 0 ? std::make_shared<const juce::AudioBuffer<float>> (*audio)
                                                                 : nullptr;
    const std::lock_guard<std::mutex> lock (fileMutex);
    userFile = std::move (copy);
    userFileRate = fileSampleRate;
}

bool FxConvolve::adoptBuiltResponse (Fx::ConvolveResponse& settings)
{
    return adoptBuilt (0, settings);
}

bool FxConvolve::adoptBuilt (std::uint32_t playing, Fx::ConvolveResponse& settings)
{
    const std::lock_guard<std::mutex> drawLock (drawMutex);
    if (! hasBuilt || builtRequest == 0)
        return false;

    // A response handed over and not yet taken outdates every request made before it, also
    // one whose answer the audio thread still plays for a block or two: the copy the owner
    // handed over is the current one. The request playing is read after the mailbox: the
    // audio thread marks it 0 before it empties the mailbox, so an empty mailbox here comes
    // with the mark of the hand-over it took.
    const std::lock_guard<std::mutex> lock (engineMutex);
    if (handedOver.load (std::memory_order_acquire) != nullptr)
        return false;
    if (playing == 0)
        playing = playingRequest.load (std::memory_order_acquire);
    if (builtRequest != playing)
        return false;

    currentIr = std::move (builtIr);
    builtIr = {};
    currentIrRate = builtIrRate;
    currentSettings = builtSettings;
    irReady.store (isPlayableResponse (currentIr, currentIrRate), std::memory_order_release);
    hasBuilt = false;
    settings = builtSettings;
    return true;
}

//==============================================================================
void FxConvolve::serviceRequests()
{
    freeRetired();

    for (;;)
    {
        const auto id = requestId.load (std::memory_order_acquire);
        if (id == builtId)
            return;

        Fx::ConvolveResponse settings;
        settings.kind = requestKind.load (std::memory_order_relaxed);
        settings.size = requestValues[0].load (std::memory_order_relaxed);
        settings.tone = requestValues[1].load (std::memory_order_relaxed);
        settings.attack = requestValues[2].load (std::memory_order_relaxed);
        settings.decay = requestValues[3].load (std::memory_order_relaxed);
        settings.damp = requestValues[4].load (std::memory_order_relaxed);
        settings.minimumPhase = requestMinimumPhase.load (std::memory_order_relaxed);

        // A newer request while the fields were read: read again.
        std::atomic_thread_fence (std::memory_order_acquire);
        if (requestId.load (std::memory_order_relaxed) != id)
            continue;

        builtId = id;

        std::shared_ptr<const juce::AudioBuffer<float>> file;
        double fileRate = 0.0;
        {
            const std::lock_guard<std::mutex> lock (fileMutex);
            file = userFile;
            fileRate = userFileRate;
        }

        Spec built;
        {
            const std::lock_guard<std::mutex> lock (engineMutex);
            built = spec();
        }

        auto ir = Fx::buildImpulseResponse (generatorSettings (settings), built.sampleRate, file.get(), fileRate);
        {
            const std::lock_guard<std::mutex> drawLock (drawMutex);
            builtIr.makeCopyOf (ir);
            builtIrRate = built.sampleRate;
            builtSettings = settings;
            builtRequest = id;
            hasBuilt = true;
        }

        auto response = makeResponse (built, std::move (ir), built.sampleRate, settings);
        response->request = id;

        // An answer the audio thread never took is stale: freed here.
        delete ready.exchange (response.release(), std::memory_order_acq_rel);
    }
}

//==============================================================================
void FxConvolve::retire (Response* done) noexcept
{
    if (done == nullptr)
        return;

    for (auto& slot : retired)
    {
        Response* empty = nullptr;
        if (slot.compare_exchange_strong (empty, done, std::memory_order_acq_rel))
        {
            if (loader != nullptr)
                loader->wake();
            return;
        }
    }

    // Every slot full: kept until the worker has emptied one.
    for (auto& held : unretired)
    {
        if (held == nullptr)
        {
            held = done;
            return;
        }
    }

    jassertfalse; // more engines waiting to be freed than ever switch in a few blocks
}

void FxConvolve::postRequest (const Fx::ConvolveResponse& settings) noexcept
{
    liveRequest = ++requestCounter;
    if (liveRequest == 0)
        liveRequest = ++requestCounter;

    requestKind.store (settings.kind, std::memory_order_relaxed);
    requestValues[0].store (settings.size, std::memory_order_relaxed);
    requestValues[1].store (settings.tone, std::memory_order_relaxed);
    requestValues[2].store (settings.attack, std::memory_order_relaxed);
    requestValues[3].store (settings.decay, std::memory_order_relaxed);
    requestValues[4].store (settings.damp, std::memory_order_relaxed);
    requestMinimumPhase.store (settings.minimumPhase, std::memory_order_relaxed);
    requestId.store (liveRequest, std::memory_order_release);

    due = clock + responseLatency;
    if (loader != nullptr)
        loader->wake();
}

void FxConvolve::waitForArrival() noexcept
{
    // Offline only: the render waits for the worker rather than let its speed decide where
    // the response starts. A worker that never answers (it always does) ends the wait after
    // a minute, and the response then plays when it arrives.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (arrived == nullptr && std::chrono::steady_clock::now() < giveUp)
    {
        if (auto* built = ready.exchange (nullptr, std::memory_order_acq_rel))
        {
            if (built->request == liveRequest)
                arrived = built;
            else
                retire (built);
            continue;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}

void FxConvolve::switchTo (Response* next, int fadePosition0) noexcept
{
    if (fading)
        retire (fadeFrom); // a cross-fade still running ends here

    fadeFrom = current;
    current = next;
    playedSettings = next->settings;
    playingRequest.store (next->request, std::memory_order_release);
    playedLength.store (next->length, std::memory_order_relaxed);

    fading = fadePosition0 >= 0
             && ((fadeFrom != nullptr && fadeFrom->engine != nullptr) || next->engine != nullptr)
             && fadePosition0 < crossfadeLength;
    fadePosition = juce::jmax (0, fadePosition0);

    if (! fading)
    {
        retire (fadeFrom);
        fadeFrom = nullptr;
    }
}

void FxConvolve::process (float* left, float* right, int numSamples, const Fx::ConvolveParams& p) noexcept
{
    if (numSamples <= 0 || blockSize <= 0 || work.getNumSamples() < numSamples)
        return;

    for (auto& held : unretired)
    {
        if (held != nullptr)
        {
            auto* again = held;
            held = nullptr;
            retire (again);
        }
    }

    // A response the owner handed over plays from this block (at once when nothing was
    // heard from the unit before); one asked for before is no longer wanted. The answer
    // playing until now stops being adoptable before the mailbox empties: the timer, seeing
    // the mailbox empty, then never takes the drawing copy of an outdated request.
    Response* handed = nullptr;
    if (handedOver.load (std::memory_order_acquire) != nullptr)
    {
        playingRequest.store (0, std::memory_order_release);
        handed = handedOver.exchange (nullptr, std::memory_order_acq_rel);
    }
    if (handed != nullptr)
    {
        retire (arrived);
        arrived = nullptr;
        liveRequest = 0;
        const auto silentBefore = clock == 0 || current == nullptr || current->engine == nullptr;
        switchTo (handed, silentBefore ? -1 : 0);
    }

    if (auto* built = ready.exchange (nullptr, std::memory_order_acq_rel))
    {
        if (liveRequest != 0 && built->request == liveRequest && arrived == nullptr)
            arrived = built;
        else
            retire (built);
    }

    if (liveRequest == 0 && p.response.kind >= 0 && ! (p.response == playedSettings))
        postRequest (p.response);

    if (liveRequest != 0 && arrived == nullptr && p.offline && due < clock + numSamples)
        waitForArrival();

    // The asked-for response starts at its due sample, or at the block's start when it
    // arrived late.
    Response* next = nullptr;
    auto split = numSamples;
    if (arrived != nullptr && due < clock + numSamples)
    {
        next = arrived;
        arrived = nullptr;
        liveRequest = 0;
        split = (int) juce::jmax<std::int64_t> (0, due - clock);
    }

    clock += numSamples;

    auto* engine = current != nullptr ? current->engine.get() : nullptr;
    auto* nextEngine = next != nullptr ? next->engine.get() : nullptr;

    if (engine == nullptr && ! fading && nextEngine == nullptr)
    {
        if (next != nullptr)
            switchTo (next, -1);
        return;
    }

    const auto mix = juce::jlimit (0.0f, 1.0f, std::isfinite (p.mix) ? p.mix : 0.0f);
    const auto level = p.irGainDb <= -100.0f || ! std::isfinite (p.irGainDb) ? 0.0f
                                                                              : std::pow (10.0f, p.irGainDb / 20.0f);
    const auto wetGain = juce::jmin (2.0f * mix, 1.0f) * level;
    const auto dryGain = juce::jmin (2.0f * (1.0f - mix), 1.0f);

    fillWork (left, right, numSamples, p);

    // The incoming side starts from the due sample: its own input, dry and pre-delayed,
    // kept before the block is rendered in place.
    const auto rest = numSamples - split;
    if (next != nullptr)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            switchDry.copyFrom (ch, 0, ch == 0 ? left + split : right + split, rest);
            switchWork.copyFrom (ch, 0, work, ch, split, rest);
        }
    }

    // The playing side renders the whole block, so that its engine runs the same calls
    // whether or not a switch falls in the block.
    if (engine != nullptr || fading)
        renderPlaying (left, right, numSamples, wetGain, dryGain);

    if (next == nullptr)
        return;

    auto* inL = switchWork.getWritePointer (0);
    auto* inR = switchWork.getWritePointer (1);
    const auto* dryL = switchDry.getReadPointer (0);
    const auto* dryR = switchDry.getReadPointer (1);

    wetOverDry (nextEngine, switchWork, dryL, dryR, rest, wetGain, dryGain);

    const auto length = (float) crossfadeLength;
    for (int i = 0; i < rest; ++i)
    {
        const auto g = juce::jmin (1.0f, (float) (i + 1) / length);
        left[split + i] += g * (inL[i] - left[split + i]);
        right[split + i] += g * (inR[i] - right[split + i]);
    }

    switchTo (next, rest);
}

void FxConvolve::fillWork (const float* left, const float* right, int numSamples, const Fx::ConvolveParams& p) noexcept
{
    auto* workL = work.getWritePointer (0);
    auto* workR = work.getWritePointer (1);

    const auto delayMs = std::isfinite (p.preDelayMs) ? juce::jmax (0.0f, p.preDelayMs) : 0.0f;
    const auto d = juce::jmin ((double) delayMs * 0.001 * sampleRate, (double) (preDelay.getSize() - 4));

    for (int i = 0; i < numSamples; ++i)
    {
        preDelay.write (0, left[i]);
        preDelay.write (1, right[i]);
        preDelay.advance();

        if (d < 1.0)
        {
            workL[i] = left[i];
            workR[i] = right[i];
        }
        else
        {
            workL[i] = preDelay.read (0, d);
            workR[i] = preDelay.read (1, d);
        }
    }
}

void FxConvolve::renderPlaying (float* left, float* right, int numSamples, float wetGain, float dryGain) noexcept
{
    auto* engine = current != nullptr ? current->engine.get() : nullptr;
    auto* workL = work.getWritePointer (0);
    auto* workR = work.getWritePointer (1);
    auto* oldL = fadeWork.getWritePointer (0);
    auto* oldR = fadeWork.getWritePointer (1);

    // The outgoing side of a cross-fade: the old engine's output mixed as before, or the
    // input unchanged when there was none.
    if (fading)
    {
        auto* oldEngine = fadeFrom != nullptr ? fadeFrom->engine.get() : nullptr;

        if (oldEngine != nullptr)
        {
            juce::FloatVectorOperations::copy (oldL, workL, numSamples);
            juce::FloatVectorOperations::copy (oldR, workR, numSamples);
        }
        wetOverDry (oldEngine, fadeWork, left, right, numSamples, wetGain, dryGain);
    }

    if (engine != nullptr)
    {
        juce::dsp::AudioBlock<float> block (work.getArrayOfWritePointers(), 2, (size_t) numSamples);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = workL[i] * wetGain + left[i] * dryGain;
            right[i] = workR[i] * wetGain + right[i] * dryGain;
        }
    }

    if (! fading)
        return;

    const auto length = (float) crossfadeLength;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = juce::jmin (1.0f, (float) (fadePosition + i + 1) / length);
        left[i] = oldL[i] + g * (left[i] - oldL[i]);
        right[i] = oldR[i] + g * (right[i] - oldR[i]);
    }

    fadePosition += numSamples;
    if (fadePosition >= crossfadeLength)
    {
        fading = false;
        retire (fadeFrom);
        fadeFrom = nullptr;
    }
}
