#include "engine/EngineMonitor.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sourceMonitorTest
{

// The editor's read-outs of the sample-based sources: the spectral display arrays of the
// newest voice and the grains of every shown voice.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A prepared processor whose Osc A plays `source` as oscillator type `type`. */
    struct Rig
    {
        Rig (SampleData::Ptr source, float type)
        {
            p.prepareToPlay (rate, blockSize);
            OscSources sources;
            sources.sample = source;
            p.oscillatorContent().setOscSources (0, sources);
            set ("osc1Type", type);
        }

        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        void render (int samples, juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> block (2, blockSize);
            for (int done = 0; done < samples; done += blockSize)
            {
                p.processBlock (block, midi);
                midi.clear();
            }
        }

        /** The slot of the one sounding voice, -1 when none sounds. */
        int activeSlot() const
        {
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (p.getSynth().getVoice (i)->isVoiceActive())
                    return i;
            return -1;
        }

        TavrinAudioProcessor p;
    };

    juce::MidiBuffer note (bool on, int number)
    {
        juce::MidiBuffer m;
        m.addEvent (on ? juce::MidiMessage::noteOn (1, number, (juce::uint8) 127) : juce::MidiMessage::noteOff (1, number), 0);
        return m;
    }

    /** A mono sine of hz, `seconds` long at 44.1 kHz, prepared (and analysed) as a loader would. */
    SampleData::Ptr sine (double hz, double seconds, int root)
    {
        SampleData::Ptr s (new SampleData());
        s->sampleRate = 44100.0;
        s->rootNote = root;
        s->left.resize ((size_t) (seconds * s->sampleRate));
        for (size_t i = 0; i < s->left.size(); ++i)
            s->left[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / s->sampleRate));
        s->prepare (true);
        return s;
    }

    /** The display band of a frequency: 64 bands over log frequency, 20 Hz to 20 kHz. */
    int bandOf (double hz) { return (int) (64.0 * std::log (hz / 20.0) / std::log (1000.0)); }

    template <typename Bands>
    int loudestBand (const Bands& bands)
    {
        int best = 0;
        for (size_t d = 1; d < bands.size(); ++d)
            if (bands[d].load() > bands[(size_t) best].load())
                best = (int) d;
        return best;
    }
}

TEST (SourceMonitor, SpectralDisplayShowsTheToneBeforeAndAfterTheTilt)
{
    // A 440 Hz tone played at its root: both arrays peak in the tone's band; the "after"
    // array carries the tilt's gain around 1 kHz, (440 / 1000)^tilt.
    struct Case { float tilt; };
    for (const auto c : { Case { 0.0f }, Case { 1.0f }, Case { -0.5f } })
    {
        Rig rig (sine (440.0, 3.0, 69), 4.0f);
        rig.set ("osc1SpTilt", c.tilt);
        rig.set ("osc2On", 1.0f);   // a wavetable oscillator: its arrays stay as they were
        rig.render (4 * blockSize, note (true, 69));

        const auto& m = rig.p.getEngineMonitor();
        const auto band = bandOf (440.0);
        const auto before = m.spectrumA[0][(size_t) band].load();
        EXPECT_EQ (loudestBand (m.spectrumA[0]), band) << c.tilt;
        EXPECT_EQ (loudestBand (m.spectrumB[0]), band) << c.tilt;
        EXPECT_GT (before, 0.01f) << c.tilt;
        EXPECT_NEAR (m.spectrumB[0][(size_t) band].load() / before, std::pow (0.44f, c.tilt), 0.02f) << c.tilt;

        for (const auto& v : m.spectrumA[1])
            EXPECT_EQ (v.load(), 0.0f);
    }
}

TEST (SourceMonitor, GrainsShowWhereTheyReadUntilTheVoiceEnds)
{
    // Grains of 0.2 s from the middle of a one-second sample, 20 per second, no spray or scan:
    // about four play at once, each reading between 0.5 and 0.7 of the audio.
    Rig rig (sine (220.0, 1.0, 69), 3.0f);
    rig.set ("osc1GrPos", 0.5f);
    rig.set ("osc1GrSpray", 0.0f);
    rig.set ("osc1GrScan", 0.0f);
    rig.set ("osc1GrDensity", 20.0f);
    rig.set ("osc1GrSize", 0.2f);
    rig.render (48 * blockSize, note (true, 69));

    const auto slot = rig.activeSlot();
    ASSERT_GE (slot, 0);
    ASSERT_LT (slot, EngineMonitor::shownVoices);
    const auto& voice = *dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (slot));
    const auto& grains = voice.oscBank.sampleSource (0).granular.grains;
    const auto& m = rig.p.getEngineMonitor();
    const auto length = 44100.0;

    int shown = 0;
    for (size_t g = 0; g < grains.size(); ++g)
    {
        const auto position = m.grainPosition[0][(size_t) slot][g].load();
        const auto window = m.grainWindow[0][(size_t) slot][g].load();
        if (! grains[g].active)
        {
            EXPECT_EQ (position, -1.0f) << g;
            EXPECT_EQ (window, 0.0f) << g;
            continue;
        }

        ++shown;
        EXPECT_NEAR (position, grains[g].position / length, 1e-6) << g;
        EXPECT_GE (position, 0.5f) << g;
        EXPECT_LE (position, 0.7f) << g;
        const auto expected = std::sin (juce::MathConstants<double>::pi * grains[g].age / grains[g].length);
        EXPECT_NEAR (window, expected, 1e-5) << g;
    }
    EXPECT_GE (shown, 3);
    EXPECT_LE (shown, 5);

    // Other oscillators and voice slots show no grains.
    for (const auto& v : m.grainPosition[1][(size_t) slot])
        EXPECT_EQ (v.load(), -1.0f);

    rig.render (blockSize, note (false, 69));
    rig.render ((int) rate);
    ASSERT_EQ (rig.activeSlot(), -1);
    for (size_t g = 0; g < grains.size(); ++g)
    {
        EXPECT_EQ (m.grainPosition[0][(size_t) slot][g].load(), -1.0f) << g;
        EXPECT_EQ (m.grainWindow[0][(size_t) slot][g].load(), 0.0f) << g;
    }

    // Silent voices are skipped once they show nothing; a new note shows its grains again.
    rig.render (48 * blockSize, note (true, 69));
    const auto again = rig.activeSlot();
    ASSERT_GE (again, 0);
    ASSERT_LT (again, EngineMonitor::shownVoices);
    int shownAgain = 0;
    for (const auto& v : m.grainPosition[0][(size_t) again])
        shownAgain += v.load() >= 0.0f ? 1 : 0;
    EXPECT_GE (shownAgain, 3);
}

// A slot holds what it last showed only while the oscillator still has nothing to show:
// each change of type mid-note shows at once what the new type shows.
TEST (SourceMonitor, PlayheadAndGrainsFollowTheOscillatorsTypeMidNote)
{
    Rig rig (sine (220.0, 4.0, 69), 3.0f);
    rig.set ("osc1GrDensity", 20.0f);
    rig.set ("osc1GrSize", 0.2f);
    rig.render (24 * blockSize, note (true, 69));

    const auto slot = rig.activeSlot();
    ASSERT_GE (slot, 0);
    ASSERT_LT (slot, EngineMonitor::shownVoices);
    const auto& m = rig.p.getEngineMonitor();
    const auto v = (size_t) slot;
    const auto grainsShown = [&] {
        int n = 0;
        for (size_t g = 0; g < (size_t) EngineMonitor::grainSlots; ++g)
            n += m.grainPosition[0][v][g].load() >= 0.0f || m.grainWindow[0][v][g].load() != 0.0f ? 1 : 0;
        return n;
    };

    struct Step { float type; bool playhead; bool grains; };
    const Step steps[] = {
        { 3.0f, true, true },     // granular
        { 0.0f, false, false },   // wavetable: nothing to show
        { 0.0f, false, false },
        { 3.0f, true, true },
        { 1.0f, true, false },    // sample: a playhead, no grains
        { 0.0f, false, false },
        { 1.0f, true, false },
    };

    for (const auto& step : steps)
    {
        rig.set ("osc1Type", step.type);
        rig.render (8 * blockSize);
        ASSERT_EQ (rig.activeSlot(), slot);
        const auto head = m.playhead[0][v].load();
        EXPECT_EQ (head >= 0.0f, step.playhead) << step.type << " " << head;
        EXPECT_EQ (grainsShown() > 0, step.grains) << step.type;
        if (! step.playhead)
        {
            EXPECT_EQ (head, -1.0f) << step.type;
        }
    }
}

} // namespace sourceMonitorTest
