/*
 * Measures two costs of sample playback: the whole processor rendering held granular notes, and
 * the preparation of one long sample. The first case gives one generated sample to three
 * oscillators, writes parameter values straight into the processor's state, prepares it and
 * renders untimed blocks until the grains overlap, and only then starts its clocks. The second
 * pauses the benchmark's timer around everything but the preparation call. Both hand their figures
 * out through the state's counters.
 */
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"

#include "plugin/content/OscContentState.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <ctime>
#include <cmath>

namespace granularBench
{

namespace
{
    constexpr double benchRate = 48000.0;

    using BenchClock::threadSeconds;
    constexpr int benchBlock = 256;

    /** A stereo sample of noisy tones, `seconds` long at 44.1 kHz, prepared as a loader would. */
    SampleData::Ptr makeSample (double seconds, bool analyse)
    {
        SampleData::Ptr s (new SampleData());
        const auto n = (size_t) (seconds * 44100.0);
        s->left.resize (n);
        s->right.resize (n);
        // The fixed seed repeats the same noise on every run, so timings compare over identical
        // input.
        juce::Random random (7);
        for (size_t i = 0; i < n; ++i)
        {
            const auto t = (double) i / 44100.0;
            // nextFloat lies between 0 and 1, so the noise is one-sided and shifts the left
            // channel up by about 0.05 on average.
            s->left[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) + 0.1 * random.nextFloat());
            s->right[i] = (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t));
        }
        s->prepare (analyse);
        return s;
    }
}

/** Granular at saturation: three Granular oscillators, each with all 48 grain slots busy
    (density 200 per second of half-second grains, four unison voices, spray and pitch
    scatter), on 16 held voices. Reports the real-time factor. */
static void BM_GranularSaturated (benchmark::State& state)
{
    // Declared before the processor so that it is destroyed after it: JUCE's message machinery has
    // to outlive the objects that use it.
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;
    OscSources sources;
    sources.sample = makeSample (4.0, false);
    for (int i = 0; i < 3; ++i)
    {
        p.oscillatorContent().setOscSources (i, sources);
        const auto osc = "osc" + juce::String (i + 1);
        const std::pair<const char*, float> settings[] = { { "On", 1.0f }, { "Level", 0.3f }, { "Type", 3.0f },
                                                           { "GrDensity", 200.0f }, { "GrSize", 0.5f }, { "GrSpray", 0.3f },
                                                           { "GrPitch", 0.5f }, { "GrScan", 0.2f }, { "UniVoices", 4.0f } };
        // The raw values are in each parameter's own units, not 0 to 1. An unknown ID returns
        // null, so each suffix must name an existing parameter.
        for (const auto& [suffix, value] : settings)
            p.apvts.getRawParameterValue (osc + suffix)->store (value);
    }
    p.apvts.getRawParameterValue ("polyVoices")->store (64.0f);
    p.prepareToPlay (benchRate, benchBlock);

    const auto voices = (int) state.range (0);
    constexpr double audioSeconds = 5.0;
    // 5 x 48000 / 256 = 937.5, cut to 937 whole blocks.
    const auto blocks = (int) (audioSeconds * benchRate / benchBlock);
    juce::AudioBuffer<float> buffer (2, benchBlock);

    // Fill every grain slot before timing.
    juce::MidiBuffer midi;
    for (int v = 0; v < voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + v, (juce::uint8) 100), 0);
    // 112 blocks last about 0.6 s, longer than one half-second grain; 200 grains a second would
    // then overlap 100 deep, beyond the 48 slots. Clearing the buffer sends the note-ons once, so
    // the timed loop renders held notes without retriggering them.
    for (int b = 0; b < (int) (0.6 * benchRate / benchBlock); ++b)
    {
        p.processBlock (buffer, midi);
        midi.clear();
    }

    double seconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = threadSeconds();
        for (int b = 0; b < blocks; ++b)
            p.processBlock (buffer, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        cpuSeconds += threadSeconds() - cpuStart;
    }

    int grains = 0;
    // Counted after the clocks stop, as a check on the load: 16 voices x 3 oscillators x 48 slots
    // gives 2304 when every slot is busy.
    for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
        if (auto* v = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i)); v != nullptr && v->isVoiceActive())
            for (size_t k = 0; k < (size_t) VoiceOscBank::numOscillators; ++k)
                grains += v->oscBank.sampleSource (k).granular.activeGrains();

    // A run that takes 2 s of wall time for the 5 s of audio reports 2.5 times real time and 40
    // percent of a core.
    const auto perRun = seconds / (double) state.iterations();
    state.counters["x_realtime"] = audioSeconds / perRun;
    state.counters["core_percent"] = 100.0 * perRun / audioSeconds;
    // The same from this thread's CPU time, which a busy machine does not inflate.
    state.counters["x_realtime_cpu"] = audioSeconds * (double) state.iterations() / cpuSeconds;
    state.counters["grains"] = grains;
}

BENCHMARK (BM_GranularSaturated)->Arg (16)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The load-time analysis of a 240-second stereo sample at 44.1 kHz: normalisation, overview
    and both spectral analyses. Reports the memory the sample holds afterwards. */
static void BM_SampleAnalysis240Seconds (benchmark::State& state)
{
    double megabytes = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SampleData::Ptr s (new SampleData());
        // 10,584,000 samples a channel, so the two channels alone hold about 80.7 MiB.
        const auto n = (size_t) (240.0 * 44100.0);
        s->left.resize (n);
        s->right.resize (n);
        for (size_t i = 0; i < n; ++i)
        {
            s->left[i] = (float) std::sin (0.031 * (double) i);
            s->right[i] = (float) std::sin (0.017 * (double) i) * 0.3f;
        }
        state.ResumeTiming();

        s->prepare (true);

        // The sizes are read before the sample is released, and the release happens while the
        // timer is paused so that freeing the memory is not measured.
        state.PauseTiming();
        const auto floats = s->left.size() + s->right.size() + s->overview.size()
                          + s->mid.magnitudes.size() + s->mid.frequencies.size()
                          + s->side.magnitudes.size() + s->side.frequencies.size();
        megabytes = (double) floats * sizeof (float) / (1024.0 * 1024.0);
        frames = s->mid.frameCount;
        s = nullptr;
        state.ResumeTiming();
    }
    state.counters["memory_MB"] = megabytes;
    state.counters["frames"] = frames;
}

BENCHMARK (BM_SampleAnalysis240Seconds)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace granularBench
