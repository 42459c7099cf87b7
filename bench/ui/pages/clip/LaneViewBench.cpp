// The lane view's paint, which the clip page asks for every frame while it shows: a
// 1380 x 200 strip over a 2000-note clip on the Velocity lane (the whole clip in view, zoomed
// in so most notes are skipped, and all notes selected), and a Macro lane with 500 points.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/LaneView.h"

#include <benchmark/benchmark.h>

namespace laneViewBench
{

namespace
{
    ClipAdv::Clip bigClip (int notes)
    {
        ClipAdv::Clip clip;
        clip.end = notes * 0.125;
        for (int i = 0; i < notes; ++i)
            clip.addNote (i * 0.125, 0.5, 24 + (i * 7) % 80, (float) (1 + i % 127));
        clip.lanes = { 0, 12 };
        for (int i = 0; i < 500; ++i)
            clip.automation[0].push_back ({ i * 0.5, (float) ((i * 37) % 100) / 100.0f });
        return clip;
    }

    void BM_LaneViewPaint2000Notes (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.clipBank().setClip (0, bigClip (2000), true);
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1600, 900);
        page.pianoRoll.setBounds (0, 0, 1380, 600);
        auto& lanes = *page.laneView;
        lanes.setBounds (0, 0, 1380, 200);
        page.pianoRoll.fitView();
        if (state.range (0) == 1)
            page.view.zoom = 200.0;
        if (state.range (0) == 2)
            page.selectAllNotes();
        if (state.range (0) == 3)
            page.view.currentLane = 12;
        juce::Image image (juce::Image::ARGB, 1380, 200, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            lanes.paintEntireComponent (g, false);
        }
    }
}

BENCHMARK (BM_LaneViewPaint2000Notes)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMicrosecond);

} // namespace laneViewBench
