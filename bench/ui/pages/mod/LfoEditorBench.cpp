// The LFO shape editor: a full repaint at 900 x 460 with the heaviest smoothing preview (40
// filter passes over 512 values) and five points following buses, per theme; and a frame
// callback while a voice's playhead moves.

#include "engine/EngineMonitor.h"
#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/LfoEditor.h"

#include <benchmark/benchmark.h>

namespace lfoEditorBench
{

namespace
{
    /** Six points, five of them linked to buses fed by macros and the mod wheel. */
    void linkedShape (TavrinAudioProcessor& processor)
    {
        std::vector<Mod::ShapePoint> shape;
        const float xs[] { 0.0f, 0.15f, 0.35f, 0.55f, 0.8f, 1.0f };
        const float ys[] { 0.2f, 0.9f, 0.3f, 0.7f, 0.1f, 0.2f };
        for (int i = 0; i < 6; ++i)
        {
            Mod::ShapePoint p;
            p.x = xs[i];
            p.y = ys[i];
            p.curve = i % 2 == 0 ? 0.4f : -0.3f;
            p.ySource = i < 5 ? 1 + i : 0;
            p.xSource = i > 0 && i < 5 ? 1 + (i % 5) : 0;
            shape.push_back (p);
        }
        processor.lfoShapes().setShape (0, shape);
        const int sources[] { 36, 37, 34, 38, 39 };
        for (int k = 1; k <= 5; ++k)
            (void) processor.modMatrix().addSlot (sources[k - 1], processor.modMatrix().findDestination ("lfo1Bus" + juce::String (k)), 0.2f);
        if (auto* smooth = processor.apvts.getParameter ("lfo1Smooth"))
            smooth->setValueNotifyingHost (1.0f);
        // Free-running at 40 Hz: the preview then takes its full 40 filter passes.
        if (auto* sync = processor.apvts.getParameter ("lfo1Sync"))
            sync->setValueNotifyingHost (0.0f);
        if (auto* rate = processor.apvts.getParameter ("lfo1Rate"))
            rate->setValueNotifyingHost (1.0f);
    }

    void BM_LfoEditorRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        linkedShape (processor);
        LfoEditor editor (processor);
        editor.setSize (900, 460);
        editor.reload();
        editor.selection = { 1, 2 };
        juce::Image image (juce::Image::ARGB, 900, 460, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_LfoEditorRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_LfoEditorPlayheadFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        LfoEditor editor (processor);
        editor.setSize (900, 460);
        editor.reload();
        editor.frameDelta = 1.0 / 1000.0;
        auto& monitor = processor.getEngineMonitor();
        monitor.modulationActive = true;
        float phase = 0.0f;
        for (auto _ : state)
        {
            phase = phase > 0.99f ? 0.0f : phase + 0.001f;
            monitor.lfoPhase[0] = phase;
            editor.timerCallback();
        }
        state.counters["fullRepaints"] = (double) editor.fullRepaintCount;
    }
    BENCHMARK (BM_LfoEditorPlayheadFrame)->Unit (benchmark::kMicrosecond);
}

} // namespace lfoEditorBench
