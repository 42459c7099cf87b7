// The GLOBAL page: construction with its first paint, a full repaint, one refresh (what
// every change message of the processor or the preferences costs), and one drag step of the
// voice-slot grid (read the settings, write them back, repaint the grid).

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/global/GlobalPage.h"
#include "ui/pages/global/VoiceSlotGrid.h"

#include <benchmark/benchmark.h>

namespace globalPageBench
{

namespace
{
    constexpr int pageWidth = 1580, pageHeight = 706;

    // The page is built, laid out, painted and destroyed inside the timed loop, while one
    // processor and one image serve every iteration, so their construction is not counted. The
    // argument, 0 to 3, picks the theme before the page exists.
    void BM_GlobalPageOpen (benchmark::State& state)
    {
        // Declared first so that it is destroyed last: JUCE's GUI must outlive the processor and
        // the components made after it.
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);

        for (auto _ : state)
        {
            GlobalPage page (processor);
            page.setSize (pageWidth, pageHeight);
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_GlobalPageOpen)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_GlobalPageRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        GlobalPage page (processor);
        page.setSize (pageWidth, pageHeight);
        // Done once before timing, so the repaints draw the grid after this menu result and its
        // cost stays out of the figure.
        page.slotGrid.applyMenuResult (VoiceSlotGrid::rampUp, 1);
        juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_GlobalPageRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    // Only refresh() is timed; nothing is painted here, so the cost of any repaint it asks for is
    // not in the figure.
    void BM_GlobalPageRefresh (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        GlobalPage page (processor);
        page.setSize (pageWidth, pageHeight);

        for (auto _ : state)
            page.refresh();
    }
    BENCHMARK (BM_GlobalPageRefresh)->Unit (benchmark::kMicrosecond);

    void BM_VoiceSlotGridDragStep (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (3);
        TavrinAudioProcessor processor;
        VoiceSlotGrid grid (processor);
        grid.setSize (300, 364);
        juce::Image image (juce::Image::ARGB, 300, 364, true);
        float x = 1.0f;

        for (auto _ : state)
        {
            // The step comes before the edit, so the first edit is at x = 8, then 15, 22 and so on
            // up to 302; that exceeds 298, so the next is at 1 and the sweep starts again.
            x = x > 298.0f ? 1.0f : x + 7.0f;
            grid.editAt ({ x, 100.0f }, true);
            juce::Graphics g (image);
            // Painted directly, since no message loop runs between iterations to deliver a
            // repaint.
            grid.paintEntireComponent (g, false);
        }
    }
    BENCHMARK (BM_VoiceSlotGridDragStep)->Unit (benchmark::kMicrosecond);
}

} // namespace globalPageBench
