// The frame strip: one paint at the window's layout; it draws only its visible cells, so a
// 256-frame table costs what a 64-frame one does.

#include "WavetableViewsBenchSupport.h"

#include <benchmark/benchmark.h>

namespace frameStripBench
{

namespace
{
    void BM_FrameStripPaint (benchmark::State& state)
    {
        WavetableBenchRig rig;
        auto frames = rig.panel.frames;
        while ((int) frames.size() < state.range (0))
            frames.push_back (frames[frames.size() % 64]);
        frames.resize ((size_t) state.range (0));
        rig.panel.setTable (frames, "T");
        auto& strip = rig.panel.frameStrip;
        juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        for (auto _ : state)
            WavetableBenchRig::paintInto (strip, image);
        state.SetLabel ((juce::String (state.range (0)) + " frames").toRawUTF8());
    }
    BENCHMARK (BM_FrameStripPaint)->Arg (64)->Arg (256)->Unit (benchmark::kMicrosecond);
}

} // namespace frameStripBench
