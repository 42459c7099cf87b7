// The wavetable editor panel: opening it (construction on a 64-frame table and the first
// paint of the 1180 × 676 content) and the apply that hands the document to the oscillator
// at 1, 64 and 256 frames. The apply must stay well below the 80 ms live-update throttle.

#include "content/wtedit/WTEditFactory.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include <benchmark/benchmark.h>

namespace wavetableEditorPanelBench
{

namespace
{
    void BM_WavetableEditorOpen (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (3);
        TavrinAudioProcessor processor;
        processor.oscillatorContent().installUserTable (0, WTEdit::factoryFrames (20), "Analog Saw", false);
        juce::Image image (juce::Image::ARGB, 1180, 676, true);

        for (auto _ : state)
        {
            WavetableEditorPanel panel (processor, 0, juce::Colour (0xFF36E3D0));
            panel.setSize (1180, 676);
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (600, 300));
        }
        state.SetLabel ("64 frames, construction and first paint");
    }
    BENCHMARK (BM_WavetableEditorOpen)->Unit (benchmark::kMillisecond);

    void BM_WavetableEditorApply (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto count = (int) state.range (0);
        TavrinAudioProcessor processor;
        WavetableEditorPanel panel (processor, 0, juce::Colour (0xFF36E3D0));

        auto frames = WTEdit::factoryFrames (20);
        while ((int) frames.size() < count)
            frames.push_back (frames[frames.size() % 64]);
        frames.resize ((size_t) count);
        panel.setTable (frames, "Analog Saw");

        for (auto _ : state)
        {
            panel.edited = true;
            panel.applyToOscillator();

            // The processor's timer releases the replaced tables and stores the document.
            state.PauseTiming();
            processor.timerCallback();
            state.ResumeTiming();
        }
        panel.stopTimer();
        state.SetLabel ((juce::String (count) + " frames").toRawUTF8());
    }
    BENCHMARK (BM_WavetableEditorApply)->Arg (1)->Arg (64)->Arg (256)->Unit (benchmark::kMillisecond);
}

} // namespace wavetableEditorPanelBench
