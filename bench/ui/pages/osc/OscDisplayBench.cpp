// The oscillator display's paints at 400 x 220 with the software renderer: a wavetable in 2D
// with two warps, the same table as 32 slices in 3D, and a ten-minute sample zoomed out;
// the 2D view again with its position moving before every paint (a modulated position);
// and one frame update of three displays, which the frame clock runs up to 120 times a
// second. The paints are measured in theme 0 (plain strokes) and theme 3 (glow strokes).

#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/FrameClock.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/osc/OscDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace oscDisplayBench
{

namespace
{
    void setPlain (TavrinAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    enum class View { wavetable2D, wavetable3D, longSample, wavetable3DCold, wavetable2DCold };

    void BM_OscDisplayPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto view = (View) state.range (0);
        selectThemePalette ((int) state.range (1));

        TavrinAudioProcessor processor;
        setPlain (processor, "osc1Table", 7.0f);
        setPlain (processor, "osc1Pos", 0.4f);
        setPlain (processor, "osc1Warp1Mode", 3.0f);
        setPlain (processor, "osc1Warp1Amt", 0.6f);
        setPlain (processor, "osc1Warp2Mode", 20.0f);
        setPlain (processor, "osc1Warp2Amt", 0.5f);

        if (view == View::longSample)
        {
            SampleData::Ptr sample (new SampleData());
            sample->left.resize ((size_t) (600 * 44100));
            for (size_t i = 0; i < sample->left.size(); ++i)
                sample->left[i] = 0.8f * (float) std::sin ((double) i * 0.0627) * (float) ((i / 44100) % 7) / 7.0f;
            sample->name = "ten minutes";
            OscSources sources;
            sources.sample = sample;
            processor.oscillatorContent().setOscSources (0, sources);
            setPlain (processor, "osc1Type", 1.0f);
            setPlain (processor, "osc1SmpLoopMode", 1.0f);
        }

        OscDisplay display (processor, 0, juce::Colour (0xff36e3d0));
        display.setBounds (0, 0, 400, 220);
        display.setView3D (view == View::wavetable3D || view == View::wavetable3DCold);
        juce::Image image (juce::Image::ARGB, 400, 220, true);

        // The cold cases move a warp amount or the position before every paint, so the back
        // slices or the 2D curve are drawn anew each time (modulation); otherwise they come
        // from their layers.
        auto* amount = processor.apvts.getParameter ("osc1Warp2Amt");
        auto* position = processor.apvts.getParameter ("osc1Pos");
        int frame = 0;
        for (auto _ : state)
        {
            if (view == View::wavetable3DCold)
                amount->setValueNotifyingHost ((++frame % 2) == 0 ? 0.5f : 0.52f);
            if (view == View::wavetable2DCold)
                position->setValueNotifyingHost ((++frame % 2) == 0 ? 0.4f : 0.42f);
            juce::Graphics g (image);
            display.paintEntireComponent (g, false);
        }
        static const char* names[] = { "2D two warps", "3D 32 slices", "10-minute sample", "3D 32 slices, warp moving", "2D two warps, position moving" };
        state.SetLabel (std::string (names[state.range (0)]) + " theme " + std::to_string (state.range (1)));
    }

    void BM_OscDisplayFrameOfThree (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        setPlain (processor, "osc2Type", 1.0f);
        setPlain (processor, "osc3Type", 3.0f);

        std::vector<std::unique_ptr<OscDisplay>> displays;
        for (int i = 0; i < 3; ++i)
        {
            displays.push_back (std::make_unique<OscDisplay> (processor, i, juce::Colour (0xff36e3d0)));
            displays.back()->setBounds (0, 0, 400, 220);
        }

        double now = 1000.0;
        for (auto& d : displays)
            d->updateFrame (now);

        for (auto _ : state)
        {
            now += 1.0 / 60.0;
            for (auto& d : displays)
            {
                d->frameDelta = 1.0 / 60.0;
                benchmark::DoNotOptimize (d->updateFrame (now));
            }
        }
    }
}

BENCHMARK (BM_OscDisplayPaint)->Args ({ 0, 0 })->Args ({ 0, 3 })->Args ({ 1, 0 })->Args ({ 1, 3 })
                                ->Args ({ 2, 0 })->Args ({ 2, 3 })
                                ->Args ({ 3, 0 })->Args ({ 3, 3 })
                                ->Args ({ 4, 0 })->Args ({ 4, 3 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OscDisplayFrameOfThree)->Unit (benchmark::kMicrosecond);

} // namespace oscDisplayBench
