#include "fx/FxDisplayFeed.h"
#include "fx/units/FxCompressor.h"
#include "fx/units/FxDelay.h"
#include "fx/units/FxLimiter.h"
#include "fx/units/FxReverb.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <juce_audio_basics/juce_audio_basics.h>

namespace fxTimeUnitsBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;

    /** Runs one unit block after block on stereo noise and reports nanoseconds per sample
        frame (both channels). */
    template <typename Process>
    void runUnit (benchmark::State& state, Process&& process)
    {
        const juce::ScopedNoDenormals noDenormals;
        std::array<float, benchBlock> sourceL {}, sourceR {}, left {}, right {};
        juce::Random random (1);
        for (int i = 0; i < benchBlock; ++i)
        {
            sourceL[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
            sourceR[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
        }

        // Each block starts from the same noise (a 2 KB copy, small next to any unit).
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            left = sourceL;
            right = sourceR;
            process (left.data(), right.data(), benchBlock);
            benchmark::DoNotOptimize (left.data());
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        const auto samples = (double) juce::jmax<benchmark::IterationCount> (1, state.iterations()) * benchBlock;
        state.counters["ns_per_sample"] = 1e9 * seconds / samples;
        state.counters["budget_percent"] = 100.0 * seconds / (samples / benchRate);
    }
}

/** The delay in each of its four modes, with tone, saturation, wow and ducking on. */
static void BM_FxDelayMode (benchmark::State& state)
{
    FxDelay delay;
    delay.prepare (benchRate);
    Fx::DelayParams p;
    p.mode = (int) state.range (0);
    p.timeLms = 375.0f;
    p.timeRms = 500.0f;
    p.feedback = 0.6f;
    p.q = 0.5f;
    p.spread = 0.7f;
    p.mod = 0.5f;
    p.drive = 0.3f;
    p.duck = 0.5f;
    p.mix = 0.5f;
    runUnit (state, [&] (float* l, float* r, int n) { delay.process (l, r, n, p); });
}
BENCHMARK (BM_FxDelayMode)->DenseRange (0, 3);

/** The reverb in each of its nine types, modulated, early reflections on where the type
    has them. */
static void BM_FxReverbType (benchmark::State& state)
{
    FxReverb reverb;
    reverb.prepare (benchRate);
    Fx::ReverbParams p;
    p.type = (int) state.range (0);
    p.size = 0.6f;
    p.decaySeconds = 3.0f;
    p.feedback = 0.5f;
    p.preDelayMs = 20.0f;
    p.erSize = 0.5f;
    p.diffusion = p.diff2 = 0.7f;
    p.damp = 0.3f;
    p.mod = 0.5f;
    p.width = 1.0f;
    p.mix = 0.4f;
    state.SetLabel (std::to_string (p.type));
    runUnit (state, [&] (float* l, float* r, int n) { reverb.process (l, r, n, p); });
}
BENCHMARK (BM_FxReverbType)->DenseRange (0, 8);

/** The compressor in "Single" (0) and "Multiband" (1) mode. */
static void BM_FxCompressorMode (benchmark::State& state)
{
    FxCompressor compressor;
    compressor.prepare (benchRate);
    FxDisplayFeed feed;
    Fx::CompressorParams p;
    p.mode = (int) state.range (0);
    p.threshDb = -20.0f;
    p.ratio = 4.0f;
    p.mix = 1.0f;
    p.below = 2.0f;
    runUnit (state, [&] (float* l, float* r, int n) { compressor.process (l, r, n, p, feed); });
}
BENCHMARK (BM_FxCompressorMode)->DenseRange (0, 1);

static void BM_FxLimiter (benchmark::State& state)
{
    FxLimiter limiter;
    limiter.prepare (benchRate);
    FxDisplayFeed feed;
    const Fx::LimiterParams p { -6.0f, 60.0f };
    runUnit (state, [&] (float* l, float* r, int n) { limiter.process (l, r, n, p, feed); });
}
BENCHMARK (BM_FxLimiter);

/** The memory the delay and reverb units hold per bank, and for the nine banks of the
    three racks, at the sample rate given in Hz. */
static void BM_FxTimeUnitsMemory (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    size_t delayBytes = 0, reverbBytes = 0;

    for (auto _ : state)
    {
        FxDelay delay;
        FxReverb reverb;
        delay.prepare (sampleRate);
        reverb.prepare (sampleRate);
        delayBytes = delay.getMemoryBytes();
        reverbBytes = reverb.getMemoryBytes();
        benchmark::DoNotOptimize (delayBytes);
    }

    constexpr double kib = 1024.0, mib = 1024.0 * 1024.0;
    state.counters["delay_KiB"] = (double) delayBytes / kib;
    state.counters["reverb_KiB"] = (double) reverbBytes / kib;
    state.counters["bank_MiB"] = (double) (delayBytes + reverbBytes) / mib;
    state.counters["nine_banks_MiB"] = 9.0 * (double) (delayBytes + reverbBytes) / mib;
}
BENCHMARK (BM_FxTimeUnitsMemory)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace fxTimeUnitsBench
