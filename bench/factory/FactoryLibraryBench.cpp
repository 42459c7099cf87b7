#include "engine/tables/BuiltinTables.h"
#include "factory/FactoryExtraLibrary.h"
#include "factory/FactoryLibrary.h"
#include "factory/FactorySoundList.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

/** The whole factory set written as the upkeep writes it on the first start: one
    temporary processor, every recipe, every preset file and the embedded presets. It
    blocks the first scan, so its total is what the user waits for. Timed on the wall
    clock: the file writes are part of the wait. */
static void BM_WriteFactorySounds (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // The upkeep runs beside the live processor, which keeps the shared wavetables alive:
    // the writer's processor never builds them.
    const auto tables = BuiltinTables::getShared();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TavrinFactoryBench");
    const auto sounds = (int) (library().size() + extraLibrary().size() + FactoryLibrary::embeddedPresets().size());

    double seconds = 0.0;
    for (auto _ : state)
    {
        folder.deleteRecursively();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (writeFactorySounds (folder));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    folder.deleteRecursively();

    state.counters["sounds"] = sounds;
    state.counters["ms_per_sound"] = 1000.0 * seconds / ((double) state.iterations() * sounds);
}

BENCHMARK (BM_WriteFactorySounds)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
