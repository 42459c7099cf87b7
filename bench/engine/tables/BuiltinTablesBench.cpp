// Cost of building the shared factory wavetable set (generation, transforms and the
// band-limited levels of 46 tables x 64 frames) and the memory the set holds. The build
// happens once per process, when the first processor is created.

#include <benchmark/benchmark.h>

#include "engine/tables/BuiltinTables.h"
#include "engine/tables/FactoryWavetables.h"

#include <vector>

namespace builtinTablesBench
{

namespace
{
size_t bytesHeld (const BuiltinTables& tables)
{
    size_t bytes = 0;
    for (int t = 0; t < tables.size(); ++t)
    {
        const auto& table = tables.getTable (t);
        bytes += (table.getLevels().size() + table.getFrames().size()) * sizeof (float);
    }
    return bytes;
}

void builtinTablesBuild (benchmark::State& state)
{
    size_t bytes = 0;

    for (auto _ : state)
    {
        const BuiltinTables tables;
        bytes = bytesHeld (tables);
        benchmark::DoNotOptimize (tables.getTable (0).getLevels().data());
    }

    state.counters["setMiB"] = (double) bytes / (1024.0 * 1024.0);
    state.counters["tables"] = numFactoryWavetables;
}

/** The frame generation alone, to show how the build time divides. */
void factoryFrameGeneration (benchmark::State& state)
{
    std::vector<float> frame (2048);

    for (auto _ : state)
        for (const auto& entry : factoryWavetableCatalogue())
            for (int f = 0; f < BuiltinTables::framesPerTable; ++f)
            {
                entry.generate ((float) f / 63.0f, frame.data(), (int) frame.size());
                benchmark::DoNotOptimize (frame.data());
            }
}
} // namespace

BENCHMARK (builtinTablesBuild)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (factoryFrameGeneration)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace builtinTablesBench
