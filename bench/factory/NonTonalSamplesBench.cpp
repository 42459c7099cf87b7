#include "factory/DrumVoices.h"
#include "factory/NonTonalSamples.h"

#include <benchmark/benchmark.h>

/** Rendering all 79 drum definitions once, as the first install does while the editor
    waits (one core). */
static void BM_NonTonalRenderAll (benchmark::State& state)
{
    const auto list = FactorySamples::nonTonal();
    double seconds = 0;
    for (auto _ : state)
    {
        seconds = 0;
        for (const auto& def : list)
        {
            const auto samples = def.generate();
            seconds += (double) samples.size() / 44100.0;
            benchmark::DoNotOptimize (samples.data());
        }
    }
    state.counters["seconds_of_audio"] = seconds;
}

/** All 36 drum voices once. */
static void BM_DrumVoicesRenderAll (benchmark::State& state)
{
    for (auto _ : state)
        for (int v = 0; v < DrumVoices::numVoices; ++v)
        {
            const auto samples = DrumVoices::renderDrumVoice (v);
            benchmark::DoNotOptimize (samples.data());
        }
}

BENCHMARK (BM_NonTonalRenderAll)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_DrumVoicesRenderAll)->Unit (benchmark::kMillisecond);
