/*
 * Times breeding one gene set from the processor's ranged parameters, and growing a tree three
 * branches per call, with the processor built once outside the timed loops.
 */
#include "lab/LabGenes.h"
#include "lab/LabTree.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace labTreeBench
{

// Breeding and growing run on the message thread per user action; both must stay far below
// a frame (the budget is 1 ms per branch).

static void BM_LabBranchGenesAllParameters (benchmark::State& state)
{
    // Declared first so that JUCE is still up when the processor is destroyed.
    juce::ScopedJuceInitialiser_GUI init;
    TavrinAudioProcessor processor;
    std::vector<juce::RangedAudioParameter*> params;
    for (auto* p : processor.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (p))
            params.push_back (r);
    juce::Random rng (1);
    int direction = 1;
    for (auto _ : state)
    {
        auto genes = labBranchGenes (params, direction, 0.6f, 0, rng);
        benchmark::DoNotOptimize (genes);
        // Cycles through 1 to 9 (8 gives 9, 9 gives 1), so the mean covers each direction evenly.
        direction = direction % 9 + 1;
    }
    state.counters["params"] = (double) params.size();
}
BENCHMARK (BM_LabBranchGenesAllParameters)->Unit (benchmark::kMicrosecond);

static void BM_LabTreeGrowThree (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI init;
    TavrinAudioProcessor processor;
    LabTree tree (processor);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Restarts, untimed, once fewer than three free places remain below maxNodes.
        if ((int) tree.nodes.size() > LabTree::maxNodes - 3)
            tree.startTree();
        // Read after a possible restart, so the index belongs to the current tree; growth
        // continues from the last node.
        const int node = (int) tree.nodes.size() - 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize (tree.grow (node, 3));
    }
    // The reported time covers three branches, so compare a third of it with the budget.
    state.SetItemsProcessed (state.iterations() * 3);
}
BENCHMARK (BM_LabTreeGrowThree)->Unit (benchmark::kMicrosecond);

} // namespace labTreeBench
