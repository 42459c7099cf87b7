// Cost of reading LFO shapes on the audio thread. One block is 512 samples at 48 kHz with
// 64 voices x 15 LFOs evaluated once per 32-sample sub-block (15360 reads); the counters
// give nanoseconds per read and the block's reads as a share of its real-time budget.

#include <benchmark/benchmark.h>

#include "engine/mod/ShapeTable.h"

#include <memory>

namespace shapeTableBench
{

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSamples = 512;
constexpr int readsPerBlock = 64 * 15 * (blockSamples / 32);

void reportPerBlock (benchmark::State& state)
{
    const auto reads = (double) state.iterations() * readsPerBlock;
    state.counters["ns/read"] = benchmark::Counter (reads * 1.0e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const auto budgetSeconds = (double) state.iterations() * blockSamples / sampleRateHz;
    state.counters["budget%"] = benchmark::Counter (budgetSeconds / 100.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** A drawn shape of `numPoints` points, or preset "Random Smooth" for 0. */
std::vector<Mod::ShapePoint> benchShape (int numPoints, bool modulated)
{
    auto points = Mod::shapePreset (10);
    if (numPoints > 0)
    {
        points.clear();
        for (int i = 0; i < numPoints; ++i)
        {
            Mod::ShapePoint p;
            p.x = (float) i / (float) (numPoints - 1);
            p.y = (float) ((i * 37) % 11) / 10.0f;
            p.curve = 0.3f;
            points.push_back (p);
        }
    }
    if (modulated)
        points[points.size() / 2].ySource = 1;
    return points;
}

void ShapeTableEvaluate (benchmark::State& state)
{
    auto table = std::make_unique<ShapeTable>();
    table->publish (benchShape ((int) state.range (0), false));
    double phase = 0.0;

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < readsPerBlock; ++i)
        {
            phase += 0.0137;
            if (phase >= 1.0)
                phase -= 1.0;
            sum += table->evaluate (phase);
        }
        benchmark::DoNotOptimize (sum);
    }
    reportPerBlock (state);
}

void ShapeTableEvaluateModulated (benchmark::State& state)
{
    auto table = std::make_unique<ShapeTable>();
    table->publish (benchShape ((int) state.range (0), true));
    const Mod::ShapeInputs inputs { 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f };
    double phase = 0.0;

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < readsPerBlock; ++i)
        {
            phase += 0.0137;
            if (phase >= 1.0)
                phase -= 1.0;
            sum += table->evaluateModulated (phase, inputs);
        }
        benchmark::DoNotOptimize (sum);
    }
    reportPerBlock (state);
}
}

BENCHMARK (ShapeTableEvaluate)->Arg (0)->Arg (128)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShapeTableEvaluateModulated)->Arg (0)->Arg (128)->Unit (benchmark::kMicrosecond);

} // namespace shapeTableBench
