// Cost of one voice's per-sub-block modulation step (the sub-block cut, LFOs, envelopes,
// fixed sources, matrix, voice control and the amplitude and filter envelope settings) on a
// held note at 48 kHz, for the default patch and for a patch whose matrix reads LFOs and
// envelopes.

#include "engine/mod/ModSlot.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinSynth.h"
#include "support/ProcessorInternals.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace modulationStepBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr int subBlock = SynthVoice::maxSubBlock;

    /** A processor holding one note; the matrix slots of `slots` are put straight into the
        engine state once the note sounds. */
    struct HeldNote
    {
        juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        SynthVoice* voice = nullptr;

        HeldNote (const std::vector<std::pair<const char*, float>>& settings, const std::vector<Mod::Slot>& slots)
        {
            for (const auto& [id, value] : settings)
                p.apvts.getRawParameterValue (id)->store (value);
            p.prepareToPlay (benchRate, benchBlock);

            juce::AudioBuffer<float> buffer (2, benchBlock);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);

            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (auto* v = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i)); v != nullptr && v->isVoiceActive())
                    voice = v;

            auto& engine = ProcessorInternals::engineState (p);
            engine.modSlotCount = (int) slots.size();
            for (size_t k = 0; k < slots.size(); ++k)
            {
                engine.modSlots[k] = slots[k];
                if (slots[k].source >= 0 && slots[k].source < 15)
                    engine.lfoInUse[(size_t) slots[k].source] = true;
            }
        }
    };

    void runSteps (benchmark::State& state, HeldNote& held)
    {
        if (held.voice == nullptr)
        {
            state.SkipWithError ("no voice sounds");
            return;
        }

        auto& v = *held.voice;
        for (auto _ : state)
        {
            const auto n = v.steppedLfoCut (subBlock, 0);
            v.updateModulation (n, 0);
            v.applyVoiceCtl();
            v.updateEnvelopeSettings();
            benchmark::DoNotOptimize (v.modulation.sources().data());
            benchmark::DoNotOptimize (v.matrix.sums().data());
        }

        state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * subBlock * 1.0e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    Mod::Slot slot (int source, int dest, float amount)
    {
        Mod::Slot s;
        s.source = source;
        s.dest = dest;
        s.amount = amount;
        return s;
    }
}

/** The patch as it loads: no slot in use, every LFO and envelope still runs its clock. */
static void BM_ModulationStepDefaultPatch (benchmark::State& state)
{
    HeldNote held ({}, {});
    runSteps (state, held);
}

/** Three synced and two free LFOs and three envelopes feeding the matrix. */
static void BM_ModulationStepMatrixInUse (benchmark::State& state)
{
    HeldNote held ({ { "lfo2Sync", 0.0f }, { "lfo4Sync", 0.0f }, { "lfo3Trip", 1.0f } },
                   { slot (0, 10, 0.3f), slot (1, 11, 0.2f), slot (2, 12, 0.1f), slot (3, 13, 0.4f), slot (4, 14, 0.5f),
                     slot (15, 20, 0.5f), slot (16, 21, 0.25f), slot (17, 22, 0.125f) });
    runSteps (state, held);
}

/** Eight held notes whose envelopes 2 to 15 are all in their attack or decay (5 s each),
    with no slot reading them, rendered block by block as a host does: a voice only logs
    their steps. The figure is the time per 256-sample block. */
static void BM_ModulationUnreadEnvelopesMoving (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;
    for (int e = 2; e <= 15; ++e)
        for (const auto* stage : { "A", "D" })
            p.apvts.getRawParameterValue ("env" + juce::String (e) + stage)->store (5.0f);
    p.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (2, benchBlock);
    juce::MidiBuffer midi;
    for (int k = 0; k < 8; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * k, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    midi.clear();

    // Restarted every 4 s of audio, so the envelopes never reach their sustain.
    int blocks = 0;
    for (auto _ : state)
    {
        if (++blocks == (int) (4.0 * benchRate / benchBlock))
        {
            state.PauseTiming();
            blocks = 0;
            for (int k = 0; k < 8; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * k, (juce::uint8) 100), 0);
            state.ResumeTiming();
        }
        p.processBlock (buffer, midi);
        midi.clear();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

BENCHMARK (BM_ModulationStepDefaultPatch);
BENCHMARK (BM_ModulationStepMatrixInUse);
BENCHMARK (BM_ModulationUnreadEnvelopesMoving)->Iterations (2000)->Unit (benchmark::kMicrosecond);

} // namespace modulationStepBench
