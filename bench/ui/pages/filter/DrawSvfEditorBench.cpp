// The band editor (EDIT NF): opening it until its first paint (one curve measurement and
// 241 lookups, plus the panel) and a repaint without edits, which measures nothing.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/filter/DrawSvfEditor.h"
#include "ui/pages/filter/FilterPanel.h"
#include "ui/pages/filter/FilterResponseCurves.h"

#include <benchmark/benchmark.h>

namespace drawSvfEditorBench
{

namespace
{
    // Times a cold opening per theme. The image is made once outside the loop, so its allocation
    // is not part of the result.
    void BM_DrawSvfEditorOpen (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, 720, 380, true);

        for (auto _ : state)
        {
            state.PauseTiming();
            // Without this, later iterations could find the curve left by the first one and no
            // longer measure it; the clearing itself stays off the clock.
            clearFilterCurveCache();
            state.ResumeTiming();
            // Built inside the timed part, so construction, sizing, the paint and the destruction
            // at the end of the iteration all count.
            DrawSvfEditor editor (processor, 0, FilterPanel::filterColour[0]);
            editor.setSize (720, 380);
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_DrawSvfEditorOpen)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_DrawSvfEditorRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        DrawSvfEditor editor (processor, 0, FilterPanel::filterColour[0]);
        editor.setSize (720, 380);
        juce::Image image (juce::Image::ARGB, 720, 380, true);
        // Taken after the editor is built but before any paint, so a measurement made by the first
        // timed paint would show up in the counter.
        const auto measured = filterCurveMeasurementCount();

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        // A total for the whole run, not a figure per iteration; 0 means that no repaint measured
        // a curve.
        state.counters["measurements"] = (double) (filterCurveMeasurementCount() - measured);
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_DrawSvfEditorRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
}

} // namespace drawSvfEditorBench
