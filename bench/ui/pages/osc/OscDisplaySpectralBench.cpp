// The spectral display's costs: rebuilding the spectrogram image at 400 x 200 of a 30 s
// sample with a "Smear" warp (one warped frame per column), one repaint of the 3D stack,
// and one zero-crossing snap of the sample editor.

#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/osc/OscDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace oscDisplaySpectralBench
{

namespace
{
    // Takes the value in the parameter's own units and converts it to the 0 to 1 range the host
    // call expects. The id must name an existing parameter, since getParameter returns null for
    // others.
    void setPlain (TavrinAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    SampleData::Ptr thirtySeconds (bool analyse)
    {
        SampleData::Ptr sample (new SampleData());
        sample->sampleRate = 44100.0;
        sample->left.resize ((size_t) (30 * 44100));
        // The first sine's phase grows with the square of i, so its step rises from 0.02 to about
        // 0.152 radians per sample, a sweep from roughly 140 Hz to 1070 Hz at 44.1 kHz. The second
        // stays near 2180 Hz, and the sum peaks below 0.7.
        for (size_t i = 0; i < sample->left.size(); ++i)
            sample->left[i] = 0.5f * (float) std::sin ((double) i * (0.02 + 0.00000005 * (double) i))
                              + 0.2f * (float) std::sin ((double) i * 0.31);
        sample->name = "thirty seconds";
        // The callers build the sample before their loops, so this preparation is not timed.
        sample->prepare (analyse);
        return sample;
    }

    // Source index 0 belongs with the "osc1" parameter ids and with the displays built for index
    // 0.
    void install (TavrinAudioProcessor& p, SampleData::Ptr sample)
    {
        OscSources sources;
        sources.sample = sample;
        p.oscillatorContent().setOscSources (0, sources);
    }

    void BM_SpectrogramRebuild (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        install (processor, thirtySeconds (true));
        setPlain (processor, "osc1Type", 4.0f);
        setPlain (processor, "osc1Warp1Mode", 66.0f);
        setPlain (processor, "osc1Warp1Amt", 0.5f);

        OscDisplay display (processor, 0, juce::Colour (0xff36e3d0));
        // The bounds are the 400 x 200 plot plus margins of 8 at each side and 6 above and below,
        // matching the rectangle painted in the loop.
        display.setBounds (0, 0, 416, 212);
        display.stopFrames();
        juce::Image image (juce::Image::ARGB, 416, 212, true);
        for (auto _ : state)
        {
            // Dropping the stored image makes each pass a rebuild; otherwise a later pass could
            // reuse the previous one's result.
            display.spectrogramImage = {};
            juce::Graphics g (image);
            display.paintSpectrogram (g, { 8.0f, 6.0f, 400.0f, 200.0f });
        }
    }

    void BM_Spectrum3DRepaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette (0);
        TavrinAudioProcessor processor;
        install (processor, thirtySeconds (true));
        setPlain (processor, "osc1Type", 4.0f);

        OscDisplay display (processor, 0, juce::Colour (0xff36e3d0));
        display.setBounds (0, 0, 400, 220);
        display.stopFrames();
        display.setView3D (true);
        juce::Image image (juce::Image::ARGB, 400, 220, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            // Called directly, so the rest of the display's painting stays out of the figure.
            display.paintSpectrum3D (g, { 8.0f, 6.0f, 384.0f, 208.0f });
        }
    }

    void BM_ZeroCrossingSnap (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        // A DC stretch: the search runs its whole 2 x 8192 samples.
        SampleData::Ptr sample (new SampleData());
        // A constant 0.3 never changes sign. Starting at the middle, sample 50000, 8192 steps
        // either way reach 41808 and 58192, so the ends of the data do not cut the search short.
        sample->left.assign (100000, 0.3f);
        install (processor, sample);
        setPlain (processor, "osc1Type", 1.0f);

        OscDisplay display (processor, 0, juce::Colour (0xff36e3d0));
        display.setBounds (0, 0, 400, 220);
        display.stopFrames();
        // Nothing is painted in this benchmark, so the area is set by hand: the 400 x 220 bounds
        // less the same margins.
        display.sampleArea = { 8.0f, 6.0f, 384.0f, 208.0f };
        display.setUiValue ("Snap", 1);
        for (auto _ : state)
            benchmark::DoNotOptimize (display.snapPosition (0.5));
    }
}

BENCHMARK (BM_SpectrogramRebuild)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Spectrum3DRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ZeroCrossingSnap)->Unit (benchmark::kMicrosecond);

} // namespace oscDisplaySpectralBench
