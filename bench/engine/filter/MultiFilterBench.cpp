// Cost of one voice filter per filter type: 10 s of stereo noise at 48 kHz, controls set
// every 8 samples as the voices do. Reports nanoseconds per stereo sample frame and, in
// the summary table, flags types that cost more than four times the median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/filter/MultiFilter.h"

namespace multiFilterBench
{

namespace
{
constexpr double benchSampleRateHz = 48000.0;
constexpr int benchFrames = 480000; // 10 s
constexpr int controlInterval = 8;

const std::vector<float>& benchNoise()
{
    static const std::vector<float> noise = [] {
        juce::Random random (1234);
        std::vector<float> n ((size_t) benchFrames * 2);
        for (auto& s : n)
            s = random.nextFloat() * 2.0f - 1.0f;
        return n;
    }();
    return noise;
}

/** Prepares a filter whose drawn bands all boost or cut, so "Draw SVF" runs eight biquads. */
void prepareBenchFilter (MultiFilter& filter)
{
    filter.prepare (benchSampleRateHz);
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);

    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].gainDb = (i % 2 == 0 ? 6.0f : -6.0f);

    filter.setDrawSvfNodes (nodes.data());
}

/** Runs one type over the noise and returns nanoseconds per stereo frame. */
double runType (MultiFilter& filter, int type)
{
    const auto& noise = benchNoise();
    filter.reset();
    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < benchFrames; ++i)
    {
        if (i % controlInterval == 0)
        {
            // A slow cutoff sweep, as an envelope would move it, so coefficients change.
            const auto cutoffHz = 1000.0f + 800.0f * (float) ((i / controlInterval) % 64) / 64.0f;
            filter.setParameters (type, cutoffHz, 0.5f, 0.2f, 0.4f);
        }

        auto l = noise[(size_t) (2 * i)];
        auto r = noise[(size_t) (2 * i + 1)];
        filter.tick (l, r);
        sink += l + r;
    }

    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize (sink);
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (elapsed).count() / benchFrames;
}

void perType (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    MultiFilter filter;
    prepareBenchFilter (filter);
    const auto type = (int) state.range (0);
    double nsPerFrame = 0.0;

    for (auto _ : state)
        nsPerFrame = runType (filter, type);

    state.counters["ns_per_sample"] = nsPerFrame;
    state.counters["budget_pct_64v"] = 100.0 * nsPerFrame * 2.0 * 64.0 * benchSampleRateHz * 1.0e-9;
}

void summaryTable (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    MultiFilter filter;
    prepareBenchFilter (filter);
    std::vector<double> cost ((size_t) FilterTypes::count);

    for (auto _ : state)
        for (int t = 0; t < FilterTypes::count; ++t)
            cost[(size_t) t] = runType (filter, t);

    auto sorted = cost;
    std::sort (sorted.begin(), sorted.end());
    const auto median = sorted[sorted.size() / 2];
    int flagged = 0;

    std::printf ("\n%-4s %-16s %10s %8s\n", "type", "name", "ns/sample", "x median");

    for (int t = 0; t < FilterTypes::count; ++t)
    {
        const auto ratio = cost[(size_t) t] / median;
        const auto flag = ratio > 4.0;
        flagged += flag ? 1 : 0;
        std::printf ("%-4d %-16s %10.2f %8.2f%s\n", t, FilterTypes::name (t), cost[(size_t) t], ratio,
                     flag ? "  <-- over 4x median" : "");
    }

    std::printf ("median %.2f ns per stereo sample frame; %d type(s) over 4x the median\n\n", median, flagged);
    state.counters["median_ns_per_sample"] = median;
    state.counters["types_over_4x"] = flagged;
}

const bool registered = [] {
    for (int t = 0; t < FilterTypes::count; ++t)
        benchmark::RegisterBenchmark ((std::string ("MultiFilter/") + std::to_string (t) + " " + FilterTypes::name (t)).c_str(),
                                      perType)
            ->Arg (t)
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);

    benchmark::RegisterBenchmark ("MultiFilter/PerTypeTable", summaryTable)->Iterations (1)->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace

} // namespace multiFilterBench
