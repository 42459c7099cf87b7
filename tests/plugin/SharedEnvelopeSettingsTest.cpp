#include "engine/EngineMonitor.h"
#include "engine/mod/Envelope.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"

#include <gtest/gtest.h>

namespace sharedEnvelopeSettingsTest
{

// Voices whose matrix modulates nothing read their envelopes' settings from one copy worked
// out per block; a voice with a slot reads its own. Both must see the same envelopes, from
// the first block and after every change of a setting, a BPM switch or the tempo.

namespace
{
    struct Rig
    {
        explicit Rig (bool withSlot)
        {
            p.prepareToPlay (48000.0, 64);
            if (withSlot)
            {
                // A slot on a destination no envelope reads: the voice takes its own path.
                const auto d = p.modMatrix().findDestination ("osc1Pan");
                EXPECT_GE (d, 0);
                EXPECT_TRUE (p.modMatrix().addSlot (16, d, 0.0f));
                p.modMatrix().publish();
            }
        }

        void set (const char* id, float value) { p.apvts.getRawParameterValue (id)->store (value); }

        void block (juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> buffer (2, 64);
            p.processBlock (buffer, midi);
        }

        TavrinAudioProcessor p;
    };
}

TEST (SharedEnvelopeSettings, UnmodulatedVoicesStepTheirEnvelopesLikeModulatedOnes)
{
    Rig shared (false), own (true);

    const auto setBoth = [&] (const char* id, float value)
    {
        shared.set (id, value);
        own.set (id, value);
    };
    setBoth ("env2A", 0.05f);
    setBoth ("env2D", 0.1f);
    setBoth ("env2S", 0.4f);
    setBoth ("env2AC", 0.6f);
    setBoth ("env3A", 0.2f);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    shared.block (note);
    own.block (note);

    for (int b = 1; b < 120; ++b)
    {
        if (b == 20)
            setBoth ("env2A", 0.5f);    // a longer attack while it runs
        if (b == 40)
            setBoth ("env3Bpm", 1.0f);  // BPM times from here
        if (b == 60)
            setBoth ("env3AB", 3.0f);
        if (b == 80)
            setBoth ("env2S", 0.8f);

        shared.block();
        own.block();

        for (const auto k : { 1, 2 })
        {
            const auto& a = shared.p.getEngineMonitor();
            const auto& o = own.p.getEngineMonitor();
            ASSERT_EQ (a.envStage[(size_t) k].load(), o.envStage[(size_t) k].load()) << "envelope " << k << ", block " << b;
            ASSERT_EQ (a.envLevel[(size_t) k].load(), o.envLevel[(size_t) k].load()) << "envelope " << k << ", block " << b;
            ASSERT_EQ (a.envTime[(size_t) k].load(), o.envTime[(size_t) k].load()) << "envelope " << k << ", block " << b;
        }
    }

    // The envelopes did move: the check above compared something.
    EXPECT_GT (shared.p.getEngineMonitor().envLevel[1].load(), 0.01f);
    EXPECT_NE (shared.p.getEngineMonitor().envStage[2].load(), (int) envIdle);
}

} // namespace sharedEnvelopeSettingsTest
