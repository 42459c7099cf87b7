#include "engine/mod/ModShape.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace modMatrixRenderTest
{

// The matrix heard from the outside: an LFO or envelope routed to an oscillator's pitch or a
// filter's cutoff moves what the processor renders by as much as the slot's amount says.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A prepared processor playing the default patch (a saw on Osc A), with helpers to set
        parameters, route a source and render the left channel. */
    struct Rig
    {
        Rig() { p.prepareToPlay (rate, blockSize); }

        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        void route (int source, const char* destId, float amount, bool bipolar)
        {
            const auto d = p.modMatrix().findDestination (destId);
            ASSERT_GE (d, 0) << destId;
            ASSERT_TRUE (p.modMatrix().addSlot (source, d, amount));
            auto slot = p.modMatrix().slots().back();
            slot.bipolar = bipolar;
            p.modMatrix().setSlot ((int) p.modMatrix().slots().size() - 1, slot);
        }

        /** Points slot 0 at `source` and hands the matrix to the audio side. */
        void switchSlotSource (int source)
        {
            auto slot = p.modMatrix().slots()[0];
            slot.source = source;
            p.modMatrix().setSlot (0, slot);
            p.modMatrix().publish();
        }

        /** Keeps the block's left channel and Env 3's state in the first `voices` voices. */
        void record (const juce::AudioBuffer<float>& block, int voices, std::vector<float>& out,
                     std::vector<EnvelopeState>& states)
        {
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            for (int v = 0; v < voices; ++v)
                states.push_back (dynamic_cast<SynthVoice*> (p.getSynth().getVoice (v))->envelopes.modEnvelope (2));
        }

        std::vector<float> render (int n, int note)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

            std::vector<float> out;
            juce::AudioBuffer<float> block (2, blockSize);
            while ((int) out.size() < n)
            {
                p.processBlock (block, midi);
                midi.clear();
                out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            }
            out.resize ((size_t) n);
            return out;
        }

        TavrinAudioProcessor p;
    };

    std::vector<Mod::ShapePoint> flat (float y)
    {
        Mod::ShapePoint a, b;
        a.y = b.y = y;
        b.x = 1.0f;
        return { a, b };
    }

    /** The frequency from the rising zero crossings between two times, interpolated. */
    double frequencyOf (const std::vector<float>& x, double fromSeconds, double toSeconds)
    {
        const auto from = (size_t) (fromSeconds * rate), to = juce::jmin (x.size(), (size_t) (toSeconds * rate));
        return SignalMeasures::zeroCrossingFrequency (x.data(), from, to, rate);
    }

    /** The level in dB of the component at hz from `from` on, by correlation over whole cycles. */
    double levelDb (const std::vector<float>& x, size_t from, double hz)
    {
        const auto n = (size_t) (std::floor ((double) (x.size() - from) * hz / rate) * rate / hz);
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const auto a = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate;
            re += x[from + i] * std::cos (a);
            im += x[from + i] * std::sin (a);
        }
        return 20.0 * std::log10 (2.0 * std::sqrt (re * re + im * im) / (double) n + 1.0e-12);
    }

    /** Expects a run that skipped an unread envelope to render the samples of the run that
        stepped it all along, and to leave every envelope state the same: the states hold
        `voices` voices a block, from block `firstBlock` on. */
    void expectSameAsStepped (const std::vector<float>& skipped, const std::vector<float>& stepped,
                              const std::vector<EnvelopeState>& skippedStates,
                              const std::vector<EnvelopeState>& steppedStates, int firstBlock, int voices)
    {
        ASSERT_EQ (skipped.size(), stepped.size());
        for (size_t i = 0; i < skipped.size(); ++i)
            ASSERT_EQ (skipped[i], stepped[i]) << "sample " << i << " after the switch";

        ASSERT_EQ (skippedStates.size(), steppedStates.size());
        for (size_t i = 0; i < skippedStates.size(); ++i)
        {
            const auto& a = skippedStates[i];
            const auto& b = steppedStates[i];
            const auto where = "block " + std::to_string (firstBlock + (int) i / voices) + ", voice "
                               + std::to_string ((int) i % voices);
            EXPECT_EQ (a.stage, b.stage) << where;
            EXPECT_EQ (a.time, b.time) << where;
            EXPECT_EQ (a.level, b.level) << where;
            EXPECT_EQ (a.releaseLevel, b.releaseLevel) << where;
            EXPECT_EQ (a.savedTime, b.savedTime) << where;
            EXPECT_EQ (a.startLevel, b.startLevel) << where;
        }
    }
}

TEST (ModMatrixRender, SourceOnOscillatorPitchMovesItByTheAmount)
{
    // "Coarse Pitch" spans -48..48 semitones, so a sum of 0.125 is one octave. The flat
    // shapes give LFOs a known level; envelope 15 sits at its sustain level.
    struct Case { const char* name; int source; float level; float amount; bool bipolar; double semitones; };
    const Case cases[] = {
        { "LFO 1 at 0.5, amount 0.25", 0, 0.5f, 0.25f, false, 12.0 },
        { "LFO 1 at 0.25, amount -0.5", 0, 0.25f, -0.5f, false, -12.0 },
        { "LFO 1 at 0.75 bipolar, amount 0.125", 0, 0.75f, 0.125f, true, 6.0 },
        { "LFO 1 at 1, amount -1: held at the range's end", 0, 1.0f, -1.0f, false, -48.0 },
        { "LFO 15 at 0.2, amount 0.625", 14, 0.2f, 0.625f, false, 12.0 },
        { "Env 15 at sustain 0.4, amount -0.125", 29, 0.4f, -0.125f, false, -4.8 },
        { "no slot", -1, 0.0f, 0.0f, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        if (c.source >= 0 && c.source < 15)
            rig.p.lfoShapes().setShape (c.source, flat (c.level));
        rig.set ("env15A", 0.0f);
        rig.set ("env15H", 0.0f);
        rig.set ("env15D", 0.0f);
        rig.set ("env15S", c.level);
        if (c.source >= 0)
            rig.route (c.source, "osc1Coarse", c.amount, c.bipolar);

        const auto out = rig.render ((int) (0.5 * rate), 69);
        const auto expected = 440.0 * std::exp2 (c.semitones / 12.0);
        EXPECT_NEAR (frequencyOf (out, 0.05, 0.5), expected, expected * 5.0e-4);
    }
}

TEST (ModMatrixRender, SquareLfoOnPitchSwitchesOctavesEachHalfCycle)
{
    // The first LFO runs synced at one beat, 2 Hz at the default 120 BPM: the "Square" shape
    // holds 1 for a quarter second, then 0. An amount of 0.125 is one octave up.
    Rig rig;
    rig.p.lfoShapes().setShape (0, Mod::shapePreset (4));
    rig.route (0, "osc1Coarse", 0.125f, false);

    const auto out = rig.render ((int) (1.0 * rate), 69);
    struct Window { double from, to, hz; };
    const Window windows[] = { { 0.02, 0.23, 880.0 }, { 0.27, 0.48, 440.0 }, { 0.52, 0.73, 880.0 }, { 0.77, 0.98, 440.0 } };
    for (const auto& w : windows)
        EXPECT_NEAR (frequencyOf (out, w.from, w.to), w.hz, 0.5) << w.from << " s";
}

TEST (ModMatrixRender, LfoOnFilterCutoffSoundsLikeTheCutoffItAimsAt)
{
    // Filter 1 (on Osc A) at 1000 Hz, the middle of its skewed 20 Hz..20 kHz range. A routed
    // LFO must give the spectrum of the cutoff that the amount points to in that range,
    // rendered without modulation, and not the spectrum of the unmodulated cutoff.
    juce::NormalisableRange<float> range (20.0f, 20000.0f);
    range.setSkewForCentre (1000.0f);

    struct Case { const char* name; float level; float amount; bool bipolar; float normalised; };
    const Case cases[] = {
        { "up a quarter", 1.0f, 0.25f, false, 0.75f },
        { "down by 0.5 x 0.4", 0.5f, -0.4f, false, 0.3f },
        { "bipolar 0 at 0.75: held at 20 Hz", 0.0f, 0.75f, true, 0.0f },
    };

    const auto renderAt = [] (float cutoffHz, const Case* routed)
    {
        Rig rig;
        rig.set ("f1On", 1.0f);
        rig.set ("f1Cutoff", cutoffHz);
        if (routed != nullptr)
        {
            rig.p.lfoShapes().setShape (0, flat (routed->level));
            rig.route (0, "f1Cutoff", routed->amount, routed->bipolar);
        }
        return rig.render ((int) (0.4 * rate), 57);
    };

    const auto from = (size_t) (0.1 * rate);
    const auto unmodulated = renderAt (1000.0f, nullptr);

    for (const auto& c : cases)
    {
        const auto target = range.convertFrom0to1 (c.normalised);
        SCOPED_TRACE (juce::String (c.name) + ", aiming at " + juce::String (target, 1) + " Hz");
        const auto modulated = renderAt (1000.0f, &c);
        const auto reference = renderAt (target, nullptr);

        double largestMove = 0.0;
        for (int h = 1; h <= 24; ++h)
        {
            const auto hz = 220.0 * h;
            const auto m = levelDb (modulated, from, hz), r = levelDb (reference, from, hz);
            if (r > -90.0)
            {
                EXPECT_NEAR (m, r, 0.2) << "harmonic " << h;
            }
            largestMove = juce::jmax (largestMove, std::abs (m - levelDb (unmodulated, from, hz)));
        }
        EXPECT_GT (largestMove, 6.0);
    }
}

TEST (ModMatrixRender, AnEnvelopeRoutedMidNoteIsWhereSteppingItAllAlongLeftIt)
{
    // A slot on Osc A's pitch reads Env 2, then Env 3 from block `switchAt` on (the amp
    // envelope's long release keeps the first note sounding till then). In `skipping`
    // nothing else reads Env 3, so the voices only log its steps until then; in `stepping`
    // a second slot, of amount 0, reads it from the start. While it is unread Env 3's decay
    // time and sustain move, the first note is released and a third note starts, so that
    // the catch-up has stage changes, new settings and a release to get right; a fourth
    // note is released at the sample it starts, before any step of it. From the switch on,
    // both must render the same samples, and hold Env 3 in the same state. With no attack
    // a note's first step, the note start's of no time, already changes stages.
    constexpr int switchAt = 60;
    constexpr int blocks = 90;

    const auto run = [] (bool stepping, int switchBlock, float attack, std::vector<float>& out, std::vector<EnvelopeState>& states)
    {
        Rig rig;
        for (const auto& [id, value] : { std::pair { "env3A", attack }, { "env3H", 0.03f }, { "env3D", 0.6f }, { "env3S", 0.4f },
                                         { "env3R", 0.35f }, { "env3AC", 0.5f }, { "env3DC", -0.6f }, { "env3RC", 0.3f },
                                         { "env1R", 1.0f } })
            rig.set (id, value);
        rig.route (16, "osc1Coarse", 0.02f, false);
        if (stepping)
            rig.route (17, "osc1Fine", 0.0f, false);
        rig.p.modMatrix().publish();
        for (int v = 0; v < rig.p.getSynth().getNumVoices(); ++v)
            if (auto* voice = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (v)))
                voice->setRandomSeed (1000 + v);

        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            if (b == 4)
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 100);
            if (b == 20)
                rig.set ("env3D", 0.8f);
            if (b == 30)
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 33);
            if (b == 40)
                rig.set ("env3S", 0.55f);
            if (b == 45)
                midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 80), 7);
            if (b == 50)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 70), 20);
                midi.addEvent (juce::MidiMessage::noteOff (1, 72), 20);
            }
            if (b == switchBlock)
                rig.switchSlotSource (17);

            rig.p.processBlock (block, midi);
            if (b >= switchBlock)
                rig.record (block, 4, out, states);
        }
    };

    for (const auto attack : { 0.12f, 0.0f })
    {
        SCOPED_TRACE ("attack " + juce::String (attack));
        std::vector<float> skipped, stepped;
        std::vector<EnvelopeState> skippedStates, steppedStates;
        run (false, switchAt, attack, skipped, skippedStates);
        run (true, switchAt, attack, stepped, steppedStates);

        expectSameAsStepped (skipped, stepped, skippedStates, steppedStates, switchAt, 4);

        // At the switch the first and fourth notes are in their release, the second and third
        // in their decay.
        EXPECT_EQ (steppedStates[0].stage, (int) envRelease);
        EXPECT_EQ (steppedStates[1].stage, (int) envDecay);
        EXPECT_EQ (steppedStates[2].stage, (int) envDecay);
        EXPECT_EQ (steppedStates[3].stage, (int) envRelease);
    }
}

TEST (ModMatrixRender, AnUnreadEnvelopeOfAVoiceStruckAgainStartsAfresh)
{
    // A note ends while Env 3, which nothing reads, is still in its release; the next note
    // takes the same voice (voice 0), and another note after it takes voice 1 (the newest,
    // whose envelopes the read-outs show). From block `switchAt` on a slot reads Env 3: in
    // `skipping` only then, in `stepping` a second slot of amount 0 reads it from the start.
    // Both must render the same samples and hold Env 3 in the same state from the switch on,
    // with voice 0's Env 3 started afresh, not carried on from the last note.
    constexpr int switchAt = 24;
    constexpr int blocks = 40;

    const auto run = [] (bool stepping, float attack, std::vector<float>& out, std::vector<EnvelopeState>& states)
    {
        Rig rig;
        for (const auto& [id, value] : { std::pair { "env3A", attack }, { "env3H", 0.0f }, { "env3D", 0.05f }, { "env3S", 0.5f },
                                         { "env3R", 2.0f }, { "env3AC", 0.4f }, { "env1R", 0.005f } })
            rig.set (id, value);
        rig.route (16, "osc1Coarse", 0.02f, false);
        if (stepping)
            rig.route (17, "osc1Fine", 0.0f, false);
        rig.p.modMatrix().publish();
        for (int v = 0; v < rig.p.getSynth().getNumVoices(); ++v)
            if (auto* voice = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (v)))
                voice->setRandomSeed (2000 + v);
        auto& first = *dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (0));

        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            if (b == 8)
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
            if (b == 16)
            {
                ASSERT_FALSE (first.isVoiceActive()) << "the first note has ended";
                first.catchUpSkippedEnvelopes();
                ASSERT_EQ (first.envelopes.modEnvelope (2).stage, (int) envRelease);
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 40);
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 80), 40);
            }
            if (b == switchAt)
                rig.switchSlotSource (17);

            rig.p.processBlock (block, midi);
            if (b == 16)
            {
                ASSERT_EQ (first.getCurrentlyPlayingNote(), 60) << "the next note takes the same voice";
            }
            if (b >= switchAt)
                rig.record (block, 2, out, states);
        }
    };

    for (const auto attack : { 0.3f, 0.0f })
    {
        SCOPED_TRACE ("attack " + juce::String (attack));
        std::vector<float> skipped, stepped;
        std::vector<EnvelopeState> skippedStates, steppedStates;
        run (false, attack, skipped, skippedStates);
        run (true, attack, stepped, steppedStates);

        expectSameAsStepped (skipped, stepped, skippedStates, steppedStates, switchAt, 2);

        // At the switch both notes are in Env 3's attack (0.3 s) or already in its decay.
        const auto expected = attack > 0.0f ? (int) envAttack : (int) envSustain;
        EXPECT_EQ (steppedStates[0].stage, expected);
        EXPECT_EQ (steppedStates[1].stage, expected);
    }
}

TEST (ModMatrixRender, AnUnreadEnvelopeOfAVoiceStruckAgainTakesTheSettingsOfItsNewNote)
{
    // A voice's note ends while Env 3, which nothing reads, is in its release; then Env 3's
    // decay time or the envelope time scale moves (or nothing does), and the next note takes
    // the same voice. Its log of Env 3 must hold the settings of the new note, not those
    // the last note's log left. From block `switchAt` on a slot reads Env 3: in `skipping`
    // only then, in `stepping` a second slot of amount 0 reads it from the start; both must
    // render the same samples and hold Env 3 in the same state. The slots are bypassed: they
    // read their envelopes but write no sum, so that the voice's envelopes take the block's
    // shared settings. The decay and time scale the last note had would bring the new note's
    // Env 3 to its sustain before the switch; the new ones keep it in its decay.
    constexpr int switchAt = 22;
    constexpr int blocks = 30;
    struct Change
    {
        const char* id;
        float value;
        int stageAtSwitch;
    };

    const auto run = [] (bool stepping, Change change, std::vector<float>& out, std::vector<EnvelopeState>& states)
    {
        Rig rig;
        for (const auto& [id, value] : { std::pair { "env3A", 0.02f }, { "env3H", 0.0f }, { "env3D", 0.05f }, { "env3S", 0.3f },
                                         { "env3R", 2.0f }, { "env3DC", -0.4f }, { "env1R", 0.005f } })
            rig.set (id, value);
        rig.route (16, "osc1Coarse", 0.02f, false);
        if (stepping)
            rig.route (17, "osc1Fine", 0.0f, false);
        for (int k = 0; k < (int) rig.p.modMatrix().slots().size(); ++k)
        {
            auto slot = rig.p.modMatrix().slots()[(size_t) k];
            slot.bypass = true;
            rig.p.modMatrix().setSlot (k, slot);
        }
        rig.p.modMatrix().publish();
        auto& first = *dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (0));

        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            if (b == 4)
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
            if (b == 10 && change.id != nullptr)
                rig.set (change.id, change.value);
            if (b == 12)
            {
                ASSERT_FALSE (first.isVoiceActive()) << "the first note has ended";
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 40);
            }
            if (b == switchAt)
                rig.switchSlotSource (17);

            rig.p.processBlock (block, midi);
            if (b == 12)
            {
                ASSERT_EQ (first.getCurrentlyPlayingNote(), 60) << "the next note takes the same voice";
            }
            if (b >= switchAt)
                rig.record (block, 1, out, states);
        }
    };

    for (const auto change : { Change { "env3D", 0.9f, envDecay }, Change { "envScale", 4.0f, envDecay },
                               Change { nullptr, 0.0f, envSustain } })
    {
        SCOPED_TRACE (change.id != nullptr ? change.id : "nothing");
        std::vector<float> skipped, stepped;
        std::vector<EnvelopeState> skippedStates, steppedStates;
        run (false, change, skipped, skippedStates);
        run (true, change, stepped, steppedStates);

        expectSameAsStepped (skipped, stepped, skippedStates, steppedStates, switchAt, 1);
        EXPECT_EQ (steppedStates[0].stage, change.stageAtSwitch);
    }
}

} // namespace modMatrixRenderTest
