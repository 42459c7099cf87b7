// The mini view's menu through a real processor: a spectral oscillator playing a bright saw
// loses its top once "Low Pass" is chosen, and the curve survives a state round trip.

#include "plugin/content/CurveState.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/SpecFilterMini.h"

#include "engine/tables/SampleData.h"
#include "plugin/OscSources.h"
#include "support/ProcessorRender.h"

#include <juce_dsp/juce_dsp.h>

namespace specFilterEndToEndTest
{

namespace
{
    /** A processor whose Osc A plays a 220 Hz saw as a Spectral oscillator. */
    struct SawRig : ProcessorRender::Rig
    {
        SawRig()
        {
            SampleData::Ptr saw (new SampleData());
            saw->sampleRate = 44100.0;
            // Two seconds hold 440 whole periods of 220 Hz, so the end of the buffer runs into its
            // start without a jump in the wave.
            saw->left.resize (44100 * 2);
            for (size_t i = 0; i < saw->left.size(); ++i)
            {
                const auto phase = std::fmod (220.0 * (double) i / 44100.0, 1.0);
                // Turns the phase 0..1 into a ramp from -0.5 up to just under 0.5; phase 0.5 gives
                // 0.
                saw->left[i] = (float) (0.5 * (2.0 * phase - 1.0));
            }
            // Called once the rate and samples are in place, and before the oscillator is given
            // the data.
            saw->prepare (true);

            OscSources sources;
            sources.sample = saw;
            p.oscillatorContent().setOscSources (0, sources);
            set ("osc1Type", 4.0f);
            set ("osc1SmpLoopMode", 1.0f);
        }

        /** Energy of the steady part of a note above and below a frequency, in dB. */
        std::pair<double, double> bandEnergiesDb (double splitHz)
        {
            constexpr int order = 13, size = 1 << order;
            // Renders 24000 samples more than the transform needs; they are skipped below so that
            // the start of the note stays out of the measurement.
            const auto out = render (24000 + size, ProcessorRender::noteOn (60));
            // JUCE's frequency-only transform works in place and needs room for twice its size.
            std::vector<float> data (2 * size, 0.0f);
            for (int i = 0; i < size; ++i)
            {
                // A Hann window. Without it the strong low partials would leak into the bins above
                // the split and hide the cut.
                const auto window = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size);
                data[(size_t) i] = out[(size_t) (24000 + i)] * window;
            }
            juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());

            // The tiny start value keeps the logarithm finite: an empty band reads -200 dB.
            double low = 1.0e-20, high = 1.0e-20;
            for (int bin = 1; bin < size / 2; ++bin)
            {
                const auto hz = bin * ProcessorRender::rate / size;
                (hz > splitHz ? high : low) += (double) data[(size_t) bin] * data[(size_t) bin];
            }
            // The sums are already squared magnitudes, hence 10 and not 20. They are not
            // normalised, so only differences between two renders mean anything.
            return { 10.0 * std::log10 (low), 10.0 * std::log10 (high) };
        }
    };
}

TEST (SpecFilterEndToEnd, LowPassFromTheMiniMenuCutsTheTopAndSurvivesTheStateChunk)
{
    SawRig flat;
    const auto [flatLow, flatHigh] = flat.bandEnergiesDb (3500.0);

    SawRig filtered;
    SpecFilterMini mini (filtered.p, 0, juce::Colours::orange);
    // Menu ids are 100 plus the preset number, so 101 picks preset 1.
    mini.handleMenuResult (101);
    ASSERT_TRUE (filtered.p.curveState().spectralFilterActive (0));
    const auto [low, high] = filtered.bandEnergiesDb (3500.0);

    RecordProperty ("cutAbove3500HzDb", juce::String (flatHigh - high, 1).toStdString());
    RecordProperty ("lowBandChangeDb", juce::String (low - flatLow, 1).toStdString());
    // Without enough energy above the split to begin with, the 20 dB cut checked next would prove
    // little.
    EXPECT_GT (flatHigh - flatLow, -30.0) << "the saw is bright to begin with";
    EXPECT_LE (high, flatHigh - 20.0) << "above 3.5 kHz: " << flatHigh << " dB -> " << high << " dB";
    EXPECT_GT (low, flatLow - 12.0) << "the low band stays";

    juce::MemoryBlock chunk;
    filtered.p.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto stored = filtered.p.apvts.state.getProperty ("osc1SpecCurve").toString();
    EXPECT_TRUE (stored.isNotEmpty());
    EXPECT_EQ (restored.apvts.state.getProperty ("osc1SpecCurve").toString(), stored);
    // Compares the curve held by the restored processor, since the property text could come back
    // without the curve being rebuilt from it.
    EXPECT_EQ (Mod::shapeToString (restored.curveState().spectralCurve (0)), stored);
    EXPECT_TRUE (restored.curveState().spectralFilterActive (0));
    EXPECT_FALSE (restored.apvts.state.hasProperty ("osc1Remap")) << "absent while the identity";
}

} // namespace specFilterEndToEndTest
