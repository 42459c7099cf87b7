// The step grid repaints on every frame while the SEQ page shows: a full paint of it at the
// editor's size in every theme, the frame where only the played step moves (what the frame
// timer repaints, with the page beneath), the first paint of a new grid, and the whole page.

#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/step/StepSequencer.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/seq/SeqPage.h"

#include <benchmark/benchmark.h>

namespace seqPageBench
{

namespace
{
    /** A SEQ page at the editor's size with random steps and step 5 played, in a theme. */
    struct PageRig
    {
        explicit PageRig (int theme) : saved (currentTheme)
        {
            selectThemePalette (theme);
            page.setBounds (0, 0, 1580, 778);
            page.randomizeSteps();
            processor.getStepSequencer().currentStep.store (5);
        }
        ~PageRig() { selectThemePalette (saved); }

        const juce::ScopedJuceInitialiser_GUI gui;
        const int saved;
        TavrinAudioProcessor processor;
        SeqPage page { processor };
    };

    void BM_StepGridPaint (benchmark::State& state)
    {
        PageRig rig ((int) state.range (0));
        auto& grid = rig.page.grid;
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            grid.paintEntireComponent (g, false);
        }
    }

    void BM_StepGridPlayedStepFrame (benchmark::State& state)
    {
        PageRig rig ((int) state.range (0));
        auto& grid = rig.page.grid;
        juce::Image image (juce::Image::ARGB, 1580, 778, true);
        {
            juce::Graphics g (image);
            rig.page.paintEntireComponent (g, false);
        }
        grid.takeChangedArea();
        auto played = 5;
        for (auto _ : state)
        {
            played = (played + 1) % 16;
            rig.processor.getStepSequencer().currentStep.store (played);
            auto area = grid.takeChangedArea();
            area.offsetAll (grid.getPosition());
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            rig.page.paintEntireComponent (g, false);
        }
    }

    void BM_StepGridFirstPaint (benchmark::State& state)
    {
        PageRig rig ((int) state.range (0));
        const auto bounds = rig.page.grid.getBounds();
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        for (auto _ : state)
        {
            StepGrid grid (rig.processor);
            grid.setBounds (bounds);
            juce::Graphics g (image);
            grid.paintEntireComponent (g, false);
        }
    }

    void BM_SeqPagePaint (benchmark::State& state)
    {
        PageRig rig ((int) state.range (0));
        juce::Image image (juce::Image::ARGB, 1580, 778, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            rig.page.paintEntireComponent (g, false);
        }
    }
}

BENCHMARK (BM_StepGridPaint)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StepGridPlayedStepFrame)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StepGridFirstPaint)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SeqPagePaint)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

} // namespace seqPageBench
