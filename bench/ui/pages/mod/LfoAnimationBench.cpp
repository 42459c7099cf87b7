// One display frame of a chaos LFO's editor while a voice plays: the frame callback (ring
// samples into the trail, preview check, repaint decision) and the full repaint it asks for,
// for the section's editor and for the window's larger one, at 120 frames a second. Audio
// for the frame (400 samples at 48 kHz) is rendered outside the timing.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/LfoEditor.h"

#include <benchmark/benchmark.h>

namespace lfoAnimationBench
{

namespace
{
    void setParameter (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    void BM_LfoChaosFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (1));
        const auto window = state.range (0) == 1;
        const auto width = window ? 884 : 420, height = window ? 380 : 150;

        TavrinAudioProcessor processor;
        processor.prepareToPlay (48000.0, 400);
        setParameter (processor, "lfo1Type", 2.0f);
        setParameter (processor, "lfo1Sync", 0.0f);
        setParameter (processor, "lfo1Rate", 1.0f);
        if (! processor.modMatrix().addSlot (0, processor.modMatrix().findDestination ("osc1Fine"), 0.5f))
            state.SkipWithError ("no modulation slot");

        LfoEditor editor (processor);
        editor.setSize (width, height);
        editor.frameDelta = 1.0 / 120.0;
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::AudioBuffer<float> block (2, 400);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        // Five seconds of frames first, so the trail is as long as it gets at 1 Hz.
        for (int k = 0; k < 600; ++k)
        {
            processor.processBlock (block, midi);
            midi.clear();
            editor.timerCallback();
        }

        for (auto _ : state)
        {
            state.PauseTiming();
            processor.processBlock (block, midi);
            state.ResumeTiming();
            editor.timerCallback();
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        state.SetLabel (std::string (window ? "window" : "section") + ", theme " + std::to_string (state.range (1))
                        + ", trail " + std::to_string (editor.chaosTrail.size()));
    }
    BENCHMARK (BM_LfoChaosFrame)->ArgsProduct ({ { 0, 1 }, { 0, 3 } })->Unit (benchmark::kMillisecond);
}

} // namespace lfoAnimationBench
