// Choosing a factory sample on an oscillator panel, as the load menu and the arrows do: the
// installer's check, reading the WAV, handing it to the audio thread, the entry's settings
// and the panel's refresh. Once with the factory files present and once on an empty presets
// root, where the installer renders the whole library first while the message thread waits;
// the same for the first multisample choice.
// Budget: under 100 ms per choice with the files present.

#include "factory/BenchContentRoot.h"
#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/osc/OscPanel.h"

#include <benchmark/benchmark.h>

namespace oscPanelContentBench
{

namespace
{
    /** Steps through the Sample entries, the files installed before the first choice. */
    void BM_OscPanelChooseFactorySampleInstalled (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        BenchContentRoot root;
        FactorySamples::ensureInstalled();
        TavrinAudioProcessor processor;
        OscPanel panel (processor, 0);
        panel.setBounds (0, 0, 368, 708);
        auto* type = processor.apvts.getParameter ("osc1Type");
        type->setValueNotifyingHost (type->convertTo0to1 (1.0f));
        const auto count = (int) FactorySamples::entriesOfType (1).size();
        int next = 0;

        for (auto _ : state)
        {
            panel.loadFactoryEntry (1, next);
            next = (next + 1) % count;
            benchmark::DoNotOptimize (panel.sourceLabel.getText());
        }
    }

    /** The first choice on an empty presets root. */
    void BM_OscPanelChooseFactorySampleEmptyRoot (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        BenchContentRoot root;
        TavrinAudioProcessor processor;
        OscPanel panel (processor, 0);
        panel.setBounds (0, 0, 368, 708);
        auto* type = processor.apvts.getParameter ("osc1Type");
        type->setValueNotifyingHost (type->convertTo0to1 (1.0f));

        for (auto _ : state)
        {
            state.PauseTiming();
            FactorySamples::folder().deleteRecursively();
            state.ResumeTiming();
            panel.loadFactoryEntry (1, 0);
            benchmark::DoNotOptimize (panel.sourceLabel.getText());
        }
    }

    /** The first multisample choice on an empty presets root: the eight instruments are
        written before the chosen one loads. Wall time, since the notes render on worker
        threads while the message thread waits. */
    void BM_OscPanelChooseFactoryMultisampleEmptyRoot (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        BenchContentRoot root;
        TavrinAudioProcessor processor;
        OscPanel panel (processor, 0);
        panel.setBounds (0, 0, 368, 708);
        auto* type = processor.apvts.getParameter ("osc1Type");
        type->setValueNotifyingHost (type->convertTo0to1 (2.0f));

        for (auto _ : state)
        {
            state.PauseTiming();
            FactoryMultisamples::folder().deleteRecursively();
            state.ResumeTiming();
            panel.loadFactoryEntry (2, 0);
            benchmark::DoNotOptimize (panel.sourceLabel.getText());
        }
    }
}

BENCHMARK (BM_OscPanelChooseFactorySampleInstalled)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OscPanelChooseFactorySampleEmptyRoot)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_OscPanelChooseFactoryMultisampleEmptyRoot)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

} // namespace oscPanelContentBench
