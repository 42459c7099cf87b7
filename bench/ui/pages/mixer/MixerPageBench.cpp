// The MIXER page: construction with its first paint, a full repaint of the whole page into an
// image per theme (the budget is 4 ms at 1600 x 492), the same with the strips' buffered
// images dropped, and one frame of its thirteen meters (each reads its peak and, as the level
// moved, paints itself; the budget is 0.3 ms).

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mixer/MixerPage.h"

#include <benchmark/benchmark.h>

namespace mixerPageBench
{

namespace
{
    constexpr int pageWidth = 1600, pageHeight = 492;

    void BM_MixerPageOpen (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (3);
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);

        for (auto _ : state)
        {
            MixerPage page (processor);
            page.setSize (pageWidth, pageHeight);
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
    }
    BENCHMARK (BM_MixerPageOpen)->Unit (benchmark::kMillisecond);

    void BM_MixerPagePaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        processor.fxRackState().setFxRack (1, Fx::Rack { FxUnit { { 8, 0 }, {} }, FxUnit { { 7, 0 }, {} } });
        MixerPage page (processor);
        page.setSize (pageWidth, pageHeight);
        juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_MixerPagePaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    // The same with every strip's buffered image dropped first, as after a theme change.
    void BM_MixerPagePaintCold (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        MixerPage page (processor);
        page.setSize (pageWidth, pageHeight);
        juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);

        for (auto _ : state)
        {
            for (auto* s : page.strips)
                s->repaint();
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_MixerPagePaintCold)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_MixerMetersFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (3);
        TavrinAudioProcessor processor;
        MixerPage page (processor);
        page.setSize (pageWidth, pageHeight);

        std::vector<LevelMeter*> meters;
        for (auto* s : page.strips)
            for (auto* m : { s->meter.get(), s->meter2.get() })
                if (m != nullptr)
                    meters.push_back (m);
        juce::Image image (juce::Image::ARGB, 6, pageHeight, true);
        auto& monitor = processor.getEngineMonitor();
        float level = 0.1f;

        for (auto _ : state)
        {
            // A new peak everywhere, as while a chord plays through every path.
            level = level > 0.9f ? 0.1f : level + 0.05f;
            for (auto& v : monitor.sourceMeters) v.store (level);
            for (auto& v : monitor.stageMeters) v.store (level);
            for (auto& v : monitor.outputMeters) v.store (level);

            for (auto* m : meters)
            {
                m->timerCallback();
                juce::Graphics g (image);
                m->paintEntireComponent (g, false);
            }
        }
        state.counters["meters"] = (double) meters.size();
    }
    BENCHMARK (BM_MixerMetersFrame)->Unit (benchmark::kMicrosecond);
}

} // namespace mixerPageBench
