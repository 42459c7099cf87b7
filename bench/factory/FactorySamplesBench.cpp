#include "BenchContentRoot.h"
#include "factory/FactorySamples.h"

#include <benchmark/benchmark.h>

namespace factorySamplesBench
{

/** A full install of the 105 samples into an empty folder: render, normalise, write. Wall
    time: the renders run on worker threads while the caller waits. */
static void BM_FactorySamplesFullPass (benchmark::State& state)
{
    BenchContentRoot root;
    for (auto _ : state)
    {
        state.PauseTiming();
        FactorySamples::folder().deleteRecursively();
        state.ResumeTiming();
        FactorySamples::ensureInstalled();
    }
}

/** The check when everything is installed: one marker read and 105 existence tests. */
static void BM_FactorySamplesCheckInstalled (benchmark::State& state)
{
    BenchContentRoot root;
    FactorySamples::ensureInstalled();
    for (auto _ : state)
        FactorySamples::ensureInstalled();
}

BENCHMARK (BM_FactorySamplesFullPass)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_FactorySamplesCheckInstalled)->Unit (benchmark::kMicrosecond);

} // namespace factorySamplesBench
