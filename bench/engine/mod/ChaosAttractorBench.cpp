// Cost of advancing chaos attractors: 64 voices x 15 chaos LFOs, each advanced once per
// 32-sample sub-block of a 512-sample block at 48 kHz, at an LFO rate of 10 Hz (a few
// sub-steps per call) and at the sub-step cap of one call.

#include <benchmark/benchmark.h>

#include "engine/mod/ChaosAttractor.h"

#include <array>

namespace chaosAttractorBench
{

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSamples = 512;
constexpr int callsPerBlock = 64 * 15 * (blockSamples / 32);

void ChaosAttractorAdvance (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const auto cycles = 10.0 * 32.0 / sampleRateHz;
    std::array<ChaosAttractor, 64 * 15> attractors;
    for (size_t i = 0; i < attractors.size(); ++i)
        attractors[i].reset (mode, 0.5, (int) (i & 1));

    for (auto _ : state)
    {
        for (int step = 0; step < blockSamples / 32; ++step)
            for (auto& a : attractors)
                a.advance (mode, 0.5f, cycles);
        benchmark::DoNotOptimize (attractors.data());
    }

    state.counters["budget%"] = benchmark::Counter ((double) state.iterations() * blockSamples / sampleRateHz / 100.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns/call"] = benchmark::Counter ((double) state.iterations() * callsPerBlock * 1.0e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ChaosAttractorAdvanceCapped (benchmark::State& state)
{
    ChaosAttractor a;
    a.reset (ChaosAttractor::lorenzMode, 0.5, 1);
    for (auto _ : state)
    {
        a.advance (ChaosAttractor::lorenzMode, 0.5f, 1000.0);
        benchmark::DoNotOptimize (a.x);
    }
}
}

BENCHMARK (ChaosAttractorAdvance)->Arg (ChaosAttractor::lorenzMode)->Arg (ChaosAttractor::rosslerMode)->Unit (benchmark::kMicrosecond);
BENCHMARK (ChaosAttractorAdvanceCapped)->Unit (benchmark::kMicrosecond);

} // namespace chaosAttractorBench
