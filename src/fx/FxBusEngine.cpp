#include "fx/FxBusEngine.h"

#include "fx/FxDisplayFeed.h"

FxBusEngine::FxBusEngine() = default;

FxBusEngine::~FxBusEngine() = default;

void FxBusEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const auto size = juce::jmax (1, maximumBlockSize);
    workBuffer.setSize (2, size, false, true, true);
    for (auto& band : bandBuffers)
        band.setSize (2, size, false, true, true);
    reset();
}

void FxBusEngine::reset() noexcept
{
    workBuffer.clear();
    for (auto& band : bandBuffers)
        band.clear();
}

void FxBusEngine::process (juce::AudioBuffer<float>&, int, const FxChainPlan&,
                           const std::array<Fx::Params, 3>&, FxDisplayFeed*) noexcept
{
    // No effect units are registered yet, so every plan passes the bus through unchanged.
}
