// The OSC MAP window: a full paint at its usual size in KEY and VEL view, and a frame that
// polls the keyboard state and finds nothing changed.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/oscmap/OscMapWindow.h"

#include <benchmark/benchmark.h>

namespace oscMapWindowBench
{

namespace
{
    void BM_OscMapWindowPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        OscMapWindow window (processor);
        window.setBounds (0, 0, 1180, 380);
        window.velocityMode = state.range (0) != 0;
        processor.getKeyboardState().noteOn (1, 60, 0.8f);
        window.timerCallback();
        juce::Image image (juce::Image::ARGB, 1180, 380, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            window.paintEntireComponent (g, true);
        }
    }

    void BM_OscMapWindowIdleFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        OscMapWindow window (processor);
        window.setBounds (0, 0, 1180, 380);
        for (auto _ : state)
            window.timerCallback();
    }
}

BENCHMARK (BM_OscMapWindowPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OscMapWindowIdleFrame);

} // namespace oscMapWindowBench
