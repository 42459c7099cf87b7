#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinSynth.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cstring>

namespace voiceCoreFilterEnvelopeTest
{

// The filter envelope fills its lane only while the global filter reads it; with the
// filter off it still takes every step but keeps only the last two. Its value after every
// block (a modulation source) must be the same bit for bit either way, through the attack,
// the decay, a standing sustain and the release, and over sub-blocks of one to four samples
// as well as whole blocks.

namespace
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int blockSize;
    };

    const Case cases[] = {
        { "default settings, blocks of 64", {}, 64 },
        { "a slow attack and decay, blocks of 100", { { "fltA", 0.02f }, { "fltD", 0.03f }, { "fltS", 0.4f }, { "fltR", 0.01f } }, 100 },
        { "blocks of 1", { { "fltA", 0.001f }, { "fltD", 0.002f }, { "fltS", 0.5f } }, 1 },
        { "blocks of 2", { { "fltA", 0.001f }, { "fltD", 0.002f }, { "fltS", 0.5f } }, 2 },
        { "blocks of 3", { { "fltA", 0.001f }, { "fltD", 0.002f }, { "fltS", 0.5f } }, 3 },
        { "blocks of 4", { { "fltA", 0.001f }, { "fltD", 0.002f }, { "fltS", 0.5f } }, 4 },
    };

    std::vector<float> values (const Case& c, bool globalFilterOn)
    {
        using namespace ProcessorRender;
        Rig rig;
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);
        rig.set ("fltOn", globalFilterOn ? 1.0f : 0.0f);
        rig.p.prepareToPlay (rate, c.blockSize);

        // 75 ms: a note held for 50 ms, then released (the voice sounds on all along: how
        // long it lasts after that depends on its output, not only on the envelopes).
        const auto blocks = 3600 / c.blockSize;
        std::vector<float> out;
        juce::AudioBuffer<float> block (2, c.blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            if (b == 2 * blocks / 3)
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
            rig.p.processBlock (block, midi);
            const auto* v = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (0));
            EXPECT_NE (v, nullptr);
            if (v == nullptr)
                break;
            out.push_back (v->filters.envelopeValue());
        }
        return out;
    }
}

TEST (VoiceCoreFilterEnvelope, UnfilledStepsGiveTheFilledValues)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto unfilled = values (c, false), filled = values (c, true);
        ASSERT_EQ (unfilled.size(), filled.size());
        // The envelope rises and falls again: the case runs through its stages.
        EXPECT_GT (*std::max_element (unfilled.begin(), unfilled.end()), 0.3f);
        EXPECT_LT (unfilled.back(), *std::max_element (unfilled.begin(), unfilled.end()));
        for (size_t i = 0; i < unfilled.size(); ++i)
            ASSERT_EQ (std::memcmp (&unfilled[i], &filled[i], sizeof (float)), 0) << "block " << i << ": " << unfilled[i] << " vs " << filled[i];
    }
}

} // namespace voiceCoreFilterEnvelopeTest
