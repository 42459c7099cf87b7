#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace cloneWorkersBench
{

namespace
{
    /** 2.5 s at 32000 Hz: a sustained 220 Hz tone, or a hit falling from 200 Hz to 50 Hz
        that dies away within a few hundred milliseconds. */
    juce::AudioBuffer<float> target (bool percussive)
    {
        juce::AudioBuffer<float> b (1, TavrinClone::maxLength);
        double phase = 0.0;
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const auto t = i / TavrinClone::sampleRate;
            const auto hz = percussive ? 50.0 + 150.0 * std::exp (-t / 0.025) : 220.0;
            const auto level = percussive ? 0.8 * std::exp (-t / 0.06) : 0.5;
            phase += juce::MathConstants<double>::twoPi * hz / TavrinClone::sampleRate;
            b.setSample (0, i, (float) (level * std::cos (phase)));
        }
        return b;
    }

    /** Runs a clone for a few seconds of wall time and reports candidates scored per second,
        in all and per worker (the aim is ten per worker). */
    void search (benchmark::State& state, bool turbo, bool percussive)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto sound = target (percussive);
        for (auto _ : state)
        {
            TavrinClone clone;
            clone.logicalProcessors = 8;   // TURBO: six workers
            if (clone.start ({}, sound, TavrinClone::sampleRate, turbo, false).isNotEmpty())
            {
                state.SkipWithError ("start failed");
                return;
            }
            const auto workers = (double) clone.workers.size();
            const auto seconds = 4.0;
            std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
            const auto tried = (double) clone.tried.load();
            clone.stopWorkers();
            state.counters["workers"] = workers;
            state.counters["candidates_per_s"] = tried / seconds;
            state.counters["per_worker_per_s"] = tried / seconds / workers;
            state.counters["best_raw"] = clone.bestRaw.load();
        }
    }
}

static void BM_CloneSearchEcoSustained (benchmark::State& s) { search (s, false, false); }
static void BM_CloneSearchEcoPercussive (benchmark::State& s) { search (s, false, true); }
static void BM_CloneSearchTurboSustained (benchmark::State& s) { search (s, true, false); }
static void BM_CloneSearchTurboPercussive (benchmark::State& s) { search (s, true, true); }
BENCHMARK (BM_CloneSearchEcoSustained)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_CloneSearchEcoPercussive)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_CloneSearchTurboSustained)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (BM_CloneSearchTurboPercussive)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace cloneWorkersBench
