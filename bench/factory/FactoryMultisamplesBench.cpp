#include "BenchContentRoot.h"
#include "factory/FactoryMultisamples.h"

#include <benchmark/benchmark.h>

namespace factoryMultisamplesBench
{

/** A full install of the eight instruments (about 345 s of audio) into an empty folder. Wall
    time: the notes render on worker threads while the caller waits. */
static void BM_FactoryMultisamplesFullPass (benchmark::State& state)
{
    BenchContentRoot root;
    for (auto _ : state)
    {
        state.PauseTiming();
        FactoryMultisamples::folder().deleteRecursively();
        state.ResumeTiming();
        FactoryMultisamples::ensureInstalled();
    }
}

/** The check when everything is installed: one marker read and eight existence tests. */
static void BM_FactoryMultisamplesCheckInstalled (benchmark::State& state)
{
    BenchContentRoot root;
    FactoryMultisamples::ensureInstalled();
    for (auto _ : state)
        FactoryMultisamples::ensureInstalled();
}

BENCHMARK (BM_FactoryMultisamplesFullPass)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_FactoryMultisamplesCheckInstalled)->Unit (benchmark::kMicrosecond);

} // namespace factoryMultisamplesBench
