// A full repaint of the OSC page at 1600 x 786 with all its children (three oscillator
// panels, SUB, NOISE, the filter panel and the bottom sections), in theme 0 and theme 3,
// with the noise face (a loaded sample) and with the Geiger face. The page paints through
// the editor's look-and-feel, as it does in the editor: the stock one draws other knobs,
// labels and buttons at another cost.
// Budget: under 10 ms per paint.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/osc/OscPage.h"

#include <benchmark/benchmark.h>

namespace oscPageBench
{

namespace
{
    void BM_OscPageFullPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        processor.oscillatorContent().selectFactoryNoise (0);
        if (state.range (1) != 0)
        {
            auto* geiger = processor.apvts.getParameter ("geigerOn");
            geiger->setValueNotifyingHost (1.0f);
        }

        TavrinLookAndFeel lookAndFeel;
        OscPage page (processor);
        page.setLookAndFeel (&lookAndFeel);
        page.setBounds (0, 0, 1600, 786);
        juce::Image image (juce::Image::ARGB, 1600, 786, true);
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);   // the first paint fills the caches
        }

        for (auto _ : state)
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)) + (state.range (1) != 0 ? " geiger" : " noise"));
        page.setLookAndFeel (nullptr);
    }
}

BENCHMARK (BM_OscPageFullPaint)->ArgsProduct ({ { 0, 3 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

} // namespace oscPageBench
