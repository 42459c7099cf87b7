#include "fx/units/FxConvolve.h"

#include "fx/ConvolutionLoader.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

FxConvolve::FxConvolve() = default;

FxConvolve::~FxConvolve() = default;

void FxConvolve::prepare (double newSampleRate, int maximumBlockSize, ConvolutionLoader* newLoader)
{
    {
        const std::lock_guard<std::mutex> lock (engineMutex);
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        blockSize = juce::jmax (1, maximumBlockSize);
        loader = newLoader;

        if (engine != nullptr)
            engine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        else if (irReady.load (std::memory_order_acquire))
            makeEngine();
    }

    preDelay.prepare ((int) (maxPreDelaySeconds * sampleRate));
    work.setSize (2, blockSize, false, true, false);
    reset();
}

void FxConvolve::makeEngine()
{
    // Two-stage partitioning (a short head, a long-block tail) with no added latency: with
    // uniform partitions a long response costs many times more at small host blocks.
    constexpr int headSize = 1024;

    engine = loader != nullptr ? std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize }, loader->get())
                               : std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize });
    engine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    liveEngine.store (engine.get(), std::memory_order_release);
}

void FxConvolve::reset() noexcept
{
    preDelay.clear();

    if (auto* e = liveEngine.load (std::memory_order_acquire))
        e->reset();
}

void FxConvolve::takePendingResponse (juce::dsp::Convolution& e) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (handoffLock);

    if (! lock.isLocked() || ! hasPending)
        return;

    // Moving the buffer hands over its memory without allocating; the engine frees it on
    // its background thread when it is replaced.
    e.loadImpulseResponse (std::move (pending), pendingRate, juce::dsp::Convolution::Stereo::yes,
                           juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    hasPending = false;
}

void FxConvolve::process (float* left, float* right, int numSamples, const Fx::ConvolveParams& p) noexcept
{
    auto* e = liveEngine.load (std::memory_order_acquire);

    if (e == nullptr || numSamples <= 0 || work.getNumSamples() < numSamples)
        return;

    takePendingResponse (*e);

    if (! irReady.load (std::memory_order_acquire))
        return;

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

    {
        juce::dsp::AudioBlock<float> block (work.getArrayOfWritePointers(), 2, (size_t) numSamples);
        e->process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    const auto mix = juce::jlimit (0.0f, 1.0f, std::isfinite (p.mix) ? p.mix : 0.0f);
    const auto level = p.irGainDb <= -100.0f || ! std::isfinite (p.irGainDb) ? 0.0f
                                                                              : std::pow (10.0f, p.irGainDb / 20.0f);
    const auto wetGain = juce::jmin (2.0f * mix, 1.0f) * level;
    const auto dryGain = juce::jmin (2.0f * (1.0f - mix), 1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = workL[i] * wetGain + left[i] * dryGain;
        right[i] = workR[i] * wetGain + right[i] * dryGain;
    }
}

void FxConvolve::setImpulseResponse (juce::AudioBuffer<float>&& response, double responseSampleRate)
{
    const auto usable = response.getNumChannels() >= 1 && response.getNumSamples() >= 2
                        && std::isfinite (responseSampleRate) && responseSampleRate > 0.0;

    currentIr.makeCopyOf (response);

    // Held through the hand-over, so that a prepare() on another thread either finds the
    // response ready or has set the sizes the engine is made with here.
    const std::lock_guard<std::mutex> engineLock (engineMutex);
    if (usable && engine == nullptr && blockSize > 0)
        makeEngine();

    juce::AudioBuffer<float> retired;

    {
        const juce::SpinLock::ScopedLockType lock (handoffLock);
        std::swap (retired, pending);

        if (usable)
        {
            pending = std::move (response);
            pendingRate = responseSampleRate;
        }

        hasPending = usable;
        irReady.store (usable, std::memory_order_release);
    }

    // A response the audio thread never took is freed here, on the message thread.
}

int FxConvolve::getEngineIrLength() const noexcept
{
    const auto* e = liveEngine.load (std::memory_order_acquire);
    return e != nullptr ? e->getCurrentIRSize() : 0;
}
