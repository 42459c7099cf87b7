#include "plugin/TavrinAudioProcessor.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace
{
    constexpr double benchRate = 48000.0;

    /** A chord of many notes arriving in one block of the default patch (polyphony 32, so
        most of them steal a voice): the block that takes them must fit its time. Each run
        starts from silence; the burst block alone is timed (thread CPU time), and the worst
        and median runs are reported beside the mean. The instance's first chord meets cold
        caches (its voices, tables and code have not been touched by a chord yet), so it is
        also reported alone, beside the worst of the later, warm ones. Arguments: block
        size, note-ons, and 0 for all at the block's start or 1 for spread evenly over the
        block. */
    void BM_NoteBurst (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto blockSize = (int) state.range (0);
        const auto notes = (int) state.range (1);
        const auto spread = state.range (2) != 0;

        TavrinAudioProcessor p;
        p.prepareToPlay (benchRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer burst;
        for (int n = 0; n < notes; ++n)
        {
            const auto key = notes <= 64 ? 30 + n : n % 128;
            burst.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), spread ? n * blockSize / notes : 0);
        }

        juce::MidiBuffer none;

        double worst = 0.0, total = 0.0;
        std::vector<double> times;
        times.reserve (64);
        for (auto _ : state)
        {
            // A few quiet blocks first, as a host would run them before the chord.
            for (int b = 0; b < 4; ++b)
                p.processBlock (buffer, none);

            auto midi = burst;
            const auto start = BenchClock::threadSeconds();
            p.processBlock (buffer, midi);
            const auto seconds = BenchClock::threadSeconds() - start;
            state.SetIterationTime (seconds);
            worst = std::max (worst, seconds);
            times.push_back (seconds);
            total += seconds;

            // Every voice stops at once, without a tail, ready for the next chord.
            p.synth.allNotesOff (0, false);
        }

        const auto budget = blockSize / benchRate;
        state.counters["budget_percent"] = 100.0 * total / (double) state.iterations() / budget;
        state.counters["worst_budget_percent"] = 100.0 * worst / budget;
        state.counters["worst_ms"] = 1000.0 * worst;
        state.counters["first_ms"] = times.empty() ? 0.0 : 1000.0 * times.front();
        state.counters["later_worst_ms"] = times.size() < 2 ? 0.0 : 1000.0 * *std::max_element (times.begin() + 1, times.end());
        std::nth_element (times.begin(), times.begin() + (long) times.size() / 2, times.end());
        state.counters["median_ms"] = times.empty() ? 0.0 : 1000.0 * times[times.size() / 2];
    }
}

BENCHMARK (BM_NoteBurst)
    ->ArgNames ({ "block", "notes", "spread" })
    ->ArgsProduct ({ { 64, 256 }, { 64, 128 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations (30)
    ->Unit (benchmark::kMillisecond);
