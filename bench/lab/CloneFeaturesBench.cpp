#include "lab/TavrinClone.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace cloneFeaturesBench
{

/** The feature set of a 2.5 s stereo candidate (80000 samples at 32 kHz), the measure
    every evaluation takes. The budget is 10 ms. */
static void BM_CloneComputeFeatures (benchmark::State& state)
{
    constexpr int n = TavrinClone::maxLength;
    juce::Random random (5);
    std::vector<float> left (n), right (n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = random.nextFloat() - 0.5f;
        right[(size_t) i] = random.nextFloat() - 0.5f;
    }

    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = BenchClock::threadSeconds();
        auto f = TavrinClone::computeFeatures (left.data(), right.data(), n);
        cpuSeconds += BenchClock::threadSeconds() - start;
        benchmark::DoNotOptimize (f.frameLevel.data());
    }
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds / (double) state.iterations();
    state.counters["budget_percent"] = 100.0 * cpuSeconds / (double) state.iterations() / 0.010;
}
BENCHMARK (BM_CloneComputeFeatures)->Unit (benchmark::kMillisecond);

} // namespace cloneFeaturesBench
