// Cost of measuring the shaper warp modes' loudness and DC tables, which the first prepare of
// a process builds (13 modes, plain and classic, 129 amounts each).

#include <benchmark/benchmark.h>

#include "engine/tables/WarpShaper.h"

#include <vector>

namespace warpShaperBench
{

namespace
{
void warpShaperTables (benchmark::State& state)
{
    std::vector<float> plain ((size_t) WarpShaper::numSlots * WarpShaper::floatsPerSlot), classic (plain.size());

    for (auto _ : state)
    {
        WarpShaper::buildTables (plain.data(), classic.data());
        benchmark::DoNotOptimize (plain.data());
        benchmark::DoNotOptimize (classic.data());
    }
}
} // namespace

BENCHMARK (warpShaperTables)->Name ("BM_WarpShaperTables")->Unit (benchmark::kMillisecond)->Iterations (5);

} // namespace warpShaperBench
