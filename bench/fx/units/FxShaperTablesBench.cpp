#include "fx/units/FxShaperTables.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace fxShaperTablesBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr double blockSeconds = benchBlock / benchRate;
}

/** The audio thread's per-block cost of the X-Shaper tables: taking both curves (with the
    acknowledgement) and shaping one block of a stereo signal through them. */
static void BM_FxShaperTablesBlock (benchmark::State& state)
{
    FxShaperTables tables;
    std::array<float, benchBlock * 2> signal {};
    juce::Random random (1);
    for (auto& x : signal)
        x = 2.0f * random.nextFloat() - 1.0f;

    const auto mode = (int) state.range (0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const auto curves = tables.take();
        float sum = 0.0f;
        for (const auto x : signal)
            sum += FxShaperTables::shape (curves, mode, x, 0.4f);
        benchmark::DoNotOptimize (sum);
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto perBlock = seconds / (double) juce::jmax<benchmark::IterationCount> (1, state.iterations());

    state.SetLabel (mode == 13 ? "X-Shaper (Asym)" : "X-Shaper");
    state.counters["budget_percent"] = 100.0 * perBlock / blockSeconds;
}
BENCHMARK (BM_FxShaperTablesBlock)->Arg (12)->Arg (13);

/** The message thread's cost of writing one curve while no block is waiting to take it. */
static void BM_FxShaperTablesWrite (benchmark::State& state)
{
    FxShaperTables tables;
    std::array<float, FxShaperTables::size> curve {};
    for (int i = 0; i < FxShaperTables::size; ++i)
        curve[(size_t) i] = (float) i / 256.0f;

    for (auto _ : state)
    {
        tables.write (1, curve.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FxShaperTablesWrite);

} // namespace fxShaperTablesBench
