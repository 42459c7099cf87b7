#include "plugin/TavrinAudioProcessor.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>

namespace voiceMixBench
{

// The voice mixer on a range of patches: 64 voices held at 48 kHz in blocks of 256. After
// one second (the envelopes reach their sustain), five one-second stretches are timed on the
// thread's CPU clock; the fastest stands for the patch, which other load on a shared machine
// disturbs least. Reported as times faster than real time.

namespace
{
    void renderMix (benchmark::State& state, const std::vector<std::pair<const char*, float>>& settings)
    {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 256;
        constexpr int blocksPerSecond = (int) (rate / blockSize);

        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        for (const auto& [id, value] : settings)
            p.apvts.getRawParameterValue (id)->store (value);
        p.apvts.getRawParameterValue ("polyVoices")->store (64.0f);
        p.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        auto best = 1.0e9;
        for (auto _ : state)
        {
            juce::MidiBuffer midi;
            for (int v = 0; v < (int) state.range (0); ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + v, (juce::uint8) 100), 0);

            for (int stretch = 0; stretch < 6; ++stretch)
            {
                const auto start = BenchClock::threadSeconds();
                for (int b = 0; b < blocksPerSecond; ++b)
                {
                    p.processBlock (buffer, midi);
                    midi.clear();
                }
                if (stretch > 0)
                    best = std::min (best, BenchClock::threadSeconds() - start);
            }

            p.prepareToPlay (rate + 1.0, blockSize); // stops every voice
            p.prepareToPlay (rate, blockSize);
        }
        state.counters["x_realtime_cpu"] = (double) blocksPerSecond * blockSize / rate / best;
    }
}

/** The default patch: one wavetable oscillator into the global filter bus, filter off. */
static void BM_VoiceMixDefaultPatch (benchmark::State& state)
{
    renderMix (state, {});
}

/** No source on: what the mix, envelopes and output cost around the sources. */
static void BM_VoiceMixNoSource (benchmark::State& state)
{
    renderMix (state, { { "osc1On", 0.0f } });
}

/** The sub oscillator beside Osc A, through the global filter. */
static void BM_VoiceMixSubAndGlobalFilter (benchmark::State& state)
{
    renderMix (state, { { "subOn", 1.0f }, { "fltOn", 1.0f } });
}

/** FM between Osc A and B: the oscillators, and so the whole mix, go sample by sample. */
static void BM_VoiceMixFmSampleBySample (benchmark::State& state)
{
    renderMix (state, { { "osc2On", 1.0f }, { "osc2Level", 0.4f }, { "fmAmount", 0.5f } });
}

/** Sub and Osc A through both voice filters in series, f1 sending to Bus 1. */
static void BM_VoiceMixVoiceFilters (benchmark::State& state)
{
    renderMix (state, { { "subOn", 1.0f }, { "f1On", 1.0f }, { "f1InSub", 1.0f }, { "f1Out", 5.0f },
                        { "f1Send1", 0.3f }, { "f2On", 1.0f } });
}

/** Osc A and B with the ring, sends from two sources and three output buses. */
static void BM_VoiceMixSendsAndRing (benchmark::State& state)
{
    renderMix (state, { { "osc2On", 1.0f }, { "osc2Level", 0.5f }, { "ringLevel", 0.6f }, { "ringRoute", 4.0f },
                        { "osc1Send1", 0.5f }, { "osc2Send2", 0.3f }, { "osc2Route", 1.0f } });
}

BENCHMARK (BM_VoiceMixDefaultPatch)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixNoSource)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixSubAndGlobalFilter)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixFmSampleBySample)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixVoiceFilters)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixSendsAndRing)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace voiceMixBench
