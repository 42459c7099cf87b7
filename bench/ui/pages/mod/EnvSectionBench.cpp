// The envelope section: construction with its first paint, a full repaint of the envelope
// graph, and a frame callback while a voice's playhead moves (two strips, no full repaint).

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/EnvEditor.h"
#include "ui/pages/mod/EnvSection.h"

#include <benchmark/benchmark.h>

namespace envSectionBench
{

namespace
{
    void BM_EnvSectionOpen (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, 760, 150, true);

        for (auto _ : state)
        {
            // Built anew each time, so the figure covers construction, layout, first paint and
            // destruction, but not the processor or the image.
            EnvSection section (processor);
            section.setSize (760, 150);
            juce::Graphics g (image);
            section.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_EnvSectionOpen)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_EnvEditorRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        EnvEditor editor (processor);
        editor.setSize (700, 140);
        // Written to the processor's state without an undo manager, and before the loop, so every
        // timed repaint sees the same value.
        processor.apvts.state.setProperty ("uiEnvGrid", 1, nullptr);
        juce::Image image (juce::Image::ARGB, 700, 140, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_EnvEditorRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_EnvEditorPlayheadFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        EnvEditor editor (processor);
        editor.setSize (700, 140);
        // Equal to the 0.001 by which the playhead time advances per callback below; change the
        // two together.
        editor.frameDelta = 1.0 / 1000.0;
        auto& monitor = processor.getEngineMonitor();
        // No audio is processed here, so the benchmark writes the monitor values itself in place
        // of a running voice.
        monitor.modulationActive = true;
        monitor.envStage[0] = 3;
        float t = 0.0f;
        for (auto _ : state)
        {
            // The first callback sees 0.001; the time then climbs to just over 0.2, about 200
            // callbacks, and drops back to 0, so one callback per sweep gets a long backward jump
            // instead of a small step.
            t = t > 0.2f ? 0.0f : t + 0.001f;
            monitor.envTime[0] = t;
            // Called directly because no message loop runs the timer; the callback alone is timed,
            // not the painting of the areas it marks.
            editor.timerCallback();
        }
        // The editor's running total, not a count per iteration; it is not reset before the loop,
        // so it can include repaints from the setup.
        state.counters["fullRepaints"] = (double) editor.fullRepaintCount;
    }
    BENCHMARK (BM_EnvEditorPlayheadFrame)->Unit (benchmark::kMicrosecond);
}

} // namespace envSectionBench
