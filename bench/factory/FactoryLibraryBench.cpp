#include "engine/tables/BuiltinTables.h"
#include "factory/FactoryExtraLibrary.h"
#include "factory/FactoryLibrary.h"
#include "factory/FactoryParallel.h"
#include "factory/FactorySoundList.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace factoryLibraryBench
{

/** The whole factory set written as the upkeep writes it on the first start: every recipe
    on temporary processors, every preset file and the embedded presets. It blocks the first
    scan, so its total is what the user waits for. Timed on the wall clock: the file writes
    are part of the wait. Arg: the number of threads and processors, 0 for the upkeep's own
    choice; 1 is the single processor building every sound in turn. */
static void BM_WriteFactorySounds (benchmark::State& state)
{
    const auto threads = state.range (0) > 0 ? (int) state.range (0) : FactoryParallel::threadCount();
    const juce::ScopedJuceInitialiser_GUI juce;

    // The upkeep runs beside the live processor, which keeps the shared wavetables alive:
    // the writer's processor never builds them.
    const auto tables = BuiltinTables::getShared();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TavrinFactoryBench");
    auto all = library();
    for (auto& def : extraLibrary())
        all.push_back (std::move (def));
    const auto sounds = (int) (all.size() + FactoryLibrary::embeddedPresets().size());

    double seconds = 0.0;
    for (auto _ : state)
    {
        folder.deleteRecursively();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (FactoryLibrary::writeSounds (folder, all, FactoryLibrary::embeddedPresets(), threads));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    folder.deleteRecursively();

    state.counters["sounds"] = sounds;
    state.counters["threads"] = threads;
    state.counters["ms_per_sound"] = 1000.0 * seconds / ((double) state.iterations() * sounds);
}

BENCHMARK (BM_WriteFactorySounds)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

} // namespace factoryLibraryBench
