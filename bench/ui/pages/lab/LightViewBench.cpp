// The Lab's Light view: one frame (frame update with DRIFT moving the light, then a full paint
// of star field, rays, sparks, meters and the prism cut 2 x 2) at 700 x 360, and one prism
// alone as the cloner draws it, shattered into 6 x 6 shards.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/lab/LightView.h"
#include "ui/pages/lab/Prism.h"

#include <benchmark/benchmark.h>

namespace lightViewBench
{

namespace
{
    void BM_LightViewFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        TavrinLab::LightView view (processor);
        view.setSize (700, 360);
        view.driftButton.setToggleState (true, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 700, 360, true);

        float time = 0.0f;
        for (auto _ : state)
        {
            time += 1.0f / 60.0f;
            view.frameUpdate (time, 1.0f / 60.0f, 0.5f);
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
        }
    }
    BENCHMARK (BM_LightViewFrame)->Unit (benchmark::kMillisecond);

    void BM_DrawPrism (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        juce::Image image (juce::Image::ARGB, 320, 320, true);
        PrismStyle style;
        style.completeness = 0.6f;
        style.pulse = 0.5f;
        style.subdivisions = (int) state.range (0);

        float time = 0.0f;
        for (auto _ : state)
        {
            time += 1.0f / 30.0f;
            style.time = time;
            juce::Graphics g (image);
            drawPrism (g, { 160, 160 }, 90, 0.4f + time, 0.22f, style);
        }
        state.SetLabel (std::to_string (state.range (0)) + " x " + std::to_string (state.range (0)) + " shards");
    }
    BENCHMARK (BM_DrawPrism)->Arg (1)->Arg (2)->Arg (6)->Unit (benchmark::kMicrosecond);
}

} // namespace lightViewBench
