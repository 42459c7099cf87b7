// One frame of a launch box at the editor's size (124 x 76) while its generator runs: the frame
// tick (meters and peaks) and the paint of the whole box into an image.

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpEngineTypes.h"
#include "ui/pages/keys/MiniLaunchKeys.h"

#include <benchmark/benchmark.h>

namespace miniLaunchKeysBench
{

namespace
{
    void BM_MiniLaunchKeysFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        const auto arp = state.range (0) != 0;
        processor.apvts.getParameter (arp ? "arpAdvOn" : "clipOn")->setValueNotifyingHost (1.0f);
        processor.arpStatus().playing.store (true);
        processor.arpStatus().pendingSlot.store (5);
        processor.clipBank().player().status.playingClips.store (0x0205u);
        processor.clipBank().player().status.pendingClips.store (0x0010u);
        processor.getEngineMonitor().stageMeters[3].store (0.5f);
        processor.getEngineMonitor().stageMeters[4].store (0.25f);

        MiniLaunchKeys keys (processor, arp);
        keys.setBounds (0, 0, 124, 76);
        keys.panelOpen = true;
        juce::Image image (juce::Image::ARGB, 124, 76, true);
        for (auto _ : state)
        {
            keys.timerCallback();
            juce::Graphics g (image);
            keys.paintEntireComponent (g, true);
        }
        processor.arpStatus().playing.store (false);
        processor.arpStatus().pendingSlot.store (-1);
        processor.clipBank().player().status.playingClips.store (0);
        processor.clipBank().player().status.pendingClips.store (0);
    }
}

BENCHMARK (BM_MiniLaunchKeysFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

} // namespace miniLaunchKeysBench
