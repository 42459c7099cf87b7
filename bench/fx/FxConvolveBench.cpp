#include "fx/ConvolutionLoader.h"
#include "fx/FxIrGenerator.h"
#include "fx/units/FxConvolve.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace fxConvolveBench
{

namespace
{
    constexpr double convRate = 48000.0;

    /** A prepared unit running the response of a kind at a size, once its engine has
        switched to it. */
    bool loadResponse (FxConvolve& unit, int kind, float size, int blockSize, int& length)
    {
        Fx::IrSettings s;
        s.kind = kind;
        s.size = size;
        auto ir = Fx::buildImpulseResponse (s, convRate, nullptr, 0.0);
        length = ir.getNumSamples();
        unit.setImpulseResponse (std::move (ir), convRate);

        std::vector<float> left ((size_t) blockSize, 0.0f), right ((size_t) blockSize, 0.0f);
        Fx::ConvolveParams p;
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        while (unit.getEngineIrLength() != length)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            unit.process (left.data(), right.data(), blockSize, p);
            juce::Thread::sleep (5);
        }

        // Let the cross-fade from the previous response finish.
        for (int i = 0; i < (int) convRate / blockSize; ++i)
            unit.process (left.data(), right.data(), blockSize, p);

        return true;
    }
}

/** The Convolve unit alone on stereo noise, 48 kHz: args kind, size x 100, host block.
    Reports nanoseconds per sample frame and the share of real time one unit takes. */
static void BM_FxConvolve (benchmark::State& state)
{
    const auto kind = (int) state.range (0);
    const auto size = (float) state.range (1) / 100.0f;
    const auto blockSize = (int) state.range (2);

    FxConvolve unit;
    unit.prepare (convRate, blockSize);
    int length = 0;
    if (! loadResponse (unit, kind, size, blockSize, length))
    {
        state.SkipWithError ("response not loaded");
        return;
    }

    const juce::ScopedNoDenormals noDenormals;
    std::vector<float> sourceL ((size_t) blockSize), sourceR ((size_t) blockSize), left, right;
    juce::Random random (1);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceL[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
        sourceR[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
    }

    Fx::ConvolveParams p;
    p.mix = 0.5f;
    p.preDelayMs = 20.0f;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        left = sourceL;
        right = sourceR;
        unit.process (left.data(), right.data(), blockSize, p);
        benchmark::DoNotOptimize (left.data());
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    const auto samples = (double) juce::jmax<benchmark::IterationCount> (1, state.iterations()) * blockSize;
    state.counters["ir_seconds"] = length / convRate;
    state.counters["ns_per_sample"] = 1e9 * seconds / samples;
    state.counters["budget_percent"] = 100.0 * seconds / (samples / convRate);
    state.counters["realtime_factor"] = (samples / convRate) / juce::jmax (seconds, 1.0e-12);
}
BENCHMARK (BM_FxConvolve)
    ->Args ({ 12, 100, 256 })   // Speaker Cab, 0.04 s
    ->Args ({ 0, 100, 256 })    // Small Room, 0.45 s
    ->Args ({ 3, 100, 256 })    // Large Hall, 3 s
    ->Args ({ 4, 100, 256 })    // Cathedral, 6.5 s
    ->Args ({ 4, 200, 64 })     // Cathedral at size 2, 13 s, the longest response
    ->Args ({ 4, 200, 256 })
    ->Args ({ 4, 200, 512 })
    ->Unit (benchmark::kMillisecond);

/** All nine Convolve units of the three racks running the longest generated response
    (Cathedral at size 2, 13 s) at 48 kHz, one after another in each host block, as a
    fully loaded session would: arg host block. Their engines share one background loader,
    as the racks' do. realtime_factor is audio time over processing time (above 1 holds
    real time on one core). */
static void BM_FxConvolveNineUnits (benchmark::State& state)
{
    constexpr int numUnits = 9;
    const auto blockSize = (int) state.range (0);

    ConvolutionLoader loader;
    std::array<std::unique_ptr<FxConvolve>, numUnits> units;
    int length = 0;

    for (auto& unit : units)
    {
        unit = std::make_unique<FxConvolve>();
        unit->prepare (convRate, blockSize, &loader);
        if (! loadResponse (*unit, 4, 2.0f, blockSize, length))
        {
            state.SkipWithError ("response not loaded");
            return;
        }
    }

    const juce::ScopedNoDenormals noDenormals;
    std::vector<float> sourceL ((size_t) blockSize), sourceR ((size_t) blockSize);
    juce::Random random (1);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceL[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
        sourceR[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
    }

    std::array<std::vector<float>, numUnits> left, right;
    Fx::ConvolveParams p;
    p.mix = 0.5f;
    p.preDelayMs = 20.0f;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int u = 0; u < numUnits; ++u)
        {
            left[(size_t) u] = sourceL;
            right[(size_t) u] = sourceR;
            units[(size_t) u]->process (left[(size_t) u].data(), right[(size_t) u].data(), blockSize, p);
            benchmark::DoNotOptimize (left[(size_t) u].data());
        }
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    const auto samples = (double) juce::jmax<benchmark::IterationCount> (1, state.iterations()) * blockSize;
    state.counters["ir_seconds"] = length / convRate;
    state.counters["units"] = numUnits;
    state.counters["budget_percent"] = 100.0 * seconds / (samples / convRate);
    state.counters["realtime_factor"] = (samples / convRate) / juce::jmax (seconds, 1.0e-12);
}
BENCHMARK (BM_FxConvolveNineUnits)
    ->Arg (64)
    ->Arg (256)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

/** Building a response on the message thread: args kind, size x 100, minimum phase. */
static void BM_FxIrGenerate (benchmark::State& state)
{
    Fx::IrSettings s;
    s.kind = (int) state.range (0);
    s.size = (float) state.range (1) / 100.0f;
    s.minimumPhase = state.range (2) != 0;
    s.tone = -0.3f;
    s.damp = 0.4f;

    for (auto _ : state)
    {
        auto ir = Fx::buildImpulseResponse (s, convRate, nullptr, 0.0);
        benchmark::DoNotOptimize (ir.getReadPointer (0));
    }
}
BENCHMARK (BM_FxIrGenerate)
    ->Args ({ 4, 200, 0 })
    ->Args ({ 4, 200, 1 })
    ->Args ({ 8, 100, 0 })
    ->Args ({ 12, 100, 0 })
    ->Unit (benchmark::kMillisecond);

/** Handing a response over (a restore, a prepare, a load): building its engine on the
    caller's thread so that the next block convolves. args kind, size x 100, host block. */
static void BM_FxConvolveHandOver (benchmark::State& state)
{
    Fx::IrSettings s;
    s.kind = (int) state.range (0);
    s.size = (float) state.range (1) / 100.0f;
    const auto ir = Fx::buildImpulseResponse (s, convRate, nullptr, 0.0);

    FxConvolve unit;
    unit.prepare (convRate, (int) state.range (2));

    for (auto _ : state)
        unit.setImpulseResponse (juce::AudioBuffer<float> (ir), convRate);

    state.counters["ir_seconds"] = ir.getNumSamples() / convRate;
}
BENCHMARK (BM_FxConvolveHandOver)
    ->Args ({ 3, 100, 256 })    // Large Hall, 3 s
    ->Args ({ 4, 200, 256 })    // Cathedral at size 2, 13 s
    ->Unit (benchmark::kMillisecond);

/** The blocks of a switch to an asked-for response against the blocks around it: the unit
    plays one response, its settings ask for another, and the worker builds it while blocks
    run paced; from the due sample to the end of the cross-fade both engines run. Reports
    the mean and the worst block before the switch, the worst block of the switch and its
    ratio to the mean. args kind, size x 100,
    host block; the two responses are that kind and the one after it. */
static void BM_FxConvolveSwitch (benchmark::State& state)
{
    const auto blockSize = (int) state.range (2);
    Fx::ConvolveResponse settings[2];
    settings[0].kind = (int) state.range (0);
    settings[0].size = (float) state.range (1) / 100.0f;
    settings[1] = settings[0];
    settings[1].kind = settings[0].kind + 1;

    FxConvolve unit;
    unit.prepare (convRate, blockSize);
    {
        Fx::IrSettings s;
        s.kind = settings[0].kind;
        s.size = settings[0].size;
        unit.setImpulseResponse (Fx::buildImpulseResponse (s, convRate, nullptr, 0.0), convRate, settings[0]);
    }

    const juce::ScopedNoDenormals noDenormals;
    std::vector<float> sourceL ((size_t) blockSize), sourceR ((size_t) blockSize), left, right;
    juce::Random random (1);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceL[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
        sourceR[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
    }

    const auto blocksToDue = unit.getResponseLatency() / blockSize + 1;
    const auto fadeBlocks = (int) (FxConvolve::crossfadeSeconds * convRate) / blockSize + 2;
    double steadySum = 0.0, worstSteady = 0.0, worstSwitch = 0.0;
    int steadyCount = 0, which = 0;

    for (auto _ : state)
    {
        which = 1 - which;
        Fx::ConvolveParams p;
        p.mix = 0.5f;
        p.preDelayMs = 20.0f;
        p.response = settings[which];
        double iterationWorst = 0.0;

        for (int b = 0; b < blocksToDue + fadeBlocks; ++b)
        {
            left = sourceL;
            right = sourceR;
            const auto start = std::chrono::steady_clock::now();
            unit.process (left.data(), right.data(), blockSize, p);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (left.data());

            if (b + 1 < blocksToDue)
            {
                steadySum += seconds;
                worstSteady = juce::jmax (worstSteady, seconds);
                ++steadyCount;
                // Paced so that the worker is done before the due sample, as in real time.
                std::this_thread::sleep_for (std::chrono::microseconds (blockSize * 1000000 / (int) convRate / 2));
            }
            else
            {
                iterationWorst = juce::jmax (iterationWorst, seconds);
            }
        }
        worstSwitch = juce::jmax (worstSwitch, iterationWorst);
        state.SetIterationTime (iterationWorst);
    }

    const auto mean = steadySum / juce::jmax (1, steadyCount);
    state.counters["mean_block_us"] = 1e6 * mean;
    state.counters["worst_steady_block_us"] = 1e6 * worstSteady;
    state.counters["worst_switch_block_us"] = 1e6 * worstSwitch;
    state.counters["worst_over_mean"] = worstSwitch / juce::jmax (mean, 1.0e-12);
}
BENCHMARK (BM_FxConvolveSwitch)
    ->Args ({ 12, 100, 256 })   // Speaker Cab to Telephone
    ->Args ({ 3, 100, 256 })    // Large Hall to Cathedral
    ->Args ({ 3, 100, 64 })
    ->Iterations (6)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

} // namespace fxConvolveBench
