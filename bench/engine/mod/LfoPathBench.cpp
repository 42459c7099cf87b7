// Cost of rendering an LFO path into its 1024-entry tables (message thread, on every path
// edit or state load, 15 per state load), and of reading the tables on the audio thread
// (64 voices x 15 LFOs per 32-sample sub-block of a 512-sample block at 48 kHz).

#include <benchmark/benchmark.h>

#include "engine/mod/LfoPathTable.h"

#include <memory>
#include <vector>

namespace lfoPathBench
{

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSamples = 512;
constexpr int readsPerBlock = 64 * 15 * (blockSamples / 32);

LfoPath benchPath (int numPoints)
{
    if (numPoints <= 0)
        return LfoPath::preset (4);

    LfoPath path;
    juce::Random random (42);
    for (int i = 0; i < numPoints; ++i)
        path.points.push_back ({ random.nextFloat(), random.nextFloat() });
    path.excluded = { numPoints / 3 };
    return path;
}

void LfoPathRender (benchmark::State& state)
{
    const auto path = benchPath ((int) state.range (0));
    std::vector<float> x (LfoPathTable::tableSize), y (LfoPathTable::tableSize);

    for (auto _ : state)
    {
        path.render (x.data(), y.data(), LfoPathTable::tableSize);
        benchmark::DoNotOptimize (x.data());
        benchmark::ClobberMemory();
    }
}

void LfoPathTableEvaluate (benchmark::State& state)
{
    auto table = std::make_unique<LfoPathTable>();
    table->publish (LfoPath::preset (3));
    double phase = 0.0;

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < readsPerBlock; ++i)
        {
            phase += 0.0137;
            if (phase >= 1.0)
                phase -= 1.0;
            sum += table->evaluate (phase, i & 1);
        }
        benchmark::DoNotOptimize (sum);
    }

    const auto reads = (double) state.iterations() * readsPerBlock;
    state.counters["ns/read"] = benchmark::Counter (reads * 1.0e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget%"] = benchmark::Counter ((double) state.iterations() * blockSamples / sampleRateHz / 100.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK (LfoPathRender)->Arg (0)->Arg (64)->Arg (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (LfoPathTableEvaluate)->Unit (benchmark::kMicrosecond);

} // namespace lfoPathBench
