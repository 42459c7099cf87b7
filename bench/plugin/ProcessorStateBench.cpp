#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace processorStateBench
{

/** Saving a full default patch as the host's chunk. */
static void BM_SaveState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;
    juce::MemoryBlock chunk;

    for (auto _ : state)
    {
        chunk.reset();
        p.getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }
    state.counters["chunk_kb"] = (double) chunk.getSize() / 1024.0;
}

/** Restoring a full default patch from the host's chunk (every rebuild included). */
static void BM_RestoreState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    for (auto _ : state)
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

BENCHMARK (BM_SaveState)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RestoreState)->Unit (benchmark::kMillisecond);

} // namespace processorStateBench
