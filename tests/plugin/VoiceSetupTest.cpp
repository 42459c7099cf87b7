#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace voiceSetupTest
{

// A voice works out its sub-block's settings (oscillators, mixer, envelopes, voice control)
// once and keeps them while nothing they come from moves. Two renders leave it nothing to
// keep: one with a matrix slot whose sum moves every sub-block, on a destination nothing
// hears (the pan of Osc C, which is off), and one in blocks of a single sub-block. Through
// modulation that moves every sub-block and through edits between blocks, a render in the
// host's blocks must sound exactly as the first, and as the second but for an LFO's clock.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 256;
    constexpr int hostBlocks = 188;  ///< about a second

    /** A change made before the block that starts at sample `at`. */
    struct Edit
    {
        int at;
        const char* id;
        float value;
    };

    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<Edit> edits;
        std::vector<std::pair<int, const char*>> routes;  ///< sources routed to destinations at amount 0.05
        bool secondNote = false; ///< a second note starts mid-render
        /** The largest difference from the render in single sub-blocks, relative to the
            peak. An LFO's clock moves with the block's start, which moves its phase by far
            less than this; a pitch kept one sub-block too long moves the phase of
            everything after it by far more. */
        float tolerance = 0.0f;
    };

    constexpr int lfoOnNothing = 14;

    /** The left channel of a render of `c` in blocks of `block` samples, with or without a
        slot that moves every sub-block. */
    std::vector<float> render (const Case& c, int block, bool movingSlot)
    {
        TavrinAudioProcessor p;
        auto set = [&p] (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            EXPECT_NE (v, nullptr) << id;
            if (v != nullptr)
                v->store (value);
        };
        for (const auto& [id, value] : c.settings)
            set (id, value);
        p.prepareToPlay (rate, block);

        auto route = [&p] (int lfo, const char* id, float amount)
        {
            const auto d = p.modMatrix().findDestination (id);
            EXPECT_GE (d, 0) << id;
            EXPECT_TRUE (p.modMatrix().addSlot (lfo, d, amount));
        };
        for (const auto& [source, id] : c.routes)
            route (source, id, 0.05f);
        if (movingSlot)
        {
            // Smoothed, so that the LFO's steps cut no sub-block of their own: both renders
            // then step their sub-blocks alike.
            set ("lfo15Rate", 3.0f);
            set ("lfo15Smooth", 0.5f);
            route (lfoOnNothing, "osc3Pan", 0.5f);
        }
        p.modMatrix().publish();

        for (int v = 0; v < p.getSynth().getNumVoices(); ++v)
            if (auto* voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (v)))
                voice->setRandomSeed (1000 + v);

        const auto total = hostBlocks * hostBlock;
        std::vector<float> out;
        out.reserve ((size_t) total);
        juce::AudioBuffer<float> buffer (2, block);
        for (int at = 0; at < total; at += block)
        {
            for (const auto& e : c.edits)
                if (e.at == at)
                    set (e.id, e.value);

            juce::MidiBuffer midi;
            if (at == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
            if (c.secondNote && at == total / 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 90), 0);

            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return out;
    }
}

TEST (VoiceSetup, AKeptSetUpSoundsAsOneWorkedOutEverySubBlock)
{
    constexpr int b = hostBlock;
    const Case cases[] = {
        { "the default patch, edited between blocks",
          {},
          { { 20 * b, "osc1Fine", 30.0f }, { 40 * b, "env1S", 0.5f }, { 60 * b, "osc1Pan", 0.4f },
            { 80 * b, "osc1UniVoices", 3.0f }, { 100 * b, "osc1Level", 0.5f }, { 120 * b, "env1S", 0.8f } },
          {} },
        { "an LFO on the pitch moves the set-up every sub-block", {}, { { 90 * b, "osc1Fine", -20.0f } }, { { 0, "osc1Coarse" } }, false, 1.0e-3f },
        { "LFOs on a voice filter's cutoff and pan and on the sub's level",
          { { "f1On", 1.0f }, { "f1Cutoff", 800.0f }, { "subOn", 1.0f } },
          { { 70 * b, "f1Res", 0.5f } },
          { { 1, "f1Cutoff" }, { 2, "f1Pan" }, { 3, "subLevel" } }, false, 1.0e-3f },
        { "filter, sub, ring and global filter with pans and key tracking",
          { { "subOn", 1.0f }, { "subPan", 0.3f }, { "f1On", 1.0f }, { "f1Key", 1.0f }, { "f1Pan", 0.2f },
            { "fltOn", 1.0f }, { "osc2On", 1.0f }, { "ringOn", 1.0f } },
          { { 30 * b, "f1Pan", -0.5f }, { 50 * b, "subPan", -0.2f }, { 70 * b, "fltCutoff", 3000.0f },
            { 90 * b, "f1Cutoff", 500.0f } },
          {} },
        { "a macro on the pitch, moved between blocks",
          {},
          { { 30 * b, "macro1", 0.5f }, { 31 * b, "macro1", 0.7f }, { 60 * b, "macro1", 1.0f } }, { { 36, "osc1Coarse" } } },
        { "a second note and the envelopes' sustain changing",
          { { "env2S", 0.3f } },
          { { 60 * b, "env2S", 0.6f }, { 100 * b, "env1S", 0.4f } }, {}, true },
        // The filter envelope stands still in its sustain; its steps are skipped only while
        // its settings are those it stood still with.
        { "the global filter on its envelope, its sustain and decay moved by LFOs",
          { { "fltOn", 1.0f }, { "fltCutoff", 400.0f }, { "fltEnvAmt", 0.6f }, { "fltA", 0.01f }, { "fltD", 0.05f },
            { "fltS", 0.4f }, { "lfo3Rate", 15.0f }, { "lfo4Rate", 9.0f } },
          { { 40 * b, "fltS", 0.7f }, { 80 * b, "fltD", 0.3f } },
          { { 2, "fltS" }, { 3, "fltD" } }, true, 1.0e-3f },
        { "the global filter on its envelope, edited between blocks",
          { { "fltOn", 1.0f }, { "fltCutoff", 400.0f }, { "fltEnvAmt", 0.6f }, { "fltA", 0.002f }, { "fltD", 0.01f }, { "fltS", 0.5f } },
          { { 40 * b, "fltS", 0.2f }, { 41 * b, "fltS", 0.5f }, { 80 * b, "fltR", 0.2f }, { 81 * b, "fltA", 0.05f } },
          {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto kept = render (c, hostBlock, false);
        float peak = 0.0f;
        for (const auto x : kept)
            peak = juce::jmax (peak, std::abs (x));
        EXPECT_GT (peak, 0.01f) << "the case sounds";

        const auto check = [&] (const std::vector<float>& fresh, float tolerance, const char* what)
        {
            ASSERT_EQ (kept.size(), fresh.size());
            float worst = 0.0f;
            size_t worstAt = 0;
            for (size_t i = 0; i < kept.size(); ++i)
            {
                if (const auto d = std::abs (kept[i] - fresh[i]); d > worst)
                {
                    worst = d;
                    worstAt = i;
                }
            }
            EXPECT_LE (worst, tolerance * peak) << what << ": the largest difference at sample " << worstAt;
        };
        check (render (c, hostBlock, true), 0.0f, "with a slot that moves every sub-block");
        check (render (c, SynthVoice::maxSubBlock, false), c.tolerance, "in blocks of one sub-block");
    }
}

TEST (VoiceSetup, AMacroOrTheWheelMovedBetweenBlocksMovesTheHeldPitch)
{
    // Macro 1 and the mod wheel are read once per call of the voice; each move must reach the
    // pitch in the next block. At amount 0.05 a source at 1 lifts the coarse pitch by 4.8
    // semitones.
    struct Move
    {
        const char* name;
        int source;
        std::function<void (TavrinAudioProcessor&, juce::MidiBuffer&, float)> apply;
    };
    const Move moves[] = {
        { "macro 1", 36, [] (TavrinAudioProcessor& p, juce::MidiBuffer&, float v) { p.apvts.getRawParameterValue ("macro1")->store (v); } },
        { "mod wheel", 34, [] (TavrinAudioProcessor&, juce::MidiBuffer& m, float v)
          { m.addEvent (juce::MidiMessage::controllerEvent (1, 1, juce::roundToInt (v * 127.0f)), 0); } },
    };

    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.name);
        TavrinAudioProcessor p;
        p.prepareToPlay (rate, hostBlock);
        const auto d = p.modMatrix().findDestination ("osc1Coarse");
        ASSERT_GE (d, 0);
        ASSERT_TRUE (p.modMatrix().addSlot (move.source, d, 0.05f));
        p.modMatrix().publish();

        juce::AudioBuffer<float> buffer (2, hostBlock);
        std::vector<float> out;
        constexpr int blocks = 120;
        for (int k = 0; k < blocks; ++k)
        {
            juce::MidiBuffer midi;
            if (k == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            if (k == 0 || k == blocks / 2)
                move.apply (p, midi, k == 0 ? 0.0f : 1.0f);
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
        }

        const auto half = (size_t) (blocks / 2 * hostBlock);
        const auto before = SignalMeasures::zeroCrossingFrequency (out.data(), half / 2, half, rate);
        const auto after = SignalMeasures::zeroCrossingFrequency (out.data(), half + 2048, out.size(), rate);
        EXPECT_NEAR (before, 220.0, 0.5);
        EXPECT_NEAR (after, 220.0 * std::exp2 (4.8 / 12.0), 0.5);
    }
}

// With no LFO read, a voice sums its LFOs' clock time over a host block and adds it to
// every clock once the block ends. An LFO first read after some blocks must then stand where
// one read all along stands.
TEST (VoiceSetup, AnLfoFirstReadLaterStandsWhereItsClockGotTo)
{
    auto phaseAfter = [] (int unreadBlocks)
    {
        TavrinAudioProcessor p;
        p.apvts.getRawParameterValue ("lfo1Rate")->store (1.3f);
        p.prepareToPlay (rate, hostBlock);
        juce::AudioBuffer<float> buffer (2, hostBlock);
        auto* voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (0));
        EXPECT_NE (voice, nullptr);
        for (int block = 0; block < 40; ++block)
        {
            if (block == unreadBlocks)
            {
                // Osc C is off: the slot reads the LFO without changing what sounds.
                EXPECT_TRUE (p.modMatrix().addSlot (0, p.modMatrix().findDestination ("osc3Pan"), 0.5f));
                p.modMatrix().publish();
            }
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
        }
        return voice != nullptr ? voice->lfos.phase (0) : -1.0;
    };

    const auto readAllAlong = phaseAfter (0);
    EXPECT_GT (readAllAlong, 0.01);
    for (const auto unread : { 1, 7, 39 })
        EXPECT_NEAR (phaseAfter (unread), readAllAlong, 1.0e-9) << unread << " blocks unread";
}

} // namespace voiceSetupTest
