// The NOISE section's Geiger face at its size on the editor's page (100 x 236) in its
// busiest state: 600 particles and a dense count with a key held (420 dust speckles). One
// iteration is one frame: the simulation step and the paint into an image.
// Budget: under 1 ms per frame.

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/osc/GeigerView.h"

#include <benchmark/benchmark.h>

namespace geigerViewBench
{

namespace
{
    void setPlain (TavrinAudioProcessor& processor, const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void BM_GeigerFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (3);
        TavrinAudioProcessor processor;
        setPlain (processor, "geigerOn", 1.0f);
        setPlain (processor, "noiseOn", 1.0f);
        setPlain (processor, "geigerCount", 12000.0f);
        processor.getEngineMonitor().keyHeld = true;

        OscPage::GeigerView view (processor);
        view.setBounds (0, 0, 100, 236);
        view.noteLevel = 1.0f;
        juce::Image image (juce::Image::ARGB, 100, 236, true);
        juce::Random random (3);

        for (auto _ : state)
        {
            state.PauseTiming();
            while ((int) view.particles.size() < OscPage::GeigerView::maxParticles)
                view.particles.push_back ({ 100.0f * random.nextFloat(), 236.0f * random.nextFloat(), 40.0f, -30.0f, 0.9f, 2.0f });
            state.ResumeTiming();

            view.advance (1.0 / 60.0);
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (50, 100));
        }
        state.counters["speckles"] = view.speckleCount();
        state.counters["particles"] = (double) view.particles.size();
    }
}

BENCHMARK (BM_GeigerFrame)->Unit (benchmark::kMicrosecond);

} // namespace geigerViewBench
