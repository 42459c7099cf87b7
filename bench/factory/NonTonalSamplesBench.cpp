#include "factory/NonTonalSamples.h"

#include <benchmark/benchmark.h>

namespace nonTonalSamplesBench
{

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

BENCHMARK (BM_NonTonalRenderAll)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace nonTonalSamplesBench
