// The editor window: building it on a real processor plus its first paint (what the host
// waits for when it opens the window), and a full repaint of the whole window at the scales
// 1.0 and 1.5 in the themes 1 ("Studio Hardware") and 3 ("Studio Hardware 2.0"), the two
// textured finishes. Budgets: under 300 ms to open, under 16 ms per full repaint.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/TavrinAudioProcessorEditor.h"
#include "ui/look/ThemeState.h"

#include <benchmark/benchmark.h>

namespace
{
    void BM_EditorOpenAndFirstPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;

        for (auto _ : state)
        {
            TavrinAudioProcessorEditor editor (processor);
            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }

    void BM_EditorFullRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (1));
        TavrinAudioProcessor processor;
        TavrinAudioProcessorEditor editor (processor);
        editor.setInterfaceScale ((float) state.range (0) / 100.0f);
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }

    /** The root's own painting alone: background, header band, logo and caption. */
    void BM_EditorHeaderPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (1));
        TavrinAudioProcessor processor;
        TavrinAudioProcessorEditor editor (processor);
        const auto scale = (float) state.range (0) / 100.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1600 * scale), juce::roundToInt (864 * scale), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            TavrinAudioProcessorEditor::paintHeader (editor, g);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }
}

BENCHMARK (BM_EditorHeaderPaint)->ArgsProduct ({ { 100, 150 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenAndFirstPaint)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullRepaint)->ArgsProduct ({ { 100, 150 }, { 1, 3 } })->Unit (benchmark::kMillisecond);
