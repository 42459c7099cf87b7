#include "engine/osc/SpectralOscillator.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/OscRenderSettings.h"

#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace spectralBench
{

namespace
{
    constexpr double benchRate = 48000.0;

    using BenchClock::threadSeconds;
    constexpr int voices = 16;
    constexpr int oscillatorsPerVoice = 3;

    /** Five seconds of a bright tone with some noise, analysed as a loaded sample is. */
    SampleData::Ptr benchSample()
    {
        SampleData::Ptr data (new SampleData());
        data->sampleRate = 44100.0;
        data->left.resize (44100 * 5);
        juce::Random random (3);
        for (size_t i = 0; i < data->left.size(); ++i)
        {
            const auto t = (double) i / 44100.0;
            double v = 0.0;
            for (int h = 1; h <= 40; ++h)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * h * t) / h;
            data->left[i] = (float) (0.3 * v + 0.05 * (random.nextFloat() - 0.5f));
        }
        data->prepare (true);
        return data;
    }

    OscRenderSettings unisonSettings (int unison, int warp1, int warp2)
    {
        OscRenderSettings s;
        s.active = true;
        s.type = OscRenderSettings::typeSpectral;
        s.voices = unison;
        s.baseFrequency = 220.0;
        s.rootRate = 220.0 / 261.63 * 44100.0 / benchRate;
        s.loopMode = 1;
        s.loopEndFraction = 1.0f;
        s.spectralSpeed = 1.0f;
        s.spectralPosition = 0.2f;
        s.span = 0.3f;
        s.warp1Mode = warp1;
        s.warp2Mode = warp2;
        for (int k = 0; k < unison; ++k)
        {
            const auto d = unisonSpreadPosition (k, unison);
            s.spread[(size_t) k] = d;
            s.ratio[(size_t) k] = std::exp2 (0.1 * d / 12.0);
            const auto theta = (d + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
            s.gainLeft[(size_t) k] = std::cos (theta) / std::sqrt ((float) unison);
            s.gainRight[(size_t) k] = std::sin (theta) / std::sqrt ((float) unison);
        }
        return s;
    }

    /** 16 voices of three Spectral oscillators with 16 unison voices each, for ten seconds;
        reports how many times faster than real time that ran. */
    void renderSpectralVoices (benchmark::State& state, int warp1, int warp2)
    {
        const auto data = benchSample();
        const auto s = unisonSettings ((int) state.range (0), warp1, warp2);

        std::vector<std::unique_ptr<SpectralTransform>> transforms;
        std::vector<std::unique_ptr<SpectralOscillator>> oscillators;
        juce::Random random (1);
        for (int v = 0; v < voices; ++v)
        {
            transforms.push_back (std::make_unique<SpectralTransform>());
            for (int o = 0; o < oscillatorsPerVoice; ++o)
            {
                oscillators.push_back (std::make_unique<SpectralOscillator>());
                oscillators.back()->startNote (random, s.voices, 0.5f, data->mid.frameCount);
            }
        }

        constexpr double audioSeconds = 10.0;
        const auto samples = (int) (audioSeconds * benchRate);
        double seconds = 0.0, cpuSeconds = 0.0;
        float sink = 0.0f;

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto cpuStart = threadSeconds();
            for (size_t i = 0; i < oscillators.size(); ++i)
            {
                auto& osc = *oscillators[i];
                auto& transform = *transforms[i / oscillatorsPerVoice];
                for (int n = 0; n < samples; ++n)
                {
                    const auto out = osc.renderSample (s, *data, benchRate, transform, 0.6f, 0.3f, 0.0f, 0.0f);
                    sink += out.left + out.right;
                }
            }
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            cpuSeconds += threadSeconds() - cpuStart;
        }
        benchmark::DoNotOptimize (sink);

        const auto perRun = seconds / (double) state.iterations();
        state.counters["x_realtime"] = audioSeconds / perRun;
        state.counters["core_percent"] = 100.0 * perRun / audioSeconds;
        // The same from this thread's CPU time, which a busy machine does not inflate.
        state.counters["x_realtime_cpu"] = audioSeconds * (double) state.iterations() / cpuSeconds;
    }
}

/** No warps. */
static void BM_SpectralVoices (benchmark::State& state)
{
    renderSpectralVoices (state, 0, 0);
}

/** Two partial-adding warps: Peak Hmx +12 and Shepard. */
static void BM_SpectralVoicesPartialWarps (benchmark::State& state)
{
    renderSpectralVoices (state, 77, 80);
}

BENCHMARK (BM_SpectralVoices)->Arg (1)->Arg (16)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectralVoicesPartialWarps)->Arg (16)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The note start of one Spectral oscillator with 16 unison voices, alone: the generator
    moved on by the 16 x 1025 phase draws, the rings and smear memory cleared where a frame
    wrote them, the unison scan offsets. The phases themselves are drawn by the first frame
    (BM_SpectralNoteStartFirstFrame). */
static void BM_SpectralNoteStart (benchmark::State& state)
{
    SpectralOscillator oscillator;
    juce::Random random (11);
    for (auto _ : state)
    {
        oscillator.startNote (random, 16, 0.5f, 400);
        benchmark::ClobberMemory();
    }
    state.counters["us_per_note"] = benchmark::Counter ((double) state.iterations() * 1.0e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_SpectralNoteStart);

/** A note's start as its first sample pays it, on the bench sample with range (0) unison
    voices: the note start, then the first sample, which builds the note's first frame (and
    draws the phases of the unison voices it resynthesises). A voice pays it once per Spectral
    oscillator and note, in the block the note starts in. */
static void BM_SpectralNoteStartFirstFrame (benchmark::State& state)
{
    const auto data = benchSample();
    const auto s = unisonSettings ((int) state.range (0), 0, 0);
    SpectralTransform transform;
    SpectralOscillator oscillator;
    juce::Random random (11);
    float sink = 0.0f;
    for (auto _ : state)
    {
        oscillator.startNote (random, s.voices, 0.5f, data->mid.frameCount);
        const auto out = oscillator.renderSample (s, *data, benchRate, transform, 0.0f, 0.0f, 0.0f, 0.0f);
        sink += out.left;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize (sink);
    state.counters["us_per_note"] = benchmark::Counter ((double) state.iterations() * 1.0e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_SpectralNoteStartFirstFrame)->ArgName ("unison")->Arg (1)->Arg (16);

} // namespace spectralBench
