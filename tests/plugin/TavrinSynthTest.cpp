#include "engine/voice/SynthSound.h"
#include "engine/voice/VoiceModulationAccess.h"
#include "plugin/TavrinSynth.h"
#include "support/ProcessorInternals.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavrinSynthTest
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr double blockSeconds = blockSize / sampleRate;

    /** Blocks after which a voice cut by its 3 ms fade has also sat out its 20 ms of silence
        and ended itself. */
    constexpr int blocksToEndAFade = 24;

    /** A key event: note on when `on`, else note off. */
    struct Key
    {
        bool on;
        int note;
    };

    Key down (int note) { return { true, note }; }
    Key up (int note)   { return { false, note }; }

    /** A prepared processor driven block by block. Each step runs some empty blocks and then
        one block with its keys at sample 0; the voices are inspected right after that block. */
    struct Rig
    {
        TavrinAudioProcessor p;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        int idleBlocksPerStep = 3;

        Rig()
        {
            // A long release keeps released voices sounding through the steps; the glide
            // needs a portamento time to run at all.
            set ("env1R", 2.0f);
            set ("portaTime", 0.5f);
            p.prepareToPlay (sampleRate, blockSize);
        }

        void set (const char* id, float plain)
        {
            auto* parameter = p.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }

        void block (const std::vector<Key>& keys = {})
        {
            juce::MidiBuffer midi;
            for (const auto& k : keys)
                midi.addEvent (k.on ? juce::MidiMessage::noteOn (1, k.note, (juce::uint8) 100)
                                    : juce::MidiMessage::noteOff (1, k.note), 0);
            p.processBlock (buffer, midi);
        }

        void step (const std::vector<Key>& keys)
        {
            idle (idleBlocksPerStep);
            block (keys);
        }

        void idle (int blocks)
        {
            for (int i = 0; i < blocks; ++i)
                block();
        }

        /** Cuts every voice and empties the held-key stack, so that cases can share one
            processor. The last note stays. */
        void cutAll()
        {
            // The processor counts repeated note-ons per key; an all-notes-off through the
            // block clears those counts as a host's panic would.
            juce::MidiBuffer panic;
            panic.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            p.processBlock (buffer, panic);

            for (int note = 0; note < 128; ++note)
                p.getSynth().noteOff (1, note, 0.0f, false);
            p.getSynth().allNotesOff (0, false);
            ASSERT_EQ (p.getSynth().getNumHeldNotes(), 0);
            ASSERT_EQ (active(), 0);
        }

        SynthVoice& voice (int i) { return *static_cast<SynthVoice*> (p.getSynth().getVoice (i)); }

        int count (bool (*accept) (SynthVoice&))
        {
            int n = 0;
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                n += accept (voice (i)) ? 1 : 0;
            return n;
        }

        int active()   { return count ([] (SynthVoice& v) { return v.isVoiceActive(); }); }
        int sounding() { return count ([] (SynthVoice& v) { return v.isVoiceActive() && ! v.isFading(); }); }

        /** The sounding (not fading) voice with the newest note stamp, or null. */
        SynthVoice* newest()
        {
            SynthVoice* best = nullptr;
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (auto& v = voice (i); v.isVoiceActive() && ! v.isFading() && (best == nullptr || v.noteStamp > best->noteStamp))
                    best = &v;
            return best;
        }

        /** The voices the synthesiser holds for a note (as started, legato moves aside). */
        std::vector<SynthVoice*> voicesOn (int note)
        {
            std::vector<SynthVoice*> found;
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (voice (i).isVoiceActive() && voice (i).getCurrentlyPlayingNote() == note)
                    found.push_back (&voice (i));
            return found;
        }
    };

    /** A voice that only holds its note, for driving the synthesiser without the engine. */
    struct PlainVoice : juce::SynthesiserVoice
    {
        bool canPlaySound (juce::SynthesiserSound*) override { return true; }
        void startNote (int, float, juce::SynthesiserSound*, int) override {}
        void stopNote (float, bool) override { clearCurrentNote(); }
        void pitchWheelMoved (int) override {}
        void controllerMoved (int, int) override {}
        void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    };
}

//==============================================================================
/** The allocation tests share one processor: building and preparing one costs far more
    than all the cases together. Each test starts with every voice cut, no key held and the
    allocation parameters at their defaults. */
class TavrinSynthAllocation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()    { shared = std::make_unique<Rig>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override
    {
        rig.cutAll();
        rig.idleBlocksPerStep = 3;
        rig.set ("voiceMono", 0.0f);
        rig.set ("voiceLegato", 0.0f);
        rig.set ("portaAlways", 0.0f);
        rig.set ("polyVoices", 32.0f);
    }

    static inline std::unique_ptr<Rig> shared;
    Rig& rig = *shared;
};

TEST_F (TavrinSynthAllocation, GlideAndRetriggerFollowTheHeldKeys)
{
    struct Case
    {
        const char* name;
        bool mono, legato, portaAlways;
        std::vector<std::vector<Key>> steps;
        int expectedNote;       ///< the note the newest (mono: the first) voice plays
        int expectedGlideFrom;  ///< -1: no glide
        bool expectRetrigger;   ///< envelopes and LFOs restarted by the last step
    };

    const Case cases[] = {
        { "mono legato: second key glides without retrigger", true, true, false,
          { { down (60) }, { down (64) } }, 64, 60, false },
        { "mono legato: releasing it glides back to the held key", true, true, false,
          { { down (60) }, { down (64) }, { up (64) } }, 60, 64, false },
        { "mono legato: falls back to the newest of several held keys", true, true, false,
          { { down (60) }, { down (64) }, { down (67) }, { up (67) } }, 64, 67, false },
        { "mono legato off: second key retriggers", true, false, false,
          { { down (60) }, { down (64) } }, 64, 60, true },
        { "mono legato off: fall-back retriggers", true, false, false,
          { { down (60) }, { down (64) }, { up (64) } }, 60, 64, true },
        { "mono legato: releasing another key keeps the sounding note", true, true, false,
          { { down (60) }, { down (64) }, { up (60) } }, 64, 60, false },
        { "mono, portaAlways off: a key after silence does not glide", true, true, false,
          { { down (60) }, { up (60) }, { down (64) } }, 64, -1, true },
        { "mono, portaAlways on: a key after silence glides from the last note", true, true, true,
          { { down (60) }, { up (60) }, { down (64) } }, 64, 60, true },
        { "poly: new key glides from the held key", false, false, false,
          { { down (60) }, { down (64) } }, 64, 60, true },
        { "poly: glides from the previous held key, not the last note", false, false, false,
          { { down (60) }, { down (64) }, { up (64) }, { down (67) } }, 67, 60, true },
        { "poly, portaAlways off: a key after silence does not glide", false, false, false,
          { { down (60) }, { up (60) }, { down (64) } }, 64, -1, true },
        { "poly, portaAlways on: a key after silence glides from the last note", false, false, true,
          { { down (60) }, { up (60) }, { down (64) } }, 64, 60, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.cutAll();
        rig.set ("voiceMono", c.mono ? 1.0f : 0.0f);
        rig.set ("voiceLegato", c.legato ? 1.0f : 0.0f);
        rig.set ("portaAlways", c.portaAlways ? 1.0f : 0.0f);

        for (const auto& s : c.steps)
            rig.step (s);

        EXPECT_EQ (ProcessorInternals::engineState (rig.p).glide, c.expectedGlideFrom >= 0);
        if (c.expectedGlideFrom >= 0)
        {
            EXPECT_EQ (ProcessorInternals::engineState (rig.p).glideFromNote, c.expectedGlideFrom);
        }

        auto* v = c.mono ? &rig.voice (0) : rig.newest();
        ASSERT_NE (v, nullptr);
        ASSERT_TRUE (v->isVoiceActive());
        EXPECT_EQ (v->played.note, c.expectedNote);
        EXPECT_EQ (VoiceModulationAccess::glideDuration (v->modulation) > 0.0, c.expectedGlideFrom >= 0);
        if (c.expectedGlideFrom >= 0 && ! c.mono)
        {
            EXPECT_FLOAT_EQ (VoiceModulationAccess::glideStart (v->modulation), (float) c.expectedGlideFrom);
        }

        // A restart zeroes the time since note start in the last step's block.
        const auto sinceStart = VoiceModulationAccess::timeSinceStart (v->modulation);
        EXPECT_EQ (sinceStart < 2.0 * blockSeconds, c.expectRetrigger) << sinceStart;

        if (c.mono)
        {
            EXPECT_EQ (rig.active(), 1) << "mono plays on one voice";
            EXPECT_EQ (rig.p.getSynth().getMonoNote(), c.expectedNote);
            EXPECT_FALSE (v->released);
        }
    }
}

TEST_F (TavrinSynthAllocation, MonoReleasesOnlyWhenTheLastHeldKeyGoesUp)
{
    rig.set ("voiceMono", 1.0f);
    rig.set ("voiceLegato", 1.0f);

    rig.step ({ down (60) });
    rig.step ({ down (64) });
    rig.step ({ up (60) });
    EXPECT_FALSE (rig.voice (0).released) << "another key's release leaves the voice alone";
    EXPECT_EQ (rig.voice (0).played.note, 64);

    rig.step ({ up (64) });
    EXPECT_TRUE (rig.voice (0).isVoiceActive()) << "released, in its release";
    EXPECT_TRUE (rig.voice (0).released);
    EXPECT_EQ (rig.p.getSynth().getNumHeldNotes(), 0);
    EXPECT_EQ (rig.active(), 1);
}

TEST_F (TavrinSynthAllocation, RestrikingAReleasingKeyFadesTheOldVoiceAndStartsAFreshOne)
{
    rig.step ({ down (60) });
    rig.step ({ up (60) });
    auto before = rig.voicesOn (60);
    ASSERT_EQ (before.size(), 1u) << "the released voice is still in its release";
    auto* old = before.front();

    rig.step ({ down (60) });
    const auto after = rig.voicesOn (60);
    ASSERT_EQ (after.size(), 2u);
    EXPECT_GE (old->fadeOutCounter, 0) << "the old voice fades out";
    auto* fresh = after[0] == old ? after[1] : after[0];
    EXPECT_EQ (fresh->fadeOutCounter, -1);
    EXPECT_TRUE (fresh->isKeyDown());
    EXPECT_GT (fresh->noteStamp, old->noteStamp);

    rig.idle (blocksToEndAFade);
    EXPECT_FALSE (old->isVoiceActive()) << "the faded voice has ended itself";
    EXPECT_EQ (rig.voicesOn (60).size(), 1u);
}

TEST_F (TavrinSynthAllocation, AtThePolyphonyLimitTheRightVoiceFades)
{
    struct Case
    {
        const char* name;
        int polyVoices;
        std::vector<std::vector<Key>> steps;   ///< the last step is the key that exceeds the limit
        int expectedVictim;                    ///< the note whose voice fades
    };

    const auto eightHeld = std::vector<std::vector<Key>> { { down (60) }, { down (61) }, { down (62) }, { down (63) },
                                                           { down (64) }, { down (65) }, { down (66) }, { down (67) } };
    auto with = [] (std::vector<std::vector<Key>> steps, std::vector<std::vector<Key>> more)
    {
        steps.insert (steps.end(), more.begin(), more.end());
        return steps;
    };

    const Case cases[] = {
        { "oldest held when no key is up", 8, with (eightHeld, { { down (70) } }), 60 },
        { "a released voice before an older held one", 8, with (eightHeld, { { up (65) }, { down (70) } }), 65 },
        { "the oldest of the released voices", 8, with (eightHeld, { { up (65) }, { up (62) }, { down (70) } }), 62 },
        { "the next key takes the next released voice", 8,
          with (eightHeld, { { up (65) }, { up (62) }, { down (70) }, { down (71) } }), 65 },
        { "polyphony 1: each key fades the one before", 1, { { down (60) }, { down (64) } }, 60 },
        { "polyphony 1: also after its release", 1, { { down (60) }, { up (60) }, { down (64) } }, 60 },
    };

    rig.idleBlocksPerStep = blocksToEndAFade;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.cutAll();
        rig.set ("polyVoices", (float) c.polyVoices);

        for (const auto& s : c.steps)
            rig.step (s);

        const auto victims = rig.voicesOn (c.expectedVictim);
        ASSERT_EQ (victims.size(), 1u);
        EXPECT_GE (victims.front()->fadeOutCounter, 0) << "the victim fades rather than cuts";

        const auto newNote = c.steps.back().front().note;
        const auto started = rig.voicesOn (newNote);
        ASSERT_EQ (started.size(), 1u);
        EXPECT_NE (started.front(), victims.front()) << "the new note starts on a free voice";
        EXPECT_FALSE (started.front()->isFading());

        EXPECT_EQ (rig.sounding(), c.polyVoices);
        EXPECT_EQ (rig.active(), c.polyVoices + 1) << "only the victim of this step still fades";
    }
}

TEST_F (TavrinSynthAllocation, AChordTakesTheFreeVoicesInOrderAndFadesTheOldestAtTheLimit)
{
    rig.set ("polyVoices", 8.0f);

    std::vector<Key> chord;
    for (int note = 50; note < 62; ++note)
        chord.push_back (down (note));
    rig.block (chord);

    // Each key takes the first free voice; past the limit each fades the oldest held one.
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (rig.voice (i).getCurrentlyPlayingNote(), 50 + i);
        EXPECT_EQ (rig.voice (i).isFading(), i < 4);
    }
    EXPECT_FALSE (rig.voice (12).isVoiceActive());

    // A key struck again fades its old voice and starts on the first free one.
    rig.block ({ down (55) });
    EXPECT_TRUE (rig.voice (5).isFading());
    EXPECT_EQ (rig.voice (12).getCurrentlyPlayingNote(), 55);
    EXPECT_FALSE (rig.voice (12).isFading());
    EXPECT_EQ (rig.sounding(), 8);
}

TEST_F (TavrinSynthAllocation, AKeyBurstKeepsTheNewestKeysWithinTheVoices)
{
    rig.set ("polyVoices", 8.0f);

    std::vector<Key> burst;
    for (int note = 20; note < 110; ++note)
        burst.push_back (down (note));
    rig.block (burst);

    EXPECT_EQ (rig.sounding(), 8);
    EXPECT_LE (rig.active(), 64);
    for (int note = 102; note < 110; ++note)
    {
        const auto on = rig.voicesOn (note);
        ASSERT_EQ (on.size(), 1u) << note;
        EXPECT_FALSE (on.front()->isFading()) << "the newest keys sound: " << note;
    }

    rig.block();
    EXPECT_EQ (rig.sounding(), 8) << "faded voices in their silent tail do not count";
    rig.idle (blocksToEndAFade);
    EXPECT_EQ (rig.active(), 8) << "the faded voices have ended";
}

TEST_F (TavrinSynthAllocation, WithEveryVoiceBusyNotesStillStartWithoutAllocating)
{
    rig.set ("polyVoices", 64.0f);

    std::vector<Key> all;
    for (int note = 30; note < 94; ++note)
        all.push_back (down (note));
    rig.block (all);
    ASSERT_EQ (rig.sounding(), 64);

    // A 65th key finds neither a free nor another fading voice and restarts its victim; a held
    // key struck again finds no free voice either and gets the base class's choice, its own
    // old voice. (The counter sees operator new only, not malloc.)
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    midi.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 0);

    const AllocationCounter counter;
    rig.p.processBlock (rig.buffer, midi);
    EXPECT_EQ (counter.count(), 0u);

    EXPECT_TRUE (rig.voicesOn (30).empty()) << "the oldest held voice was taken over";
    EXPECT_EQ (rig.voicesOn (100).size(), 1u);
    EXPECT_EQ (rig.voicesOn (50).size(), 1u);
    EXPECT_EQ (rig.active(), 64);
}

TEST_F (TavrinSynthAllocation, WithNoFreeVoiceAnotherFadingVoiceIsTakenOverBeforeTheVictim)
{
    rig.set ("polyVoices", 63.0f);

    std::vector<Key> held;
    for (int note = 30; note < 93; ++note)
        held.push_back (down (note));
    rig.block (held);
    ASSERT_EQ (rig.sounding(), 63);

    // Key 100 fades 30 and takes the last free voice; key 101 fades 31 and, with no voice
    // free, takes over the voice fading from 30 while 31 keeps fading.
    rig.block ({ down (100), down (101) });

    EXPECT_TRUE (rig.voicesOn (30).empty());
    const auto victim = rig.voicesOn (31);
    ASSERT_EQ (victim.size(), 1u);
    EXPECT_GE (victim.front()->fadeOutCounter, 0);
    for (const auto note : { 100, 101 })
    {
        const auto on = rig.voicesOn (note);
        ASSERT_EQ (on.size(), 1u) << note;
        EXPECT_FALSE (on.front()->isFading()) << note;
    }
    EXPECT_EQ (rig.sounding(), 63);
    EXPECT_EQ (rig.active(), 64);
}

TEST_F (TavrinSynthAllocation, PolyNoteOffRespectsTheSustainPedal)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 2);
    rig.p.processBlock (rig.buffer, midi);

    const auto on = rig.voicesOn (60);
    ASSERT_EQ (on.size(), 1u);
    EXPECT_FALSE (on.front()->isKeyDown());
    EXPECT_FALSE (on.front()->released) << "the pedal holds the note";
}

//==============================================================================
TEST (TavrinSynth, NoteOnsInsideABlockChooseTheVoicesTheSameEventsOneByOneDo)
{
    // Inside a block, note-ons that follow each other choose from facts kept of the voices;
    // the same events handed to the synthesiser one by one outside a block read every voice
    // each time. Random blocks of key downs (many on keys already sounding), key ups and
    // pedal moves at a low polyphony, with renders that end voices in between, must leave
    // both with the same notes on the same voices in the same states.
    Rig inBlock, oneByOne;
    for (auto* rig : { &inBlock, &oneByOne })
    {
        rig->set ("env1R", 0.01f);
        rig->set ("polyVoices", 6.0f);
        rig->block();
        for (int i = 0; i < rig->p.getSynth().getNumVoices(); ++i)
            rig->voice (i).setRandomSeed (1000 + i);
    }

    juce::Random random (119);
    bool pedal = false;
    const juce::MidiBuffer none;

    for (int round = 0; round < 200; ++round)
    {
        juce::MidiBuffer midi;
        const auto events = 1 + random.nextInt (40);
        for (int e = 0; e < events; ++e)
        {
            const auto kind = random.nextInt (12);
            const auto key = 40 + random.nextInt (24);
            if (kind < 8)
                midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (2), key, (juce::uint8) (1 + random.nextInt (127))), 0);
            else if (kind < 11)
                midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
            else
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (pedal = ! pedal) ? 127 : 0), 0);
        }

        inBlock.p.getSynth().renderNextBlock (inBlock.buffer, midi, 0, blockSize);

        for (const auto event : midi)
            oneByOne.p.getSynth().handleMidiEvent (event.getMessage());
        oneByOne.p.getSynth().renderNextBlock (oneByOne.buffer, none, 0, blockSize);

        const auto idle = random.nextInt (6);
        for (int b = 0; b < idle; ++b)
            for (auto* rig : { &inBlock, &oneByOne })
                rig->p.getSynth().renderNextBlock (rig->buffer, none, 0, blockSize);

        for (int i = 0; i < inBlock.p.getSynth().getNumVoices(); ++i)
        {
            auto& a = inBlock.voice (i);
            auto& b = oneByOne.voice (i);
            ASSERT_EQ (a.getCurrentlyPlayingNote(), b.getCurrentlyPlayingNote()) << "round " << round << ", voice " << i;
            ASSERT_EQ (a.isFading(), b.isFading()) << "round " << round << ", voice " << i;
            ASSERT_EQ (a.isKeyDown(), b.isKeyDown()) << "round " << round << ", voice " << i;
            ASSERT_EQ (a.released, b.released) << "round " << round << ", voice " << i;
        }
    }
}

//==============================================================================
TEST (TavrinSynth, HeldKeyStackKeepsAtMostOneHundredAndTwentyEightKeys)
{
    std::atomic<float> polyVoices { 2.0f }, mono { 0.0f };
    TavrinSynth synth;
    synth.setEngine (nullptr, { &polyVoices }, { &mono }, {}, {});
    synth.addVoice (new PlainVoice());
    synth.addVoice (new PlainVoice());
    synth.addSound (new SynthSound());

    for (int note = 0; note < TavrinSynth::maxHeldNotes; ++note)
        synth.noteOn (1, note, 0.5f);
    ASSERT_EQ (synth.getNumHeldNotes(), 128);

    // A key number no MIDI message carries is the only way to a 129th distinct key.
    synth.noteOn (1, 128, 0.5f);
    EXPECT_EQ (synth.getNumHeldNotes(), 128) << "not pushed";
    EXPECT_EQ (synth.getHeldNote (127).note, 127);
    EXPECT_EQ (synth.getLastNote(), 128);
    bool plays = false;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        plays = plays || synth.getVoice (i)->getCurrentlyPlayingNote() == 128;
    EXPECT_TRUE (plays) << "the note still plays";
    EXPECT_EQ (synth.getNoteOnCounter(), 129u);

    // A key pressed again moves to the top; a released key leaves the stack from wherever it is.
    synth.noteOn (1, 5, 0.25f);
    EXPECT_EQ (synth.getNumHeldNotes(), 128);
    EXPECT_EQ (synth.getHeldNote (127).note, 5);
    EXPECT_FLOAT_EQ (synth.getHeldNote (127).velocity, 0.25f);
    EXPECT_EQ (synth.getHeldNote (5).note, 6);

    synth.noteOff (1, 100, 0.0f, true);
    synth.noteOff (1, 128, 0.0f, true);
    EXPECT_EQ (synth.getNumHeldNotes(), 127);
    EXPECT_EQ (synth.getHeldNote (99).note, 101);
}

TEST (TavrinSynth, VoicesPastThoseWhoseFactsAreKeptAreChosenAlike)
{
    // 130 voices: the last two lie past the facts the synthesiser keeps and are read afresh.
    std::atomic<float> polyVoices { 200.0f }, mono { 0.0f };
    TavrinSynth synth;
    synth.setEngine (nullptr, { &polyVoices }, { &mono }, {}, {});
    constexpr int numVoices = 130;
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new PlainVoice());
    synth.addSound (new SynthSound());

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer chord;
    for (int note = 0; note < numVoices - 2; ++note)
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    synth.setCurrentPlaybackSampleRate (sampleRate);
    synth.renderNextBlock (buffer, chord, 0, blockSize);

    // Two keys on another channel take the last two voices; then keys struck again, on
    // their own channel, each free their voice (these voices stop at once) and take it
    // again as the first free one.
    juce::MidiBuffer more;
    for (const auto& [channel, note] : std::vector<std::pair<int, int>> { { 2, 10 }, { 2, 11 }, { 1, 5 }, { 2, 11 }, { 1, 127 } })
        more.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
    synth.renderNextBlock (buffer, more, 0, blockSize);

    for (int i = 0; i < numVoices; ++i)
    {
        EXPECT_EQ (synth.getVoice (i)->getCurrentlyPlayingNote(), i < 128 ? i : i - 118) << i;
        EXPECT_TRUE (synth.getVoice (i)->isPlayingChannel (i < 128 ? 1 : 2)) << i;
    }
}

TEST (TavrinSynth, MonoWithoutASoundStillTracksTheKeys)
{
    std::atomic<float> polyVoices { 8.0f }, mono { 1.0f };
    TavrinSynth synth;
    synth.setEngine (nullptr, { &polyVoices }, { &mono }, {}, {});
    synth.addVoice (new PlainVoice());

    synth.noteOn (1, 60, 0.5f);
    synth.noteOn (1, 64, 0.5f);
    EXPECT_FALSE (synth.getVoice (0)->isVoiceActive());
    EXPECT_EQ (synth.getMonoNote(), 64);
    EXPECT_EQ (synth.getLastNote(), 64);
    EXPECT_EQ (synth.getNumHeldNotes(), 2);
}

} // namespace tavrinSynthTest
