#include "engine/filter/FilterTypeCatalogue.h"
#include "engine/tables/SampleData.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace voiceFilterTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    /** A prepared processor whose sub oscillator (a sine) feeds one of the two voice filters
        and nothing else, at unity master gain. */
    struct FilterRig
    {
        explicit FilterRig (int slot)
            : prefix (slot == 0 ? "f1" : "f2")
        {
            set ("subOn", 1.0f);
            for (auto* id : { "osc1On", "osc2On", "osc3On", "noiseOn" })
                set (id, 0.0f);
            set ("mainVol", std::pow (1.0f / 1.57f, 1.0f / 1.3f));
            set (prefix + "On", 1.0f);
            set (prefix + "InSub", 1.0f);
            p.prepareToPlay (rate, blockSize);
        }

        void set (const juce::String& id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        void setFilter (const char* suffix, float value) { set (prefix + suffix, value); }

        /** Renders n samples of the left channel, the MIDI going into the first block. */
        std::vector<float> render (int n, juce::MidiBuffer midi = {})
        {
            std::vector<float> out;
            out.reserve ((size_t) n);
            juce::AudioBuffer<float> block (2, blockSize);
            for (int done = 0; done < n; done += blockSize)
            {
                p.processBlock (block, midi);
                midi.clear();
                for (int i = 0; i < blockSize && done + i < n; ++i)
                    out.push_back (block.getSample (0, i));
            }
            return out;
        }

        TavrinAudioProcessor p;
        juce::String prefix;
    };

    juce::MidiBuffer noteOn (int note)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        return m;
    }

    double rmsOf (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (auto i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (x.size() - from));
    }

    double decibels (double ratio) { return 20.0 * std::log10 (juce::jmax (ratio, 1.0e-12)); }
}

/** Both voice filters take the sub and shape it the way their type says: the level of the
    sub's 1046.5 Hz sine (note 96, the sub an octave down) through each filter with its cutoff
    three octaves away, against the same filter with its cutoff on the far side of the note.
    The limits sit 1.5 dB inside what a critically damped stage gives (a 12 dB stage three
    octaves away: 20 log10 (1 + 8^2) = 36.3 dB). */
TEST (VoiceFilter, BothFiltersShapeTheSubByTheirType)
{
    struct Case
    {
        const char* type;
        float stopCutoff, passCutoff;
        double minimumDropDb;
    };
    const Case cases[] = {
        { "Low 12",    130.8f, 20000.0f, 34.8 },
        { "Low 24",    130.8f, 20000.0f, 71.0 },
        { "High 12",  8372.0f,    20.0f, 34.8 },
        { "MG Low 24", 130.8f, 20000.0f, 60.0 },
    };

    for (int slot = 0; slot < 2; ++slot)
    {
        FilterRig rig (slot);
        rig.setFilter ("Res", 0.0f);

        for (const auto& c : cases)
        {
            double level[2] {};
            for (int side = 0; side < 2; ++side)
            {
                rig.setFilter ("Type", (float) FilterTypes::names().indexOf (c.type));
                rig.setFilter ("Cutoff", side == 0 ? c.stopCutoff : c.passCutoff);
                const auto x = rig.render (12288, noteOn (96));
                level[side] = rmsOf (x, 4096);

                // All sound off cuts the voice; the next note starts on a reset filter.
                juce::MidiBuffer cut;
                cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
                rig.render (4096, cut);
            }

            EXPECT_GT (level[1], 0.05) << "slot " << slot + 1 << ", " << c.type << " passes the note";
            EXPECT_GT (decibels (level[1] / level[0]), c.minimumDropDb) << "slot " << slot + 1 << ", " << c.type;
        }
    }
}

/** Every type in either slot, with resonance and drive at their ends and the type switched
    under a held note: the voice output stays finite and bounded, and some sound comes out of
    every type. */
TEST (VoiceFilter, EveryTypeRunsInBothSlots)
{
    constexpr int segment = 2048;

    for (int slot = 0; slot < 2; ++slot)
        for (const auto extreme : { 0.0f, 1.0f })
        {
            FilterRig rig (slot);
            rig.set ("subShape", 2.0f);  // a saw: the filter sees a full spectrum
            rig.setFilter ("Res", extreme);
            rig.setFilter ("Drive", extreme);
            rig.setFilter ("Var", 0.5f);
            rig.setFilter ("Cutoff", 700.0f);
            auto midi = noteOn (48);

            for (int type = 0; type < FilterTypes::count; ++type)
            {
                rig.setFilter ("Type", (float) type);
                const auto x = rig.render (segment, midi);
                midi.clear();

                float top = 0.0f;
                for (const auto v : x)
                {
                    ASSERT_TRUE (std::isfinite (v)) << "slot " << slot + 1 << ", type " << FilterTypes::name (type);
                    top = juce::jmax (top, std::abs (v));
                }
                EXPECT_LT (top, 16.0f) << "slot " << slot + 1 << ", type " << FilterTypes::name (type) << ", extreme " << extreme;
                EXPECT_GT (rmsOf (x, segment / 2), 1.0e-4) << "slot " << slot + 1 << ", type " << FilterTypes::name (type) << ", extreme " << extreme;
            }
        }
}

} // namespace voiceFilterTest
