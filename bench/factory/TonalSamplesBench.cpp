#include "factory/TonalSamples.h"

#include <benchmark/benchmark.h>

namespace tonalSamplesBench
{

/** The 26 tonal generators once (about 130 s of audio). */
static void BM_TonalRenderAll (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& def : FactorySamples::tonalLibrary())
        {
            const auto samples = def.generate();
            benchmark::DoNotOptimize (samples.data());
        }
}

BENCHMARK (BM_TonalRenderAll)->Unit (benchmark::kMillisecond)->Iterations (2);

} // namespace tonalSamplesBench
