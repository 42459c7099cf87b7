// The oscillator panel at 368 x 708, in theme 0 and theme 3: a Type change (the parameter set
// as the host would, the panel's visibility pass, layout and repaint request), a full paint of
// the panel with its children, and the OSC page with its three panels built and painted for
// the first time.
// Budgets: under 1 ms per Type change, under 150 ms to open the editor to its first paint
// (the editor itself is measured by TavrinAudioProcessorEditorBench).

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/osc/OscPage.h"
#include "ui/pages/osc/OscPanel.h"

#include <benchmark/benchmark.h>

namespace oscPanelBench
{

namespace
{
    void BM_OscPanelTypeChange (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        OscPanel panel (processor, 0);
        panel.setBounds (0, 0, 368, 708);
        juce::Image image (juce::Image::ARGB, 368, 708, true);
        auto* type = processor.apvts.getParameter ("osc1Type");
        int next = 0;

        for (auto _ : state)
        {
            next = (next + 1) % 5;
            type->setValueNotifyingHost (type->convertTo0to1 ((float) next));
            benchmark::DoNotOptimize (panel.knobFor ("Oct")->getBounds());
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    void BM_OscPanelPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        auto* type = processor.apvts.getParameter ("osc1Type");
        type->setValueNotifyingHost (type->convertTo0to1 ((float) state.range (1)));
        OscPanel panel (processor, 0);
        panel.setBounds (0, 0, 368, 708);
        juce::Image image (juce::Image::ARGB, 368, 708, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (100, 100));
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)) + " type " + std::to_string (state.range (1)));
    }

    void BM_OscPageOpenAndFirstPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, 1600, 786, true);

        for (auto _ : state)
        {
            OscPage page (processor);
            page.setBounds (0, 0, 1600, 786);
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
}

BENCHMARK (BM_OscPanelTypeChange)->Arg (0)->Arg (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OscPanelPaint)->ArgsProduct ({ { 0, 3 }, { 0, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OscPageOpenAndFirstPaint)->Arg (0)->Arg (3)->Unit (benchmark::kMillisecond);

} // namespace oscPanelBench
