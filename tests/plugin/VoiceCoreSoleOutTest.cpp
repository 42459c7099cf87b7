#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinSynth.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cstring>

namespace voiceCoreSoleOutTest
{

// A voice of one oscillator straight onto an output bus takes a one-pass mix from the
// oscillator to the output. Voice filter 1 switched on with no input sends the same voice
// through the staged mix (the filter adds its silence to the main bus): both must give the
// same output, scope and peaks, bit for bit.

namespace
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int blockSize = 100; ///< not a divisor of the scope's 1024: spans wrap its ring
    };

    const Case cases[] = {
        { "default: Osc A onto the global filter's bus, filter off", {} },
        { "Osc A onto the main bus", { { "osc1Route", 1.0f } } },
        { "Osc A not under Env 1", { { "osc1Env", 0.0f } } },
        { "blocks of 64", {}, 64 },
    };

    struct Render
    {
        std::vector<float> left, right;
        std::vector<float> scope;   ///< the first voice's scope ring
        std::vector<float> readOuts;
    };

    Render render (const Case& c, bool staged)
    {
        using namespace ProcessorRender;
        Rig rig;
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);
        if (staged)
        {
            rig.set ("f1On", 1.0f);
            rig.set ("f1InA", 0.0f);
        }
        rig.p.prepareToPlay (rate, c.blockSize);

        Render r;
        juce::AudioBuffer<float> block (2, c.blockSize);
        for (int b = 0; b < 60; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 37);
            if (b == 3)
                midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 70), 11);
            if (b == 40)
                midi.addEvent (juce::MidiMessage::noteOff (1, 45), 50);
            // A level that moves: its ramps run through the one-pass mix too.
            if (b == 20)
                rig.set ("osc1Level", 0.3f);
            // A view shows the voice's scope, so that its ring is written.
            rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::voiceScope);
            rig.p.processBlock (block, midi);
            r.left.insert (r.left.end(), block.getReadPointer (0), block.getReadPointer (0) + c.blockSize);
            r.right.insert (r.right.end(), block.getReadPointer (1), block.getReadPointer (1) + c.blockSize);
        }

        const auto* v = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (0));
        EXPECT_NE (v, nullptr);
        if (v != nullptr)
        {
            r.scope.assign (v->mixer.scope.begin(), v->mixer.scope.end());
            r.readOuts = { v->mixer.sourcePeaks[0], v->envelopes.ampValue(), v->filters.envelopeValue(), (float) v->mixer.scopeWrite };
        }
        return r;
    }

    bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }
}

TEST (VoiceCoreSoleOut, OnePassMixEqualsTheStagedMix)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fast = render (c, false), staged = render (c, true);
        float peak = 0.0f;
        for (const auto x : fast.left)
            peak = juce::jmax (peak, std::abs (x));
        EXPECT_GT (peak, 0.01f);
        EXPECT_TRUE (sameBits (fast.left, staged.left));
        EXPECT_TRUE (sameBits (fast.right, staged.right));
        EXPECT_TRUE (sameBits (fast.scope, staged.scope));
        EXPECT_TRUE (sameBits (fast.readOuts, staged.readOuts));
    }
}

} // namespace voiceCoreSoleOutTest
