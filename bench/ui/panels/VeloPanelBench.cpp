// One frame of the velocity curve panel: it repaints every frame while showing, so its whole
// paint (section panel, screen, grid, two 81-point paths, diamonds and points) is measured at
// the editor's scales 1.0 and 1.5, with a bent four-point curve and the effective curve on.
// The paint costs over 0.3 ms in the textured themes, so a frame first checks whether
// anything shown changed: that check is measured too.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/look/ThemeState.h"
#include "ui/panels/VeloPanel.h"

#include <benchmark/benchmark.h>

namespace veloPanelBench
{

namespace
{
    Mod::ShapePoint point (float x, float y, float curve)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }

    void BM_VeloPanelPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto scale = (float) state.range (0) / 100.0f;
        selectThemePalette ((int) state.range (1));

        TavrinAudioProcessor processor;
        processor.curveState().setVelocityCurve ({ point (0, 0, 0), point (0.3f, 0.6f, 0.4f), point (0.7f, 0.5f, -0.5f), point (1, 1, 0) });
        auto* veloCurve = processor.apvts.getParameter ("veloCurve");
        veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (0.5f));

        VeloPanel panel (processor);
        panel.setSize (240, 150);
        juce::Image image (juce::Image::ARGB, juce::roundToInt (240 * scale), juce::roundToInt (150 * scale), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            panel.paintEntireComponent (g, false);
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }

    void BM_VeloPanelIdleFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.curveState().setVelocityCurve ({ point (0, 0, 0), point (0.3f, 0.6f, 0.4f), point (0.7f, 0.5f, -0.5f), point (1, 1, 0) });
        VeloPanel panel (processor);
        panel.setSize (240, 150);
        panel.shownStateChanged();
        for (auto _ : state)
            benchmark::DoNotOptimize (panel.shownStateChanged());
    }
}

BENCHMARK (BM_VeloPanelIdleFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VeloPanelPaint)->Args ({ 100, 3 })->Args ({ 150, 3 })->Args ({ 100, 0 })->Args ({ 150, 0 })
                              ->Args ({ 100, 2 })->Unit (benchmark::kMicrosecond);

} // namespace veloPanelBench
