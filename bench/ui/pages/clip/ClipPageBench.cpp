// The clip page's per-frame work and its write-back: the unforced refresh that every frame
// runs (two integers compared), a forced re-read of a 2000-note clip with every control, and
// a settings edit with EDIT ALL (12 clips of 64 or 2000 notes), which stores and publishes
// every clip and writes the state once.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"

#include <benchmark/benchmark.h>

namespace clipPageBench
{

namespace
{
    ClipAdv::Clip bigClip (int notes)
    {
        ClipAdv::Clip clip;
        clip.end = notes * 0.25;
        for (int i = 0; i < notes; ++i)
            clip.addNote (i * 0.25, 0.25, 36 + i % 48, 100.0f);
        return clip;
    }

    void BM_ClipPageUnforcedRefresh (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ClipPage page (processor, false);
        for (auto _ : state)
            page.refresh (false);
    }

    void BM_ClipPageForcedRefresh2000Notes (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.clipBank().setClip (0, bigClip (2000), true);
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1600, 700);
        for (auto _ : state)
            page.refresh (true);
    }

    void BM_ClipPageEditAll (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        for (int i = 0; i < 12; ++i)
            processor.clipBank().setClip (i, bigClip ((int) state.range (0)), false);
        processor.clipBank().setEditAll (true);
        ClipPage page (processor, false);
        page.isAltDown = [] { return false; };
        int trans = 0;
        for (auto _ : state)
        {
            trans = (trans + 1) % 12;
            page.applyClipEdit ([trans] (ClipAdv::Clip& c) { c.trans = trans; });
        }
    }
}

BENCHMARK (BM_ClipPageUnforcedRefresh);
BENCHMARK (BM_ClipPageForcedRefresh2000Notes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ClipPageEditAll)->Arg (64)->Arg (2000)->Unit (benchmark::kMillisecond);

} // namespace clipPageBench
