// The LFO section: construction with its first paint, a full repaint, and selecting another
// LFO tab (new attachments, nine knobs, the preset list, the editor's reload and layout).

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/LfoSection.h"

#include <benchmark/benchmark.h>

namespace lfoSectionBench
{

namespace
{
    // The section lives inside the timed loop, so an iteration covers its construction, layout,
    // first paint and destructor; the processor and the image are made once, outside the timing.
    void BM_LfoSectionOpen (benchmark::State& state)
    {
        // Declared first so that it is destroyed last, after the processor and the components that
        // need JUCE's message manager.
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        juce::Image image (juce::Image::ARGB, 720, 250, true);

        for (auto _ : state)
        {
            LfoSection section (processor, true);
            section.setSize (720, 250);
            juce::Graphics g (image);
            section.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    // DenseRange includes both ends, so palettes 0, 1, 2 and 3 each get a run.
    BENCHMARK (BM_LfoSectionOpen)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_LfoSectionRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;
        LfoSection section (processor, true);
        section.setSize (720, 250);
        juce::Image image (juce::Image::ARGB, 720, 250, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            // Paints the section and its children straight into the image, with no window needed.
            section.paintEntireComponent (g, false);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }
    BENCHMARK (BM_LfoSectionRepaint)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

    void BM_LfoSectionSelectTab (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        // The tab count must match the modulo in the loop below.
        processor.setLfoCount (4);
        // The setter takes a normalised 0 to 1 value, so 0.25 is a place in the parameter's range
        // and not a type index.
        processor.apvts.getParameter ("lfo2Type")->setValueNotifyingHost (0.25f);   // Path
        LfoSection section (processor, true);
        section.setSize (720, 250);
        int k = 0;

        for (auto _ : state)
        {
            // Stepping before selecting gives 1, 2, 3, 0 and so on, so no iteration selects the
            // same tab as the one before.
            k = (k + 1) % 4;
            section.select (k);
        }
    }
    BENCHMARK (BM_LfoSectionSelectTab)->Unit (benchmark::kMillisecond);
}

} // namespace lfoSectionBench
