// The drawing view: one pencil drag step with UPDATE FFT on (the samples written, the
// harmonics re-analysed, a repaint requested) and one paint at the window's layout.

#include "WavetableViewsBenchSupport.h"

#include <benchmark/benchmark.h>

namespace waveDrawViewBench
{

namespace
{
    void BM_WaveDrawViewDragStep (benchmark::State& state)
    {
        WavetableBenchRig rig;
        auto& view = rig.panel.waveDrawView;
        rig.panel.updateFft.setToggleState (true, juce::dontSendNotification);
        const auto w = (float) view.getWidth(), h = (float) view.getHeight();
        view.drawAt ({ 10.0f, h * 0.5f }, true);
        float x = 10.0f;
        for (auto _ : state)
        {
            x = x + 7.0f > w - 10.0f ? 10.0f : x + 7.0f;
            view.drawAt ({ x, h * 0.3f }, false);
        }
        rig.panel.stopTimer();
        rig.panel.edited = false;
    }
    BENCHMARK (BM_WaveDrawViewDragStep)->Unit (benchmark::kMicrosecond);

    void BM_WaveDrawViewPaint (benchmark::State& state)
    {
        WavetableBenchRig rig;
        auto& view = rig.panel.waveDrawView;
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        for (auto _ : state)
            WavetableBenchRig::paintInto (view, image);
        state.SetLabel ((juce::String (view.getWidth()) + " x " + juce::String (view.getHeight())).toRawUTF8());
    }
    BENCHMARK (BM_WaveDrawViewPaint)->Unit (benchmark::kMicrosecond);
}

} // namespace waveDrawViewBench
