#include "engine/EngineState.h"
#include "engine/mod/ModShape.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorInternals.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>

namespace modMatrixBench
{

// The modulation matrix at its dearest: 32 slots reading 15 unsmoothed stepped LFOs, each
// of which cuts the voices' sub-blocks where it steps, so that every step costs an extra
// one-sample sub-block and a modulation step, for 64 held voices.

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr int benchVoices = 64;

    /** Destinations a sound designer would reach for; the list is topped up from the
        processor's destination list when one is missing. */
    constexpr const char* destinationIds[] = {
        "osc1Coarse", "osc1Fine", "osc1Pos", "osc1Level", "osc1Pan", "osc2Coarse", "osc2Fine", "osc2Pos",
        "osc2Level", "osc2Pan", "osc3Coarse", "osc3Fine", "osc3Pos", "osc3Level", "osc3Pan", "f1Cutoff",
        "f1Res", "f1Drive", "f1Pan", "f1Mix", "f2Cutoff", "f2Res", "f2Drive", "f2Pan", "f2Mix",
        "subCoarse", "fltCutoff", "fltReso", "fltDrive", "osc1UniDetune", "osc2UniDetune", "osc3UniDetune",
    };

    /** Sets up the 15 LFOs as unsmoothed stepped LFOs of a type (4 S&H, 0 Normal with the
        "Stairs" shape), free-running at rates just under the fastest that still cut
        sub-blocks (0.2 cycles per 32 samples, 300 Hz), their phases spread so that their
        steps interleave; and fills the matrix with 32 slots reading their main, X and Y
        outputs. */
    void setUpWorstMatrix (TavrinAudioProcessor& p, int lfoType)
    {
        const auto set = [&p] (const juce::String& id, float value) { p.apvts.getRawParameterValue (id)->store (value); };

        set ("polyVoices", (float) benchVoices);
        set ("lfoScale", 7.4f);
        set ("f1On", 1.0f);
        for (int j = 0; j < EngineState::numLfos; ++j)
        {
            const auto lfo = "lfo" + juce::String (j + 1);
            set (lfo + "Sync", 0.0f);
            set (lfo + "Rate", 40.0f - 0.25f * (float) j);   // x 7.4: 296 Hz down to 270 Hz
            set (lfo + "Type", (float) lfoType);
            set (lfo + "Phase", (float) j / (float) EngineState::numLfos);
            set (lfo + "Smooth", 0.0f);
            p.lfoShapes().setShape (j, Mod::shapePreset (8));
        }

        std::vector<int> destinations;
        for (const auto* id : destinationIds)
            if (const auto d = p.modMatrix().findDestination (id); d >= 0)
                destinations.push_back (d);
        for (int d = 0; (int) destinations.size() < Mod::maxSlots && d < (int) p.modMatrix().destinations().size(); ++d)
            if (std::find (destinations.begin(), destinations.end(), d) == destinations.end())
                destinations.push_back (d);

        for (int k = 0; k < Mod::maxSlots; ++k)
        {
            const auto source = k < 15 ? k : (k < 30 ? 46 + (k - 15) : 61 + (k - 30));
            const auto added = p.modMatrix().addSlot (source, destinations[(size_t) k], 0.05f);
            jassert (added);
            juce::ignoreUnused (added);
        }
    }

    juce::MidiBuffer heldChord()
    {
        juce::MidiBuffer midi;
        for (int v = 0; v < benchVoices; ++v)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + v, (juce::uint8) 100), 0);
        return midi;
    }

    /** Renders two seconds through the processor and reports how many times faster than
        real time that ran. */
    void renderWorstMatrix (benchmark::State& state, int lfoType)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        setUpWorstMatrix (p, lfoType);
        p.prepareToPlay (benchRate, benchBlock);

        constexpr double audioSeconds = 2.0;
        const auto blocks = (int) (audioSeconds * benchRate / benchBlock);
        juce::AudioBuffer<float> buffer (2, benchBlock);

        double seconds = 0.0;
        for (auto _ : state)
        {
            auto midi = heldChord();
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < blocks; ++b)
            {
                p.processBlock (buffer, midi);
                midi.clear();
            }
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            p.prepareToPlay (benchRate + 1.0, benchBlock); // a rate change stops every voice at once
            p.prepareToPlay (benchRate, benchBlock);
        }

        const auto perRun = seconds / (double) state.iterations();
        state.counters["x_realtime"] = audioSeconds / perRun;
        state.counters["core_percent"] = 100.0 * perRun / audioSeconds;
    }

    /** Drives one held voice's sub-block loop (the cut search and the modulation step, no
        rendering) over two seconds, with the 32 slots and then with the matrix emptied, and
        reports the cost per sub-block of each, their difference (the matrix itself) and the
        sub-blocks' mean length. */
    void modulationStepPerSubBlock (benchmark::State& state, int lfoType)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        setUpWorstMatrix (p, lfoType);
        p.prepareToPlay (benchRate, benchBlock);

        juce::AudioBuffer<float> buffer (2, benchBlock);
        auto midi = heldChord();
        p.processBlock (buffer, midi);

        SynthVoice* voice = nullptr;
        for (int i = 0; i < p.getSynth().getNumVoices() && voice == nullptr; ++i)
            if (p.getSynth().getVoice (i)->isVoiceActive())
                voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i));
        if (voice == nullptr)
        {
            state.SkipWithError ("no voice sounds");
            return;
        }

        const auto slotCount = ProcessorInternals::engineState (p).modSlotCount;
        const auto blocks = (int) (2.0 * benchRate / benchBlock);

        const auto run = [&] (int slots, int64_t& subBlocks, int64_t& oneSample)
        {
            ProcessorInternals::engineState (p).modSlotCount = slots;
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < blocks; ++b)
            {
                for (int s = 0; s < benchBlock;)
                {
                    auto n = juce::jmin (benchBlock - s, SynthVoice::maxSubBlock);
                    if (n > 1)
                        n = voice->steppedLfoCut (n, s);
                    voice->updateModulation (n, s);
                    ++subBlocks;
                    oneSample += n == 1 ? 1 : 0;
                    s += n;
                }
            }
            benchmark::DoNotOptimize (voice->matrix.sums().data());
            return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        };

        double withMatrix = 0.0, withoutMatrix = 0.0;
        int64_t subBlocksWith = 0, subBlocksWithout = 0, oneSample = 0, ignored = 0;
        for (auto _ : state)
        {
            withMatrix += run (slotCount, subBlocksWith, oneSample);
            withoutMatrix += run (0, subBlocksWithout, ignored);
        }
        ProcessorInternals::engineState (p).modSlotCount = slotCount;

        const auto nsWith = 1.0e9 * withMatrix / (double) subBlocksWith;
        const auto nsWithout = 1.0e9 * withoutMatrix / (double) subBlocksWithout;
        state.counters["step_ns_per_voice_subblock"] = nsWith;
        state.counters["matrix_ns_per_voice_subblock"] = nsWith - nsWithout;
        state.counters["mean_subblock_samples"] = (double) blocks * benchBlock * (double) state.iterations() / (double) subBlocksWith;
        state.counters["one_sample_share"] = (double) oneSample / (double) subBlocksWith;
        // The share of a core that 64 voices would spend on the step alone if every
        // sub-block were one sample long.
        state.counters["core_percent_all_1_sample"] = 100.0 * nsWith * 1.0e-9 * benchRate * benchVoices;
    }
}

/** 64 voices, 32 slots, 15 stepped sample-and-hold LFOs. */
static void BM_ModMatrixWorstSampleAndHold (benchmark::State& state) { renderWorstMatrix (state, 4); }

/** The same with drawn "Stairs" shapes: every cut search reads the shape tables. */
static void BM_ModMatrixWorstDrawnSteps (benchmark::State& state) { renderWorstMatrix (state, 0); }

static void BM_ModStepSampleAndHold (benchmark::State& state) { modulationStepPerSubBlock (state, 4); }
static void BM_ModStepDrawnSteps (benchmark::State& state) { modulationStepPerSubBlock (state, 0); }

BENCHMARK (BM_ModMatrixWorstSampleAndHold)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModMatrixWorstDrawnSteps)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModStepSampleAndHold)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModStepDrawnSteps)->Iterations (3)->Unit (benchmark::kMillisecond);

} // namespace modMatrixBench
