#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace noteBurstBench
{

namespace
{
    constexpr double benchRate = 48000.0;

    /** A few quiet blocks, as a host would run them before a chord, then the chord's block,
        timed (thread CPU time); then every voice stops at once, without a tail, ready for the
        next chord. */
    double chordBlockSeconds (TavrinAudioProcessor& p, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& burst)
    {
        juce::MidiBuffer none;
        for (int b = 0; b < 4; ++b)
            p.processBlock (buffer, none);

        auto midi = burst;
        const auto start = BenchClock::threadSeconds();
        p.processBlock (buffer, midi);
        const auto seconds = BenchClock::threadSeconds() - start;
        p.getSynth().allNotesOff (0, false);
        return seconds;
    }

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

        double worst = 0.0, total = 0.0;
        std::vector<double> times;
        times.reserve (64);
        for (auto _ : state)
        {
            const auto seconds = chordBlockSeconds (p, buffer, burst);
            state.SetIterationTime (seconds);
            worst = std::max (worst, seconds);
            times.push_back (seconds);
            total += seconds;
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

    /** The chord block of BM_NoteBurst (64 note-ons at the start of a 64-sample block) with
        every cache emptied before it: 64 MB of other data is written and read between the
        quiet blocks and the chord, as a busy machine's other work would leave the caches.
        This is the cold block made repeatable, rather than left to whether the shared
        cache happens to be taken over when an instance plays its first chord. notes:0 is
        the same cold block without the chord: what the emptied caches cost any block. */
    void BM_NoteBurstEvicted (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr int blockSize = 64;
        const auto notes = (int) state.range (0);

        TavrinAudioProcessor p;
        p.prepareToPlay (benchRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer burst;
        for (int n = 0; n < notes; ++n)
            burst.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);
        juce::MidiBuffer none;

        std::vector<std::uint64_t> other ((64u << 20) / sizeof (std::uint64_t));
        std::uint64_t sink = 0;

        std::vector<double> times;
        times.reserve (256);
        for (auto _ : state)
        {
            for (int b = 0; b < 4; ++b)
                p.processBlock (buffer, none);

            for (auto& x : other)
                sink += x++;
            benchmark::DoNotOptimize (sink);

            auto midi = burst;
            const auto start = BenchClock::threadSeconds();
            p.processBlock (buffer, midi);
            const auto seconds = BenchClock::threadSeconds() - start;
            state.SetIterationTime (seconds);
            times.push_back (seconds);
            p.getSynth().allNotesOff (0, false);
        }

        std::sort (times.begin(), times.end());
        const auto at = [&times] (double q) { return times.empty() ? 0.0 : 1000.0 * times[(size_t) (q * (double) (times.size() - 1))]; };
        state.counters["median_ms"] = at (0.5);
        state.counters["p90_ms"] = at (0.9);
        state.counters["worst_ms"] = at (1.0);
    }

    /** The chord block of BM_NoteBurst (64 note-ons at the start of a 64-sample block) with
        the first oscillator in unison, whose note starts fill the decimators' rings for
        every unison voice. Argument: unison voices. Median and worst of the timed blocks. */
    void BM_NoteBurstUnison (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr int blockSize = 64, notes = 64;

        TavrinAudioProcessor p;
        p.apvts.getRawParameterValue ("osc1UniVoices")->store ((float) state.range (0));
        p.prepareToPlay (benchRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer burst;
        for (int n = 0; n < notes; ++n)
            burst.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);

        std::vector<double> times;
        times.reserve (64);
        for (auto _ : state)
        {
            const auto seconds = chordBlockSeconds (p, buffer, burst);
            state.SetIterationTime (seconds);
            times.push_back (seconds);
        }

        std::sort (times.begin(), times.end());
        state.counters["median_ms"] = times.empty() ? 0.0 : 1000.0 * times[times.size() / 2];
        state.counters["worst_ms"] = times.empty() ? 0.0 : 1000.0 * times.back();
    }
}

BENCHMARK (BM_NoteBurstUnison)->ArgName ("unison")->Arg (4)->Arg (16)->UseManualTime()->Iterations (30)->Unit (benchmark::kMillisecond);

BENCHMARK (BM_NoteBurstEvicted)->ArgName ("notes")->Arg (0)->Arg (64)->UseManualTime()->Iterations (40)->Unit (benchmark::kMillisecond);

BENCHMARK (BM_NoteBurst)
    ->ArgNames ({ "block", "notes", "spread" })
    ->ArgsProduct ({ { 64, 256 }, { 64, 128 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations (30)
    ->Unit (benchmark::kMillisecond);

} // namespace noteBurstBench
