#include "plugin/ProcessorSubsystems.h"
#include "plugin/preview/PreviewPlayer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

/** Runs the note-source stages of a block on their own, without the voices. */
struct NoteSourcesAccess
{
    static void run (TavrinAudioProcessor& p, juce::MidiBuffer& midi, int numSamples)
    {
        p.sub->runNoteSourcesBeforeClips (midi, numSamples);
        p.sub->runNoteSourcesAfterClips (midi, numSamples);
        p.sub->readControllers (midi);
        p.sub->runStepSequencer (midi, numSamples);
    }
};

namespace noteSourcesBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 64;
    constexpr int notesPerBlock = 64;

    /** The first `count` white keys from `first` up: with the D major scale and a
        transposition of 2 they all stay in the scale, so no two notes merge. */
    std::vector<int> whiteKeys (int first, int count)
    {
        std::vector<int> keys;
        for (int note = first; (int) keys.size() < count; ++note)
            if (! juce::MidiMessage::isMidiNoteBlack (note))
                keys.push_back (note);
        return keys;
    }

    /** Times the one block in which 64 notes start at once, with the voices they start,
        and reports the worst and mean block against the block's real-time budget. With
        allSources the notes come from every note source (4 audition notes, a preview note,
        11 on-screen keys, 48 host notes) with transposition and a scale on; otherwise all
        64 come from the host. Host notes use channels 2 to 5, the other sources channel 1. */
    void noteOnBlock (benchmark::State& state, bool allSources, bool stagesOnly)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        p.apvts.getRawParameterValue ("polyVoices")->store (64.0f);
        if (allSources)
        {
            p.apvts.getRawParameterValue ("transpose")->store (2.0f);
            p.apvts.getRawParameterValue ("scaleType")->store (1.0f);
            p.apvts.getRawParameterValue ("scaleKey")->store (2.0f);
        }
        p.prepareToPlay (benchRate, benchBlock);

        const auto keyboardKeys = whiteKeys (96, 11);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        // A few quiet blocks first, so the meters and clocks are in their running state.
        for (int i = 0; i < 8; ++i)
            p.processBlock (buffer, midi);

        double worstSeconds = 0.0, totalSeconds = 0.0;

        for (auto _ : state)
        {
            midi.clear();
            auto hostNotes = notesPerBlock;

            if (allSources)
            {
                p.getPreviewPlayer().requestAudition (2);
                p.getPreviewPlayer().previewNote (30, 100);
                for (const auto key : keyboardKeys)
                    p.getKeyboardState().noteOn (1, key, 0.8f);
                hostNotes -= 4 + 1 + (int) keyboardKeys.size();
            }

            const auto keys = whiteKeys (24, hostNotes);
            for (int k = 0; k < hostNotes; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (2 + k % 4, keys[(size_t) k], (juce::uint8) 100), 0);

            const auto start = std::chrono::steady_clock::now();
            if (stagesOnly)
                NoteSourcesAccess::run (p, midi, benchBlock);
            else
                p.processBlock (buffer, midi);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            state.SetIterationTime (seconds);
            worstSeconds = juce::jmax (worstSeconds, seconds);
            totalSeconds += seconds;

            // Release everything and stop the voices before the next round.
            state.PauseTiming();
            for (const auto key : keyboardKeys)
                p.getKeyboardState().noteOff (1, key, 0.0f);
            midi.clear();
            for (int channel = 1; channel <= 16; ++channel)
                midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
            p.processBlock (buffer, midi);
            p.prepareToPlay (benchRate + 1.0, benchBlock);  // a rate change stops every voice at once
            p.prepareToPlay (benchRate, benchBlock);
            midi.clear();
            for (int i = 0; i < 4; ++i)
                p.processBlock (buffer, midi);
            state.ResumeTiming();
        }

        const auto budgetSeconds = benchBlock / benchRate;
        state.counters["budget_us"] = budgetSeconds * 1.0e6;
        state.counters["worst_us"] = worstSeconds * 1.0e6;
        state.counters["worst_budget_percent"] = 100.0 * worstSeconds / budgetSeconds;
        state.counters["mean_budget_percent"] = 100.0 * totalSeconds / (double) state.iterations() / budgetSeconds;
    }
}

/** 64 note-ons in one 64-sample block from every note source. */
static void BM_NoteOnBlockAllSources (benchmark::State& state)
{
    noteOnBlock (state, true, false);
}

/** The same 64 note-ons from the host alone, as a baseline for the note sources' share. */
static void BM_NoteOnBlockHostOnly (benchmark::State& state)
{
    noteOnBlock (state, false, false);
}

/** The note sources' own work on those 64 notes (every source, then the step sequencer),
    without the voices. */
static void BM_NoteSourcesStagesOnly (benchmark::State& state)
{
    noteOnBlock (state, true, true);
}

BENCHMARK (BM_NoteOnBlockAllSources)->Iterations (200)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_NoteOnBlockHostOnly)->Iterations (200)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_NoteSourcesStagesOnly)->Iterations (200)->UseManualTime()->Unit (benchmark::kMicrosecond);

} // namespace noteSourcesBench
