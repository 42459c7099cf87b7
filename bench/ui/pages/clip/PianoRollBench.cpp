// The piano roll's paint, which the clip page asks for every frame while it shows: a
// 1600 x 900 roll with a 2000-note clip over the 128 pitch rows (the whole clip in view, and
// zoomed in so most notes lie outside and are skipped; and all of them selected), and the page's own paint at the
// editor's page size next to the theme's background panel alone, which that paint starts with.
// Arg 3 zooms a little before every paint, so the roll's kept background is never reused:
// the cost of a frame while the view moves.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "ui/look/PanelPainters.h"
#include "ui/pages/clip/ClipPage.h"

#include <benchmark/benchmark.h>

namespace pianoRollBench
{

namespace
{
    ClipAdv::Clip bigClip (int notes)
    {
        ClipAdv::Clip clip;
        clip.end = notes * 0.125;
        for (int i = 0; i < notes; ++i)
            clip.addNote (i * 0.125, 0.5, 24 + (i * 7) % 80, (float) (1 + i % 127));
        return clip;
    }

    void BM_PianoRollPaint2000Notes (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.clipBank().setClip (0, bigClip (2000), true);
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1814, 1200);
        auto& roll = page.pianoRoll;
        roll.setBounds (0, 0, 1600, 900);
        roll.fitView();
        page.view.rowHeight = 7.0f; // all 128 rows, about 124 of them in view
        page.view.scrollRow = 0.0f;
        if (state.range (0) == 1)
            page.view.zoom = 200.0; // about 8 beats of 250 in view
        if (state.range (0) == 2)
            page.selectAllNotes();
        juce::Image image (juce::Image::ARGB, 1600, 900, true);
        const auto scrolling = state.range (0) == 3;
        auto frame = 0;
        for (auto _ : state)
        {
            if (scrolling)
                page.view.zoom *= (++frame % 2) != 0 ? 1.001 : 1.0 / 1.001;
            juce::Graphics g (image);
            roll.paintEntireComponent (g, false);
        }
    }

    void BM_ClipPageOwnPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ClipPage page (processor, state.range (0) != 0);
        page.setBounds (0, 0, 1600, 700);
        juce::Image image (juce::Image::ARGB, 1600, 700, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            // As the window paints it: what its opaque children cover is left to them.
            for (auto* child : page.getChildren())
                if (child->isVisible() && child->isOpaque())
                    g.excludeClipRegion (child->getBounds());
            page.paint (g);
        }
    }
}

BENCHMARK (BM_PianoRollPaint2000Notes)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ClipPageOwnPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

namespace
{
    void BM_ClipPageBackgroundOnly (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        juce::Image image (juce::Image::ARGB, 1600, 700, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            drawSectionPanel (g, { 0, 0, 1600, 700 }, juce::Colour (0xff4fd682), {}, 12);
        }
    }
}
BENCHMARK (BM_ClipPageBackgroundOnly)->Unit (benchmark::kMicrosecond);

} // namespace pianoRollBench
