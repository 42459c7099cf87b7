#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/lab/TavrinPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrinPanelBench
{

/** One 640 x 360 frame of the cloner panel into an image: ON, a sound loaded, the ORIGINAL
    prism whole and the CLONE prism in 6 x 6 shards, both with reflections. Budget 8 ms. */
static void BM_TavrinPanelFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor processor;
    TavrinPanel panel (processor);
    panel.setBounds (0, 0, 640, 360);
    panel.onButton.setToggleState (true, juce::sendNotificationSync);
    panel.soundBuffer = std::make_shared<juce::AudioBuffer<float>> (1, 4410);
    panel.soundName = "Bell";
    panel.appearTime = 3.0;
    panel.shownScore = 0.9f;
    panel.clock = 2.0;

    juce::Image image (juce::Image::ARGB, 640, 360, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        panel.clock += 1.0 / 30.0;
    }
}
BENCHMARK (BM_TavrinPanelFrame)->Unit (benchmark::kMillisecond);

} // namespace tavrinPanelBench
