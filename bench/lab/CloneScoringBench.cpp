#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace cloneScoringBench
{

namespace
{
    /** A plain sustained osc 1 patch: every switch and modulation off. */
    CloneGenome lightGenome()
    {
        CloneGenome g;
        g.genes.fill (0.5f);
        for (const auto gene : { 8, 14, 17, 21, 24, 50, 53, 56, 59, 63, 72, 75, 44, 45, 4, 6, 74 })
            g[gene] = 0.0f;
        g[67] = 1.0f;
        g[38] = 1.0f;
        return g;
    }

    /** The heaviest candidate: 7 unison voices, osc 2, sub, noise, both filters with their
        modulation, FM and all five effects. */
    CloneGenome heavyGenome()
    {
        auto g = lightGenome();
        for (const auto gene : { 8, 17, 21, 24, 50, 53, 56, 59, 63, 75 })
            g[gene] = 1.0f;
        g[4] = 0.99f;    // 7 unison voices
        g[6] = 0.6f;     // a warp
        g[74] = 0.9f;    // FM
        g[41] = 0.9f;
        g[42] = 0.1f;
        g[84] = 0.9f;
        g[85] = 0.9f;
        g[45] = 0.5f;
        g[47] = 0.75f;
        return g;
    }

    /** One evaluation of a genome against a 2.5 s sustained target at 220 Hz; the budget is
        100 ms (a worker then tries ten candidates a second). */
    void evaluate (benchmark::State& state, const CloneGenome& genome)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinClone clone;
        juce::AudioBuffer<float> target (1, TavrinClone::maxLength);
        for (int i = 0; i < target.getNumSamples(); ++i)
            target.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (i + 0.25) / 32000.0));
        if (clone.analyseSample ({}, target, TavrinClone::sampleRate).isNotEmpty())
        {
            state.SkipWithError ("analysis failed");
            return;
        }

        TavrinAudioProcessor p;
        p.prepareToPlay (TavrinClone::sampleRate, TavrinClone::blockSize);
        TavrinClone::prepareProcessor (p, clone.target, {}, {});

        double cpuSeconds = 0.0;
        float score = 0.0f;
        for (auto _ : state)
        {
            const auto start = BenchClock::threadSeconds();
            score = clone.evaluate (p, genome);
            cpuSeconds += BenchClock::threadSeconds() - start;
        }
        state.counters["cpu_ms"] = 1000.0 * cpuSeconds / (double) state.iterations();
        state.counters["budget_percent"] = 100.0 * cpuSeconds / (double) state.iterations() / 0.100;
        state.counters["raw_score"] = score;
    }
}

static void BM_CloneEvaluateLight (benchmark::State& state) { evaluate (state, lightGenome()); }
static void BM_CloneEvaluateHeavy (benchmark::State& state) { evaluate (state, heavyGenome()); }
BENCHMARK (BM_CloneEvaluateLight)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CloneEvaluateHeavy)->Unit (benchmark::kMillisecond);

} // namespace cloneScoringBench
