// One frame of the spectral filter editor at its start size (820 x 380) while a voice plays:
// the editor repaints every frame, so a frame is its tick (CUT watch, two 64-band spectra)
// plus a full paint (screen, grid, labels, two spectrum lines, the curve sampled once per
// pixel with its gradient fill, handles and points). Measured with the "Formant A" curve
// and with the dashed CUT preview on (the curve sampled twice), in two themes.

#include "engine/tables/SampleData.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/filter/SpecFilterEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace specFilterEditorBench
{

namespace
{
    /** Osc A plays a 220 Hz saw as a Spectral oscillator; a few blocks fill the read-outs. */
    void playSpectralVoice (TavrinAudioProcessor& p)
    {
        SampleData::Ptr saw (new SampleData());
        saw->sampleRate = 44100.0;
        saw->left.resize (44100);
        for (size_t i = 0; i < saw->left.size(); ++i)
            saw->left[i] = (float) (std::fmod (220.0 * (double) i / 44100.0, 1.0) - 0.5);
        saw->prepare (true);

        OscSources sources;
        sources.sample = saw;
        p.oscillatorContent().setOscSources (0, sources);
        p.apvts.getRawParameterValue ("osc1Type")->store (4.0f);
        p.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int b = 0; b < 24; ++b)
        {
            p.processBlock (block, midi);
            midi.clear();
        }
    }

    void BM_SpecFilterEditorFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        const auto cutPreview = state.range (1) != 0;

        TavrinAudioProcessor processor;
        playSpectralVoice (processor);

        SpecFilterEditor editor (processor, 0, juce::Colour (0xff36e3d0));
        editor.setSize (820, 380);
        editor.applyPreset (6);
        editor.frameDelta = 1.0 / 60.0;
        editor.timerCallback();

        auto* cut = processor.apvts.getParameter ("osc1SpCut");
        juce::Image image (juce::Image::ARGB, 820, 380, true);
        int frame = 0;

        for (auto _ : state)
        {
            if (cutPreview)
                cut->setValueNotifyingHost (0.6f + 0.1f * (float) (frame++ & 1));
            editor.timerCallback();
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }

        if (! cutPreview || editor.showsCutPreview())
            state.SetLabel ("theme " + std::to_string (state.range (0)) + (cutPreview ? ", CUT preview" : ""));
        else
            state.SkipWithError ("the CUT preview did not show");
    }
}

BENCHMARK (BM_SpecFilterEditorFrame)->Args ({ 3, 0 })->Args ({ 3, 1 })->Args ({ 0, 0 })->Args ({ 0, 1 })
                                    ->Unit (benchmark::kMicrosecond);

} // namespace specFilterEditorBench
