#include "../../../tests/engine/voice/MixTestRig.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The mixer alone, without a voice, as the render core drives it: its set-up once per
// 32-sample sub-block, and a sub-block's span of the staged mix. Reported per sub-block and
// as times faster than real time at 48 kHz for one voice.

namespace
{
    constexpr int subBlocks = 1000;

    void reportSubBlocks (benchmark::State& state)
    {
        const auto samples = (double) state.iterations() * subBlocks * MixTest::subBlock;
        state.SetItemsProcessed ((int64_t) state.iterations() * subBlocks);
        state.counters["x_realtime"] = benchmark::Counter (samples / MixTest::rate, benchmark::Counter::kIsRate);
    }

    /** The set-up of Osc A and B with the sub and the ring: each sub-block in a new call (all
        read again), or (`kept`) all in one call that keeps the reads, the plan and the ramps. */
    void setUp (benchmark::State& state, bool kept)
    {
        MixTest::Rig rig;
        rig.oscLevel = { 0.5f, 0.4f, 0.0f };
        rig.setup();
        for (auto _ : state)
        {
            for (int block = 0; block < subBlocks; ++block)
            {
                rig.setup (MixTest::subBlock, kept);
                benchmark::DoNotOptimize (rig.mix.stripPlan());
            }
        }
        reportSubBlocks (state);
    }
}

/** The mixer's set-up read afresh at every sub-block. */
static void BM_VoiceMixSetUpFresh (benchmark::State& state) { setUp (state, false); }
/** The mixer's set-up kept over the sub-blocks of one call. */
static void BM_VoiceMixSetUpKept (benchmark::State& state) { setUp (state, true); }

/** One 32-sample span of Osc A, Osc B (with a send), the ring and the sub onto the main bus
    and Bus 1, then the output pass into a stereo output and Bus 1's buffer. */
static void BM_VoiceMixSpan (benchmark::State& state)
{
    using Lane = VoiceMix::Lane;
    MixTest::Rig rig;
    MixTest::Rig::set (rig.refs.strips[1].send1, 0.4f);
    rig.oscLevel = { 0.5f, 0.4f, 0.0f };
    rig.setup();
    rig.mix.setExpressionGain (0.8f);
    rig.mix.scopeWanted = true;

    Lane w, aL, aR, bL, bR;
    for (size_t i = 0; i < w.size(); ++i)
    {
        w[i] = 0.7f + 0.01f * (float) i;
        aL[i] = std::sin (0.3f * (float) i);
        aR[i] = std::cos (0.3f * (float) i);
        bL[i] = std::sin (0.11f * (float) i);
        bR[i] = std::cos (0.17f * (float) i);
    }
    std::vector<float> outL (MixTest::subBlock), outR (MixTest::subBlock), busL (MixTest::subBlock), busR (MixTest::subBlock);
    const VoiceMix::OutputTargets to { outL.data(), outR.data(), { { busL.data(), busR.data() }, { nullptr, nullptr }, { nullptr, nullptr } }, 0 };
    const std::array<int, 2> noFilters {};
    constexpr int n = MixTest::subBlock;

    for (auto _ : state)
    {
        for (int block = 0; block < subBlocks; ++block)
        {
            VoiceMix::BusLanes bus;
            VoiceMix::BusLive live {};
            Lane gain, sigL, sigR;
            auto& mix = rig.mix;
            VoiceMixLanes::levelLane (gain.data(), mix.stripPlan().mix[0], w.data(), 0, n);
            VoiceMixLanes::scaleLane (sigL.data(), gain.data(), aL.data(), 0, n);
            VoiceMixLanes::scaleLane (sigR.data(), gain.data(), aR.data(), 0, n);
            mix.place (bus, live, noFilters, VoiceMix::srcA, 0, sigL, sigR, 0, n);
            VoiceMixLanes::levelLane (gain.data(), mix.stripPlan().mix[1], w.data(), 0, n);
            VoiceMixLanes::scaleLane (sigL.data(), gain.data(), bL.data(), 0, n);
            VoiceMixLanes::scaleLane (sigR.data(), gain.data(), bR.data(), 0, n);
            mix.place (bus, live, noFilters, VoiceMix::srcB, 1, sigL, sigR, 0, n);
            mix.renderRing (w, aL, aR, bL, bR, sigL, sigR, 0, n);
            mix.place (bus, live, noFilters, VoiceMix::srcRing, 4, sigL, sigR, 0, n);
            mix.renderSub (0, w, sigL, sigR, 0, n);
            mix.place (bus, live, noFilters, VoiceMix::srcSub, 2, sigL, sigR, 0, n);
            mix.outputSpan (bus, live, gain, sigL.data(), sigR.data(), to, -1, MixTest::rate, 0, n);
            benchmark::DoNotOptimize (outL.data());
            benchmark::DoNotOptimize (busL.data());
        }
    }
    reportSubBlocks (state);
}

BENCHMARK (BM_VoiceMixSetUpFresh);
BENCHMARK (BM_VoiceMixSetUpKept);
BENCHMARK (BM_VoiceMixSpan);
BENCHMARK (BM_VoiceMixDefaultPatch)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixNoSource)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixSubAndGlobalFilter)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixFmSampleBySample)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixVoiceFilters)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoiceMixSendsAndRing)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace voiceMixBench
