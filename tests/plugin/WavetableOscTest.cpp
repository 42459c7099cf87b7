#include "engine/tables/BuiltinTables.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace wavetableOscTest
{

namespace
{
    using ProcessorRender::blockSize;
    using ProcessorRender::noteOn;
    using ProcessorRender::rate;

    /** A prepared processor playing the patch as it loads, at a given engine quality. */
    struct Rig : ProcessorRender::Rig
    {
        explicit Rig (int quality = 1) : ProcessorRender::Rig (quality) {}

        SynthVoice* sounding()
        {
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (auto* v = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i)); v != nullptr && v->isVoiceActive())
                    return v;
            return nullptr;
        }
    };

    double rms (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (auto i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (x.size() - from));
    }

    /** The amplitude of the component at hz, by correlation over whole cycles. */
    double levelAt (const std::vector<float>& x, size_t from, double hz)
    {
        const auto cycles = std::floor ((double) (x.size() - from) * hz / rate);
        const auto n = (size_t) (cycles * rate / hz);
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const auto a = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate;
            re += x[from + i] * std::cos (a);
            im += x[from + i] * std::sin (a);
        }
        return 2.0 * std::sqrt (re * re + im * im) / (double) n;
    }

    double frequencyOf (const std::vector<float>& x, size_t from)
    {
        return SignalMeasures::zeroCrossingFrequency (x, from, rate);
    }

    /** The level in dB of everything in a tone's spectrum up to bandHz that is not one of
        its harmonics, relative to its fundamental: the alias floor. Blackman-Harris window,
        16384 points. */
    double aliasFloorDb (const std::vector<float>& x, double f0, double bandHz)
    {
        constexpr int order = 14, size = 1 << order;
        constexpr int guardBins = 6; // the window's main lobe is 4 bins wide on each side

        std::vector<float> data (2 * size, 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const auto a = 2.0 * juce::MathConstants<double>::pi * i / size;
            const auto w = 0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2 * a) - 0.01168 * std::cos (3 * a);
            data[(size_t) i] = (float) (w * x[x.size() - size + (size_t) i]);
        }
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());

        const auto binOf = [] (double hz) { return hz * size / rate; };
        std::vector<bool> harmonic (size / 2 + 1, false);
        for (int h = 1; h * f0 < 0.5 * rate; ++h)
        {
            const auto centre = (int) std::lround (binOf (h * f0));
            for (int b = centre - guardBins; b <= centre + guardBins; ++b)
                if (b >= 0 && b <= size / 2)
                    harmonic[(size_t) b] = true;
        }

        const auto fundamental = (int) std::lround (binOf (f0));
        double fund = 0.0, rest = 0.0;
        const auto top = juce::jmin (size / 2, (int) binOf (bandHz));
        for (int b = guardBins + 1; b <= top; ++b)
        {
            const auto e = (double) data[(size_t) b] * data[(size_t) b];
            if (std::abs (b - fundamental) <= guardBins)
                fund += e;
            else if (! harmonic[(size_t) b])
                rest += e;
        }
        return 10.0 * std::log10 ((rest + 1.0e-30) / fund);
    }
}

TEST (WavetableOsc, DefaultPatchPlaysASawAtTheNotesPitch)
{
    Rig rig;
    const auto out = rig.render (24000, noteOn (69));
    EXPECT_NEAR (frequencyOf (out, 4800), 440.0, 0.05);

    // A saw: the second harmonic half as loud as the first, the third a third.
    const auto h1 = levelAt (out, 4800, 440.0);
    EXPECT_NEAR (20.0 * std::log10 (levelAt (out, 4800, 880.0) / h1), -6.02, 0.3);
    EXPECT_NEAR (20.0 * std::log10 (levelAt (out, 4800, 1320.0) / h1), -9.54, 0.3);
}

TEST (WavetableOsc, TablePastTheCatalogueWithoutUserTablePlaysTheLastFactoryTable)
{
    Rig rig;
    rig.set ("osc1Table", 46.0f);
    rig.render (256, noteOn (60));

    auto* v = rig.sounding();
    ASSERT_NE (v, nullptr);
    EXPECT_EQ (v->oscBank.settings()[0].wavetable, &rig.p.getBuiltinTables().getTable (45));
}

TEST (WavetableOsc, AliasFloorOfASawSweepPerQuality)
{
    // A stepped sweep of the default saw ("Basic Shapes" at 2/3 is a plain saw) from 40 Hz to
    // 18 kHz, every five semitones; the worst alias floor of the sweep for each quality, over
    // the whole band and up to 20 kHz. With oversampling the harmonics just above 24 kHz
    // fold back through the last decimator's transition band, so the full band is worse than
    // the audible one. The limits are what the design gives, with 3 dB to spare.
    struct Case { int quality; double fullBandLimitDb, audibleLimitDb; };
    const Case cases[] = { { 0, -41.5, -49.5 }, { 1, -34.0, -49.5 }, { 2, -34.0, -53.5 } };

    for (const auto& c : cases)
    {
        Rig rig (c.quality);
        rig.set ("osc1Pos", 42.0f / 63.0f);
        rig.render (2048, noteOn (69));

        double worstFull = -300.0, worstAudible = -300.0, worstFullHz = 0.0, worstAudibleHz = 0.0;
        for (double semis = 12.0 * std::log2 (40.0 / 440.0); semis <= 12.0 * std::log2 (18000.0 / 440.0); semis += 5.0)
        {
            const auto octaves = juce::jlimit (-4, 4, (int) std::lround (semis / 12.0));
            rig.set ("osc1Oct", (float) octaves);
            rig.set ("osc1Coarse", (float) (semis - 12.0 * octaves));
            const auto f0 = 440.0 * std::exp2 (semis / 12.0);

            const auto x = rig.render (16384 + 2048);
            const auto full = aliasFloorDb (x, f0, 0.5 * rate);
            const auto audible = aliasFloorDb (x, f0, 20000.0);
            if (full > worstFull)
            {
                worstFull = full;
                worstFullHz = f0;
            }
            if (audible > worstAudible)
            {
                worstAudible = audible;
                worstAudibleHz = f0;
            }
        }

        std::printf ("[ alias    ] quality %d: worst %.1f dB at %.0f Hz to 24 kHz, %.1f dB at %.0f Hz to 20 kHz\n",
                     c.quality, worstFull, worstFullHz, worstAudible, worstAudibleHz);
        EXPECT_LT (worstFull, c.fullBandLimitDb) << "quality " << c.quality << ", worst at " << worstFullHz << " Hz";
        EXPECT_LT (worstAudible, c.audibleLimitDb) << "quality " << c.quality << ", worst at " << worstAudibleHz << " Hz";
    }
}

TEST (WavetableOsc, RingNeedsBothOscillatorsRendering)
{
    struct Case { const char* name; bool oscB; bool sounds; };
    const Case cases[] = { { "A and B on", true, true }, { "B off", false, false } };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.set ("osc2On", c.oscB ? 1.0f : 0.0f);
        rig.set ("osc2Level", 0.8f);
        rig.set ("ringOn", 1.0f);
        rig.set ("ringLevel", 1.0f);
        rig.set ("ringSolo", 1.0f); // A and B silenced, yet still rendering for the ring

        const auto out = rig.render (9600, noteOn (60));
        EXPECT_EQ (rms (out, 4800) > 0.01, c.sounds) << c.name;
    }
}

TEST (WavetableOsc, ThreeOscillatorsWithWarpsRenderWithoutAllocating)
{
    Rig rig (2);
    for (const auto* osc : { "osc1", "osc2", "osc3" })
    {
        const juce::String o (osc);
        rig.set ((o + "On").toRawUTF8(), 1.0f);
        rig.set ((o + "UniVoices").toRawUTF8(), 8.0f);
        rig.set ((o + "UniWarp1").toRawUTF8(), 0.4f);
        rig.set ((o + "Warp1Mode").toRawUTF8(), 28.0f);
        rig.set ((o + "Warp1Amt").toRawUTF8(), 0.6f);
        rig.set ((o + "Warp2Mode").toRawUTF8(), 39.0f);
        rig.set ((o + "Warp2Amt").toRawUTF8(), 0.3f);
        rig.set ((o + "Level").toRawUTF8(), 0.5f);
    }
    rig.set ("fmAmount", 0.3f);
    rig.set ("amBA", 0.5f);

    juce::AudioBuffer<float> block (2, blockSize);
    auto midi = noteOn (60);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    rig.p.processBlock (block, midi);

    const AllocationCounter counter;
    juce::MidiBuffer none;
    for (int b = 0; b < 8; ++b)
        rig.p.processBlock (block, none);
    EXPECT_EQ (counter.count(), 0u);

    const auto peak = block.getMagnitude (0, blockSize);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.01f);
}

} // namespace wavetableOscTest
