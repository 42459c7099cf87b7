#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace voiceRenderBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr double renderedSeconds = 10.0;

    /** A processor playing a patch (parameter values over the defaults) at an oscillator
        quality (0, 1, 2) with 64 voices of polyphony, prepared at the benchmarks' rate and
        block. */
    std::unique_ptr<TavrinAudioProcessor> preparedPatch (const std::vector<std::pair<const char*, float>>& settings, int quality)
    {
        auto p = std::make_unique<TavrinAudioProcessor>();
        for (const auto& [id, value] : settings)
            p->apvts.getRawParameterValue (id)->store (value);
        p->getEngineSettings().setQuality (quality);
        p->apvts.getRawParameterValue ("polyVoices")->store (64.0f);
        p->prepareToPlay (benchRate, benchBlock);
        return p;
    }

    /** Renders some seconds (ten unless told) of a patch with a number of held voices at an
        oscillator quality (0, 1, 2) and reports how many times faster than real time that
        ran. */
    void renderHeldVoices (benchmark::State& state, const std::vector<std::pair<const char*, float>>& settings,
                           int quality = 1, double audioSeconds = renderedSeconds)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto processor = preparedPatch (settings, quality);
        auto& p = *processor;

        const auto voices = (int) state.range (0);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        const auto blocks = (int) (audioSeconds * benchRate / benchBlock);

        double seconds = 0.0, cpuSeconds = 0.0;
        for (auto _ : state)
        {
            juce::MidiBuffer midi;
            for (int v = 0; v < voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + v, (juce::uint8) 100), 0);

            const auto start = std::chrono::steady_clock::now();
            const auto cpuStart = BenchClock::threadSeconds();
            for (int b = 0; b < blocks; ++b)
            {
                p.processBlock (buffer, midi);
                midi.clear();
            }
            cpuSeconds += BenchClock::threadSeconds() - cpuStart;
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            p.processBlock (buffer, off);
            p.prepareToPlay (benchRate + 1.0, benchBlock); // a rate change stops every voice at once
            p.prepareToPlay (benchRate, benchBlock);
        }

        const auto perRun = seconds / (double) state.iterations();
        state.counters["x_realtime"] = audioSeconds / perRun;
        state.counters["x_realtime_cpu"] = audioSeconds * (double) state.iterations() / cpuSeconds;
        state.counters["core_percent"] = 100.0 * perRun / audioSeconds;
    }
}

/** The default patch as it loads. */
static void BM_VoicesDefaultPatch (benchmark::State& state)
{
    renderHeldVoices (state, {});
}

/** The default patch with the sub oscillator and the global filter on. */
static void BM_VoicesSubAndGlobalFilter (benchmark::State& state)
{
    renderHeldVoices (state, { { "subOn", 1.0f }, { "fltOn", 1.0f } });
}

BENCHMARK (BM_VoicesDefaultPatch)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicesSubAndGlobalFilter)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The noise source as the only source: plain white noise. */
static void BM_VoicesWhiteNoise (benchmark::State& state)
{
    renderHeldVoices (state, { { "osc1On", 0.0f }, { "noiseOn", 1.0f } });
}

/** The dearest noise: the swept band-pass of "Wind" through the noise low-pass. */
static void BM_VoicesWindNoiseLowPassed (benchmark::State& state)
{
    renderHeldVoices (state, { { "osc1On", 0.0f }, { "noiseOn", 1.0f }, { "noiseType", 10.0f }, { "noiseCutoff", 2000.0f } });
}

/** Geiger clicks at 2000 per second. */
static void BM_VoicesGeiger (benchmark::State& state)
{
    renderHeldVoices (state, { { "osc1On", 0.0f }, { "noiseOn", 1.0f }, { "geigerOn", 1.0f }, { "geigerCount", 2000.0f } });
}

BENCHMARK (BM_VoicesWhiteNoise)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicesWindNoiseLowPassed)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicesGeiger)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Voices with no source switched on: what a held voice costs before its oscillators. */
static void BM_VoicesNoSource (benchmark::State& state)
{
    renderHeldVoices (state, { { "osc1On", 0.0f } });
}

BENCHMARK (BM_VoicesNoSource)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The default patch (one wavetable oscillator playing a saw) at quality 0, 1 and 2: the
    oscillator runs at 1, 2 and 4 times the output rate. */
static void BM_VoicesDefaultPatchAtQuality (benchmark::State& state, int quality)
{
    renderHeldVoices (state, {}, quality);
}

BENCHMARK_CAPTURE (BM_VoicesDefaultPatchAtQuality, q0, 0)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VoicesDefaultPatchAtQuality, q1, 1)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VoicesDefaultPatchAtQuality, q2, 2)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The heaviest oscillator load: three wavetable oscillators of 16 unison voices each, with
    a shaper warp that doubles quality 2 to eight times the output rate. */
static void BM_VoicesThreeOscUnison16Shaper (benchmark::State& state)
{
    const std::vector<juce::String> ids = []
    {
        std::vector<juce::String> v;
        for (const auto* osc : { "osc1", "osc2", "osc3" })
            for (const auto* suffix : { "On", "UniVoices", "Warp1Mode", "Warp1Amt", "Level" })
                v.push_back (juce::String (osc) + suffix);
        return v;
    }();
    const float values[] = { 1.0f, 16.0f, 28.0f, 0.5f, 0.5f }; // on, 16 voices, "Tube" at half amount, level
    std::vector<std::pair<const char*, float>> settings;
    for (size_t i = 0; i < ids.size(); ++i)
        settings.emplace_back (ids[i].toRawUTF8(), values[i % 5]);

    renderHeldVoices (state, settings, 2, 1.0); // far slower than real time: one second
}

BENCHMARK (BM_VoicesThreeOscUnison16Shaper)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Held voices once their envelopes sustain: each block is timed alone (thread CPU time)
    and the median block is reported, which a busy machine moves far less than the total of
    a long render. */
static void renderSteadyVoices (benchmark::State& state, const std::vector<std::pair<const char*, float>>& settings,
                                int quality = 1)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = preparedPatch (settings, quality);
    auto& p = *processor;

    juce::AudioBuffer<float> buffer (2, benchBlock);
    juce::MidiBuffer midi;
    for (int v = 0; v < (int) state.range (0); ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 30 + v, (juce::uint8) 100), 0);
    for (int b = 0; b < (int) (benchRate / benchBlock); ++b) // a second to reach the sustain
    {
        p.processBlock (buffer, midi);
        midi.clear();
    }

    constexpr int timedBlocks = 2000;
    std::vector<double> times;
    times.reserve (timedBlocks);
    for (auto _ : state)
    {
        times.clear();
        for (int b = 0; b < timedBlocks; ++b)
        {
            const auto start = BenchClock::threadSeconds();
            p.processBlock (buffer, midi);
            times.push_back (BenchClock::threadSeconds() - start);
        }
    }

    std::nth_element (times.begin(), times.begin() + timedBlocks / 2, times.end());
    const auto median = times[(size_t) timedBlocks / 2];
    state.counters["x_realtime_median"] = benchBlock / benchRate / median;
    state.counters["median_block_us"] = 1.0e6 * median;

    // The fastest tenth's bound: on a machine shared with other work, the blocks that ran
    // undisturbed; it moves far less between runs than the median does.
    std::nth_element (times.begin(), times.begin() + timedBlocks / 10, times.end());
    state.counters["p10_block_us"] = 1.0e6 * times[(size_t) timedBlocks / 10];
}

/** The default patch, held. */
static void BM_VoicesDefaultPatchSteady (benchmark::State& state)
{
    renderSteadyVoices (state, {});
}

/** OSC A with 8 unison voices, held. */
static void BM_VoicesUnison8Steady (benchmark::State& state)
{
    renderSteadyVoices (state, { { "osc1UniVoices", 8.0f } });
}

BENCHMARK (BM_VoicesDefaultPatchSteady)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicesUnison8Steady)->Arg (16)->Iterations (1)->Unit (benchmark::kMillisecond);

/** 16 notes on OSC A with a stack of range (1) unison voices (8 or 16) at a quality, held:
    what a unison voice costs with nothing else on. */
static void BM_VoicesUnisonSteady (benchmark::State& state, int quality)
{
    state.SetLabel (std::to_string (state.range (1)) + " unison voices");
    renderSteadyVoices (state, { { "osc1UniVoices", (float) state.range (1) } }, quality);
}

BENCHMARK_CAPTURE (BM_VoicesUnisonSteady, q0, 0)->Args ({ 16, 8 })->Args ({ 16, 16 })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VoicesUnisonSteady, q1, 1)->Args ({ 16, 8 })->Args ({ 16, 16 })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VoicesUnisonSteady, q2, 2)->Args ({ 16, 8 })->Args ({ 16, 16 })->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace voiceRenderBench
