#include "platform/ProcessMemory.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <fstream>

namespace tavrinAudioProcessorBench
{

namespace
{
    void constructProcessor (benchmark::State& state, bool keepFirstAlive)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<TavrinAudioProcessor> first;
        if (keepFirstAlive)
            first = std::make_unique<TavrinAudioProcessor>();

        // Freed processors leave their pages with the allocator, so only the first
        // construction shows the memory a processor really adds.
        long addedKb = -1;
        for (auto _ : state)
        {
            const auto before = (long) (ProcessMemory::residentBytes() / 1024);
            auto p = std::make_unique<TavrinAudioProcessor>();
            if (addedKb < 0)
                addedKb = (long) (ProcessMemory::residentBytes() / 1024) - before;
            benchmark::DoNotOptimize (p.get());
            state.PauseTiming();
            p.reset();
            state.ResumeTiming();
        }
        state.counters["resident_kb"] = (double) addedKb;
    }
}

/** Building a processor when it is the only one. (The factory tables it plays are built
    when it is prepared, once per process.) */
static void BM_ConstructFirstProcessor (benchmark::State& state)  { constructProcessor (state, false); }
/** Building a second processor beside a live one. */
static void BM_ConstructSecondProcessor (benchmark::State& state) { constructProcessor (state, true); }

/** One block with no notes at 48 kHz; the budget of a 64-sample block is 1333 us. */
static void BM_EmptyBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        p.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    const auto budgetSeconds = blockSize / 48000.0;
    state.counters["budget_share"] = benchmark::Counter (budgetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_ConstructFirstProcessor)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_ConstructSecondProcessor)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_EmptyBlock)->Arg (64)->Arg (512);

} // namespace tavrinAudioProcessorBench
