// The step grid repaints on every frame while the SEQ page shows: its paint at the editor's
// size in a flat theme and in "Studio Hardware 2.0", and the whole page's first paint.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/seq/SeqPage.h"

#include <benchmark/benchmark.h>

namespace
{
    void BM_StepGridPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto saved = currentTheme;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        SeqPage page (processor);
        page.setBounds (0, 0, 1580, 778);
        page.randomizeSteps();
        processor.stepSequencer.currentStep.store (5);
        auto& grid = page.grid;
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            grid.paintEntireComponent (g, false);
        }
        selectThemePalette (saved);
    }

    void BM_SeqPagePaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto saved = currentTheme;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        SeqPage page (processor);
        page.setBounds (0, 0, 1580, 778);
        juce::Image image (juce::Image::ARGB, 1580, 778, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        selectThemePalette (saved);
    }
}

BENCHMARK (BM_StepGridPaint)->Arg (0)->Arg (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SeqPagePaint)->Arg (0)->Arg (3)->Unit (benchmark::kMicrosecond);
