// Effect displays and faces per animation frame: each display kind painted at its module
// size (themes 0 and 3), and one frame of a 24-unit rack: the most the modules' frame tick
// asks to repaint (every display, and every value strip and meter, as when all of them
// change at once) painted through the rack view under that region's clip, as a window would.

#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/filter/FilterResponseCurves.h"
#include "ui/pages/fx/FxDisplay.h"
#include "ui/pages/fx/FxModule.h"
#include "ui/pages/fx/FxRackView.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace fxDisplayBench
{

namespace
{
    constexpr FxType kindType[] { FxType::bode, FxType::chorus, FxType::compressor, FxType::convolve,
                                  FxType::delay, FxType::distortion, FxType::distortion, FxType::eq,
                                  FxType::filter, FxType::flanger, FxType::dimension, FxType::dimension,
                                  FxType::phaser, FxType::reverb, FxType::utility, FxType::limiter,
                                  FxType::splitterLowHigh };
    constexpr int kindWidth[] { 160, 150, 150, 180, 170, 150, 96, 240, 190, 170, 110, 100, 170, 140, 120, 240, 170 };

    /** Fills every ring of the feeds with a noisy tone, so spectra and meters have signal. */
    void feedSignal (TavrinAudioProcessor& processor)
    {
        std::vector<float> left (1024), right (1024);
        for (int i = 0; i < 1024; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.4f * (float) std::sin (0.13 * i) + 0.1f * (float) std::sin (1.7 * i);
        for (int unit = 0; unit < 9; ++unit)
        {
            auto& feed = processor.fxRackState().displayFeed (unit / 3, unit % 3);
            for (int type = 0; type < FxDisplayFeed::numTypes; ++type)
                feed.feedRing (type, left.data(), right.data(), 1024);
            feed.compGainReduction = 6.0f;
            feed.limGainReduction = 2.0f;
            feed.inPeak = 0.5f;
        }
    }

    void BM_FxDisplayPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto kind = (int) state.range (0);
        selectThemePalette ((int) state.range (1));
        TavrinAudioProcessor processor;
        feedSignal (processor);
        const Fx::Slot slot { Fx::index (kindType[kind]), 0 };
        processor.fxRackState().setFxRack (0, Fx::rackFromString (Fx::registry()[(size_t) slot.type].shortId + ":0"));
        FxDisplay display (processor, 0, slot, kind, juce::Colour (Fx::registry()[(size_t) slot.type].colour));
        display.setSize (kindWidth[kind] - 4, 64);
        display.liveSpectrum = true;
        juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
        const auto before = filterCurveMeasurementCount();

        auto t = 0.0;
        for (auto _ : state)
        {
            juce::Graphics g (image);
            display.paintAt (g, t += 1.0 / 60.0);
        }
        state.counters["measurements"] = (double) (filterCurveMeasurementCount() - before);
        selectThemePalette (3);
    }

    const char* const fullRack = "Dist:0;Flt:0;Eq:0;Chor:0;Flan:0;Phas:0;Dim:0;Dly:0;Rev:0;Comp:0;Lim:0;Bode:0;Util:0;"
                                 "SpLH:0{Dist:2|Flt:2};SpLMH:0{Eq:2|Chor:2|Flan:2};SpMS:0{Phas:2|Dim:2};Conv:0;"
                                 "Dist:1;Flt:1;Eq:1;Chor:1;Flan:1;Phas:1;Dim:1";

    /** One animation frame of the rack: the largest region the modules' frame tick repaints. */
    void BM_FxRackFrame24Units (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        feedSignal (processor);
        processor.fxRackState().setFxRack (0, Fx::rackFromString (fullRack));
        FxRackView view (processor);
        view.setRack (0);
        view.setSize (1000, 4000);
        view.rebuild();
        view.setSize (1000, view.layoutModules (1000, true));

        juce::RectangleList<int> region;
        auto displays = 0;
        for (auto* module : view.modules)
        {
            const auto origin = module->getPosition();
            for (auto* live : module->liveComponents)
            {
                region.add (live->getBounds() + origin);
                ++displays;
            }
            for (const auto& cell : module->cells)
                if (const auto strip = FxModule::readoutStrip (cell); ! strip.isEmpty())
                    region.add (strip + origin);
            region.add (module->meterStrip + origin);
        }

        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        {
            juce::Graphics g (image);
            view.paintEntireComponent (g, true); // the first paint fills the layer caches
        }
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (region);
            view.paintEntireComponent (g, true);
        }
        state.counters["modules"] = (double) view.modules.size();
        state.counters["displays"] = displays;
        selectThemePalette (3);
    }
}

BENCHMARK (BM_FxDisplayPaint)->ArgsProduct ({ benchmark::CreateDenseRange (0, 16, 1), { 0, 3 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxRackFrame24Units)->Arg (0)->Arg (3)->Unit (benchmark::kMillisecond);

} // namespace fxDisplayBench
