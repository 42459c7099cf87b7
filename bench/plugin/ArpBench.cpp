#include "sequencer/arp/ArpAdv.h"

#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace arpBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 64;
    constexpr int heldNotes = 64;

    using BenchClock::threadSeconds;

    /** Times the arpeggiator engine alone, block after block, with 64 held notes at the
        "1/64" rate (a step every 375 samples at 120 BPM), and reports the worst and mean
        block against the block's real-time budget. In pattern mode the "Init" pattern plays
        as chords (every held note at each step, 64 notes per step); the classic run plays
        mode "Chord" over four octave rows. */
    void arpBlocks (benchmark::State& state, bool patternMode)
    {
        ArpAdv::SlotParams slot;
        slot.rate = ArpAdv::findRateByName ("1/64");
        if (patternMode)
        {
            slot.shape = ArpAdv::patternMode;
        }
        else
        {
            slot.shape = ArpAdv::chordMode;
            slot.range = 3;
            slot.shift = 12;
        }

        auto pattern = ArpAdv::initPattern();
        pattern.stepMode = 2;
        for (auto& note : pattern.notes)
            note.length = 1.0;   // long notes: the sounding table stays full
        pattern.notes[0].attributes[8] = 0.7f;
        auto bank = std::make_shared<ArpAdv::PatternBank>();
        bank->patterns.fill (pattern);

        ArpAdv::Engine engine;
        engine.prepare (benchRate);
        engine.bank.slots.fill (slot);
        engine.setPatternBank (bank.get());

        ArpAdv::Transport transport;
        transport.isPlaying = true;
        ArpAdv::EngineInput input;
        input.on = true;

        juce::MidiBuffer midi, midiOut;
        midi.ensureSize (12296);
        midiOut.ensureSize (12296);
        for (int n = 0; n < heldNotes; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);
        engine.process (midi, benchBlock, transport, input, &midiOut);

        double worstSeconds = 0.0, totalSeconds = 0.0, worstCpuSeconds = 0.0;
        for (auto _ : state)
        {
            midi.clear();
            midiOut.clear();
            transport.ppqPosition += benchBlock / (benchRate * 0.5);

            const auto cpuStart = threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            engine.process (midi, benchBlock, transport, input, &midiOut);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            worstCpuSeconds = std::max (worstCpuSeconds, threadSeconds() - cpuStart);

            state.SetIterationTime (seconds);
            worstSeconds = std::max (worstSeconds, seconds);
            totalSeconds += seconds;
            benchmark::DoNotOptimize (midi.getNumEvents());
        }

        const auto budgetSeconds = benchBlock / benchRate;
        state.counters["budget_us"] = budgetSeconds * 1.0e6;
        state.counters["worst_us"] = worstSeconds * 1.0e6;
        state.counters["worst_cpu_us"] = worstCpuSeconds * 1.0e6;
        state.counters["worst_budget_percent"] = 100.0 * worstSeconds / budgetSeconds;
        state.counters["mean_budget_percent"] = 100.0 * totalSeconds / (double) state.iterations() / budgetSeconds;
    }
}

/** 64 held notes, "1/64", pattern mode with chords. */
static void BM_ArpPatternChords64Notes (benchmark::State& state)
{
    arpBlocks (state, true);
}

/** The same 64 notes in the classic "Chord" mode over four rows, for comparison. */
static void BM_ArpClassicChord64Notes (benchmark::State& state)
{
    arpBlocks (state, false);
}

BENCHMARK (BM_ArpPatternChords64Notes)->Iterations (3000)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ArpClassicChord64Notes)->Iterations (3000)->UseManualTime()->Unit (benchmark::kMicrosecond);

} // namespace arpBench
