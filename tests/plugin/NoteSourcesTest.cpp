/*
 * Sends MIDI through the processor's note stages and compares what comes out, event by event, with
 * the expected position, key, velocity and channel. Most tests run the stages alone, one
 * 512-sample block at a time and without rendering audio, so time is counted in blocks. Held keys,
 * sent notes and requests carry over from block to block, which makes the order of calls within a
 * test matter. The arpeggiator zone and the step after the arpeggiator are called on their own,
 * and the last test runs full blocks to count allocations.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/preview/PreviewPlayer.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "support/ProcessorInternals.h"
#include "support/SettingsAccess.h"
#include "support/AllocationCounter.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

#include <vector>

/** Runs the note sources of a block on their own: everything the block does to its MIDI
    before the arpeggiators. */
struct NoteSourcesAccess
{
    // Calls the two halves back to back, with no clip step between them, and reads the controllers
    // last, from the MIDI the halves leave behind. The buffer is edited in place.
    static void run (TavrinAudioProcessor& p, juce::MidiBuffer& midi, int numSamples)
    {
        p.sub->runNoteSourcesBeforeClips (midi, numSamples);
        p.sub->runNoteSourcesAfterClips (midi, numSamples);
        p.sub->readControllers (midi);
    }

    static void arpKeyZone (TavrinAudioProcessor& p, juce::MidiBuffer& midi) { p.sub->arpKeyZone (midi); }
    // A null arp means that the arpeggiator publishes no expressions for this block.
    static void finishArpeggiatorNotes (TavrinAudioProcessor& p, juce::MidiBuffer& midi, const NoteExpression* arp = nullptr)
    {
        p.sub->finishArpeggiatorNotes (midi, arp);
    }
};

namespace noteSourcesTest
{

namespace
{
    constexpr double sr = 48000.0;
    constexpr int blockSize = 512;

    struct Note
    {
        int position;
        bool on;
        int note;
        int velocity = 0;
        int channel = 1;

        // Compares all five fields, so a note on the wrong channel or one sample late fails as
        // well.
        bool operator== (const Note& other) const
        {
            return position == other.position && on == other.on && note == other.note
                && velocity == other.velocity && channel == other.channel;
        }
    };

    // GoogleTest uses this to print notes in words when two lists differ.
    std::ostream& operator<< (std::ostream& os, const Note& n)
    {
        return os << (n.on ? "on " : "off ") << n.note << " at " << n.position << " vel " << n.velocity << " ch " << n.channel;
    }

    // Leaves out everything but notes. A note-off gets velocity 0 whatever its release velocity,
    // and a note-on with velocity 0 counts as a note-off, so both match what off() builds.
    std::vector<Note> notesOf (const juce::MidiBuffer& midi)
    {
        std::vector<Note> notes;
        for (const auto event : midi)
        {
            const auto m = event.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ event.samplePosition, m.isNoteOn(), m.getNoteNumber(), m.isNoteOn() ? (int) m.getVelocity() : 0, m.getChannel() });
        }
        return notes;
    }

    Note on (int position, int note, int velocity = 100, int channel = 1) { return { position, true, note, velocity, channel }; }
    Note off (int position, int note, int channel = 1) { return { position, false, note, 0, channel }; }

    struct Rig
    {
        TavrinAudioProcessor p;

        // Each test builds its own processor, so keys held in one test cannot reach another.
        Rig() { p.prepareToPlay (sr, blockSize); }

        void set (const char* id, float value) { p.apvts.getRawParameterValue (id)->store (value); }

        /** One block of the note sources; returns the notes they send on. */
        std::vector<Note> block (std::initializer_list<std::pair<int, juce::MidiMessage>> input = {})
        {
            // The buffer sorts events by position and keeps the order of insertion for equal
            // positions. Positions must stay below the 512 samples of the block.
            juce::MidiBuffer midi;
            for (const auto& [position, message] : input)
                midi.addEvent (message, position);
            NoteSourcesAccess::run (p, midi, blockSize);
            return notesOf (midi);
        }
    };

    // The velocity of 100 is the default of on(), so expected lists can leave it out.
    juce::MidiMessage noteOn (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
    juce::MidiMessage noteOff (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0); }

    // Learn targets and map entries hold an index into this list, not an id. A missing id gives
    // -1, which is also the value of an unarmed learn target, so check the result before using it.
    int rangedIndex (const TavrinAudioProcessor& p, const juce::String& id)
    {
        for (int i = 0; i < p.getMidiMapState().getParameters().size(); ++i)
            if (p.getMidiMapState().getParameters()[i]->getParameterID() == id)
                return i;
        return -1;
    }
}

//==============================================================================
TEST (NoteSources, AuditionChordEndsAtTheEndOfTheBlockPastOnePointFourSeconds)
{
    Rig rig;
    rig.p.getPreviewPlayer().requestAudition (2);

    EXPECT_EQ (rig.block(), (std::vector<Note> { on (0, 48), on (0, 55), on (0, 60), on (0, 63) }));

    // 1.4 s is 67200 samples, 131.25 blocks: the countdown ends in the 132nd block after.
    for (int b = 1; b < 132; ++b)
        ASSERT_TRUE (rig.block().empty()) << "block " << b;

    // Block 0 sent the chord. The 131 silent blocks use up 131 x 512 = 67072 of the 67200 samples,
    // and the remaining 128 run out in this one. The note-offs fall on its last sample, not on the
    // exact one.
    EXPECT_EQ (rig.block(), (std::vector<Note> { off (511, 48), off (511, 55), off (511, 60), off (511, 63) }));
    EXPECT_TRUE (rig.block().empty());
}

TEST (NoteSources, NewAuditionCutsTheOneSounding)
{
    Rig rig;
    rig.p.getPreviewPlayer().requestAudition (2);
    rig.block();
    rig.block();

    struct Case { int request; std::vector<Note> expected; };
    // The cases build on each other: each list begins with the note-offs of the case before. The
    // cut comes ahead of the new note at the same position, so repeating key 60 ends the old note
    // and not the new one.
    const Case cases[] = {
        { 1, { off (0, 48), off (0, 55), off (0, 60), off (0, 63), on (0, 36) } },
        { 0, { off (0, 36), on (0, 60) } },
        { 7, { off (0, 60), on (0, 60) } },
    };

    for (const auto& c : cases)
    {
        rig.p.getPreviewPlayer().requestAudition (c.request);
        EXPECT_EQ (rig.block(), c.expected) << "request " << c.request;
    }
}

TEST (NoteSources, PreviewNoteCutsThePreviousPreview)
{
    Rig rig;
    rig.p.getPreviewPlayer().previewNote (64, 90);
    EXPECT_EQ (rig.block(), (std::vector<Note> { on (0, 64, 90) }));

    // Key 200 becomes 127 and velocity 0 becomes 1, since a note-on with velocity 0 would mean a
    // note-off.
    rig.p.getPreviewPlayer().previewNote (200, 0);
    EXPECT_EQ (rig.block(), (std::vector<Note> { off (0, 64), on (0, 127, 1) })) << "note and velocity clamped";

    // 0.35 s is 16800 samples, 32.8 blocks.
    for (int b = 1; b < 33; ++b)
        ASSERT_TRUE (rig.block().empty()) << "block " << b;
    // The 32 silent blocks cover 16384 samples, and the remaining 416 end inside this block. As
    // with the audition, the note-off is placed at sample 511.
    EXPECT_EQ (rig.block(), (std::vector<Note> { off (511, 127) }));
}

TEST (NoteSources, KeyHeldByTwoSourcesSoundsUntilTheLastNoteOff)
{
    Rig rig;
    rig.p.getPreviewPlayer().previewNote (60, 100);
    // Both note-ons pass, so the key is struck twice, but from here on two sources hold it.
    EXPECT_EQ (rig.block ({ { 5, noteOn (60) } }), (std::vector<Note> { on (0, 60), on (5, 60) }));

    EXPECT_TRUE (rig.block ({ { 7, noteOff (60) } }).empty()) << "the host's note-off is swallowed";

    std::vector<Note> later;
    // Runs until a block sends something. The preview ends after about 33 blocks, so the limit of
    // 40 just keeps a failure from looping forever.
    for (int b = 0; b < 40 && later.empty(); ++b)
        later = rig.block();
    EXPECT_EQ (later, (std::vector<Note> { off (511, 60) })) << "the preview's note-off ends the key";

    // All notes off forgets the stacked keys.
    rig.block ({ { 0, noteOn (62) }, { 1, noteOn (62) }, { 2, juce::MidiMessage::allNotesOff (1) } });
    // Key 62 was struck twice, so its first note-off would be swallowed if the count had survived.
    // It passes because the count was cleared.
    EXPECT_EQ (rig.block ({ { 3, noteOff (62) } }), (std::vector<Note> { off (3, 62) }));
}

TEST (NoteSources, SwallowedNoteOffKeepsEveryOtherEventOfItsBlockInOrder)
{
    Rig rig;
    EXPECT_EQ (rig.block ({ { 0, noteOn (60) }, { 1, noteOn (60) } }), (std::vector<Note> { on (0, 60), on (1, 60) }));

    // The first note-off of the doubled key goes; what came before it and after it stays.
    juce::MidiBuffer midi;
    // Built by hand because Rig::block() returns notes and would not show whether the controller
    // came through.
    midi.addEvent (noteOn (64), 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 3);
    midi.addEvent (noteOff (60), 4);
    midi.addEvent (noteOff (64), 6);
    midi.addEvent (noteOff (60), 8);
    NoteSourcesAccess::run (rig.p, midi, blockSize);

    EXPECT_EQ (notesOf (midi), (std::vector<Note> { on (2, 64), off (6, 64), off (8, 60) }));
    // Five events went in and one note-off was removed.
    EXPECT_EQ (midi.getNumEvents(), 4) << "the controller passes";
}

TEST (NoteSources, NoteOffEndsTheNoteItsNoteOnWasSentAs)
{
    struct Case { const char* name; const char* id; float during; float after; int played; int sent; };
    // The setting changes between note-on and note-off, so a note-off worked out afresh would miss
    // its note. In the last case 10 - 24 = -14 is held at 0, while a fresh calculation with +5
    // would release key 15 and leave key 0 sounding.
    const Case cases[] = {
        { "transpose", "transpose", 12.0f, 0.0f, 60, 72 },
        { "scale", "scaleType", 1.0f, 0.0f, 61, 60 },
        { "transpose down", "transpose", -24.0f, 5.0f, 10, 0 },
    };

    Rig rig;
    // Each case has a channel of its own, so a remembered note of one case cannot answer the
    // note-off of another.
    int channel = 1;
    for (const auto& c : cases)
    {
        rig.set (c.id, c.during);
        EXPECT_EQ (rig.block ({ { 3, noteOn (c.played, channel) } }), (std::vector<Note> { on (3, c.sent, 100, channel) })) << c.name;

        rig.set (c.id, c.after);
        EXPECT_EQ (rig.block ({ { 4, noteOff (c.played, channel) } }), (std::vector<Note> { off (4, c.sent, channel) })) << c.name;

        // The entry is used up: the next note-off of that key passes unchanged.
        rig.set (c.id, 0.0f);
        EXPECT_EQ (rig.block ({ { 6, noteOff (c.played, channel) } }), (std::vector<Note> { off (6, c.played, channel) })) << c.name;
        ++channel;
    }
}

TEST (NoteSources, ClipNotesForTheMidiOutputAreTransposed)
{
    Rig rig;
    rig.set ("transpose", 2.0f);
    rig.set ("scaleType", 1.0f);
    // Written into the scratch buffer directly, standing in for what a clip would send to the MIDI
    // output. It must be there before the block runs.
    ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::clipOut].addEvent (noteOn (61), 9);
    ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::clipOut].addEvent (juce::MidiMessage::controllerEvent (1, 20, 5), 10);

    rig.block();
    const auto& transposed = ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::transposedClipOut];
    EXPECT_EQ (notesOf (transposed), (std::vector<Note> { on (9, 62) })) << "61 + 2 = 63 snaps down to 62";
    EXPECT_EQ (transposed.getNumEvents(), 2) << "other events are kept";
}

TEST (NoteSources, ScaleSnapPrefersTheLowerNeighbour)
{
    struct Case { int note; int scale; int key; int expected; };
    // Fields are note, scale, key and expected result. Note 63 in key 2 lies one step above the
    // root, so it drops to 62. Note 0 has nothing below it and has to go up to 1. Scale 99 lies
    // beyond the table yet still snaps 61 to 60, while scale 0 holds every note and changes
    // nothing.
    const Case cases[] = {
        { 61, 1, 0, 60 }, { 66, 1, 0, 65 }, { 60, 1, 0, 60 }, { 63, 1, 2, 62 },
        { 1, 1, 0, 0 }, { 126, 9, 0, 125 }, { 0, 2, 1, 1 }, { 61, 99, 0, 60 }, { 61, 0, 0, 61 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TavrinAudioProcessor::snapToScale (c.note, c.scale, c.key), c.expected)
            << c.note << " scale " << c.scale << " key " << c.key;

    // Every row, key and note: the result is in the scale and no note in the scale is
    // nearer (the lower wins at equal distance).
    const std::vector<std::vector<int>> rows {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 0, 2, 4, 5, 7, 9, 11 }, { 0, 2, 3, 5, 7, 8, 10 },
        { 0, 2, 3, 5, 7, 8, 11 }, { 0, 2, 3, 5, 7, 9, 10 }, { 0, 1, 3, 5, 7, 8, 10 }, { 0, 2, 4, 6, 7, 9, 11 },
        { 0, 2, 4, 5, 7, 9, 10 }, { 0, 2, 4, 7, 9 }, { 0, 3, 5, 7, 10 }, { 0, 3, 5, 6, 7, 10 },
    };
    for (int scale = 0; scale < (int) rows.size(); ++scale)
    {
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // one: note 0 in key 1 gives -1, then 11.
        const auto inScale = [&] (int n, int key) { const auto& r = rows[(size_t) scale]; return std::find (r.begin(), r.end(), ((n - key) % 12 + 12) % 12) != r.end(); };

        for (int key = 0; key < 12; ++key)
        {
            for (int note = 0; note < 128; ++note)
            {
                int expected = note;
                // Searches outwards from the note itself and tries the lower side first at each
                // distance. For 61 in scale 1, key 0, the first hit is 60 at distance 1, before 62
                // is looked at. The limits keep the result within 0 to 127.
                for (int d = 0; d < 12; ++d)
                {
                    if (note - d >= 0 && inScale (note - d, key)) { expected = note - d; break; }
                    if (note + d <= 127 && inScale (note + d, key)) { expected = note + d; break; }
                }
                ASSERT_EQ (TavrinAudioProcessor::snapToScale (note, scale, key), expected) << note << " scale " << scale << " key " << key;
            }
        }
    }
}

TEST (NoteSources, ArpeggiatorZoneFoldsNotesIntoItOrLetsThemPass)
{
    struct Case { const char* name; int lo, hi; bool fold; int velocityLow; int note; int arpNote; };   // arpNote -1: bypass
    // Folding moves a note by octaves: 40 + 12 = 52 and 70 - 12 = 58. A zone narrower than an
    // octave can be missed: 66 - 12 = 54 lies below 60, so the note bypasses. Notes are sent with
    // velocity 100, just under the limit of 101 in the last case.
    const Case cases[] = {
        { "folded up", 48, 59, true, 1, 40, 52 },
        { "folded down", 48, 59, true, 1, 70, 58 },
        { "folds below the zone", 60, 64, true, 1, 66, -1 },
        { "no fold", 48, 59, false, 1, 40, -1 },
        { "inside", 48, 59, false, 1, 50, 50 },
        { "velocity too low", 48, 59, false, 101, 50, -1 },
    };

    Rig rig;
    for (const auto& c : cases)
    {
        rig.set ("kmapArpLo", (float) c.lo);
        rig.set ("kmapArpHi", (float) c.hi);
        rig.set ("kmapArpFold", c.fold ? 1.0f : 0.0f);
        rig.set ("kmapArpVLo", (float) c.velocityLow);

        // A reference to the processor's own buffer, so it shows the result of the latest
        // arpKeyZone call. Each call starts it afresh, which is why the second check expects the
        // note-off alone.
        const auto& bypass = ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::arpBypassNotes];
        const auto expectedArp = c.arpNote >= 0 ? std::vector<Note> { on (1, c.arpNote, 100, 3) } : std::vector<Note>();
        const auto expectedBypass = c.arpNote >= 0 ? std::vector<Note>() : std::vector<Note> { on (1, c.note, 100, 3) };

        juce::MidiBuffer midi;
        midi.addEvent (noteOn (c.note, 3), 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 1), 2);
        NoteSourcesAccess::arpKeyZone (rig.p, midi);
        EXPECT_EQ (notesOf (midi), expectedArp) << c.name;
        EXPECT_EQ (notesOf (bypass), expectedBypass) << c.name;
        EXPECT_EQ (midi.getNumEvents(), (int) expectedArp.size() + 1) << c.name << ": other events go to the arpeggiator";

        // The zone changes before the note-off, which still follows its note-on.
        rig.set ("kmapArpLo", 0.0f);
        rig.set ("kmapArpHi", 127.0f);
        juce::MidiBuffer release;
        release.addEvent (noteOff (c.note, 3), 4);
        // With the zone now 0 to 127, key 40 would count as inside. The release must still take
        // the route and key of its note-on: 52 to the arpeggiator for the folded note, 40 to the
        // bypass for the others that were sent past it.
        NoteSourcesAccess::arpKeyZone (rig.p, release);
        EXPECT_EQ (notesOf (release), c.arpNote >= 0 ? std::vector<Note> { off (4, c.arpNote, 3) } : std::vector<Note>()) << c.name;
        EXPECT_EQ (notesOf (bypass), c.arpNote >= 0 ? std::vector<Note>() : std::vector<Note> { off (4, c.note, 3) }) << c.name;
    }
}

TEST (NoteSources, BypassedNotesReturnAndEverythingSnapsAfterTheArpeggiator)
{
    Rig rig;
    rig.set ("kmapArpLo", 60.0f);
    rig.set ("scaleType", 1.0f);
    rig.block();

    juce::MidiBuffer midi;
    midi.addEvent (noteOn (40), 0);
    NoteSourcesAccess::arpKeyZone (rig.p, midi);
    // Key 40 lies below the zone, so it has left the buffer and waits in the bypass list.
    ASSERT_TRUE (midi.isEmpty());

    midi.addEvent (noteOn (66), 5);                     // as if the arpeggiator played it
    ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::arpMidiOut].addEvent (noteOn (66), 5);
    NoteSourcesAccess::finishArpeggiatorNotes (rig.p, midi);

    // The bypassed 40 is merged back ahead of the later note and already fits the scale. Key 66
    // snaps down to 65, both in the stream to the synth and in the separate MIDI output, so the
    // two agree.
    EXPECT_EQ (notesOf (midi), (std::vector<Note> { on (0, 40), on (5, 65) }));
    EXPECT_EQ (notesOf (ProcessorInternals::scratchMidi (rig.p)[ProcessorInternals::arpMidiOut]), (std::vector<Note> { on (5, 65) }));
}

TEST (NoteSources, ArpeggiatorExpressionWinsWhereActiveElseTheClipPlayers)
{
    Rig rig;
    // The checks below read the third value back as gain and the last as z.
    const auto entry = [] (float active, float pitch) { return NoteExpression { active, pitch, 0.5f, 0.1f, 0.2f, 0.3f }; };

    std::array<NoteExpression, 16> arp {};
    // An entry counts as active above 0.5, so 0.3 does not replace the clip's entry and 0.6
    // further down does. The array index is the channel minus one.
    arp[1] = entry (0.3f, 9.0f);    // channel 2: not active, the clip's entry stays
    arp[2] = entry (1.0f, 5.0f);    // channel 3: over the clip's entry
    arp[3] = entry (0.6f, 7.0f);    // channel 4: no clip entry under it
    rig.p.clipBank().player().expressions = {};
    rig.p.clipBank().player().expressions[1] = entry (1.0f, 1.0f);
    rig.p.clipBank().player().expressions[2] = entry (1.0f, 2.0f);

    struct Case { bool clipOn; bool arpPublishes; float pitches[4]; bool active[4]; };
    // The columns are channels 1 to 4. With clips off their stored entries no longer count, so
    // channel 2 falls to zero. With no arpeggiator entries channel 3 goes back from 5 to the
    // clip's 2.
    const Case cases[] = {
        { true, true, { 0.0f, 1.0f, 5.0f, 7.0f }, { false, true, true, true } },
        { false, true, { 0.0f, 0.0f, 5.0f, 7.0f }, { false, false, true, true } },
        { true, false, { 0.0f, 1.0f, 2.0f, 0.0f }, { false, true, true, false } },
    };

    for (const auto& c : cases)
    {
        rig.set ("clipOn", c.clipOn ? 1.0f : 0.0f);
        juce::MidiBuffer midi;
        NoteSourcesAccess::finishArpeggiatorNotes (rig.p, midi, c.arpPublishes ? arp.data() : nullptr);

        const auto* merged = ProcessorInternals::engineState (rig.p).noteExpressions;
        ASSERT_NE (merged, nullptr);
        for (size_t ch = 0; ch < 4; ++ch)
        {
            EXPECT_EQ (merged[ch].active > 0.5f, c.active[ch]) << "channel " << ch + 1 << ", clips " << c.clipOn;
            EXPECT_EQ (merged[ch].pitchOffset, c.pitches[ch]) << "channel " << ch + 1 << ", clips " << c.clipOn;
        }
        EXPECT_EQ (merged[1].gain, c.clipOn ? 0.5f : 0.0f) << "a channel nobody drives is all zero";
        // Holds in every case, because channel 3 is driven by the arpeggiator or the clip and both
        // entries carry the same z.
        EXPECT_EQ (merged[2].z, 0.3f);
    }
}

TEST (NoteSources, OnScreenKeyboardPressingAHeldKeyEndsItFirst)
{
    Rig rig;
    rig.p.getKeyboardState().noteOn (1, 60, 0.8f);
    rig.p.getKeyboardState().noteOn (1, 60, 0.8f);

    const auto notes = rig.block();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_TRUE (notes[0].on);
    EXPECT_FALSE (notes[1].on);
    EXPECT_TRUE (notes[2].on);
    // The note-off must share the position of the second note-on and come before it in the list,
    // or it would end the new note. The exact position is left open.
    EXPECT_EQ (notes[1].position, notes[2].position);
    EXPECT_EQ (notes[1].note, 60);

    rig.p.getKeyboardState().noteOff (1, 60, 0.0f);
    const auto released = rig.block();
    ASSERT_EQ (released.size(), 1u);
    EXPECT_FALSE (released[0].on);

    rig.block ({ { 0, noteOn (64) } });
    EXPECT_TRUE (rig.p.getKeyboardState().isNoteOn (1, 64)) << "the keyboard shows the host's notes";
}

TEST (NoteSources, TriggerOctaveKeysLaunchAndNeverSound)
{
    Rig rig;
    rig.set ("clipOn", 1.0f);
    rig.set ("arpAdvOn", 1.0f);
    // Octave 2 covers keys 24 to 35 for the clips, and octave 3 covers 36 to 47 for the
    // arpeggiator slots. The two ranges touch but do not overlap.
    clipsOf (rig.p).clipTrigOct = 2;
    rig.p.arpSlotBank().setTriggerOctave (3);

    const auto notes = rig.block ({ { 0, noteOn (24) }, { 1, noteOn (35) }, { 2, noteOn (40) }, { 3, noteOn (48) },
                                    { 4, noteOff (24) } });
    // The note-off of key 24 is gone too, since its note-on was not sent on. Key 48 is the first
    // one above both ranges.
    EXPECT_EQ (notes, (std::vector<Note> { on (3, 48) }));
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[0].load(), 3);
    // The index is the distance from the octave's first key: 35 - 24 = 11. In the same way key 40
    // asks for slot 40 - 36 = 4.
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[11].load(), 3);
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[1].load(), 0);
    EXPECT_EQ (rig.p.arpSlotBank().requestedSlot(), 4);

    rig.set ("clipOn", 0.0f);
    EXPECT_EQ (rig.block ({ { 0, noteOn (24) } }), (std::vector<Note> { on (0, 24) })) << "clips off: the key sounds";
}

TEST (NoteSources, ControllersSetWheelsPressureAndSlide)
{
    Rig rig;
    rig.p.getEngineSettings().setMpeEnabled (false);
    // The wheel has 14 bits with its centre at 8192, so 12288 is (12288 - 8192) / 8192 = 0.5. Both
    // requests wait until the next block takes them.
    ProcessorInternals::pitchWheelRequest (rig.p) = 12288;    // half way up
    ProcessorInternals::modWheelRequest (rig.p) = 127;
    rig.block ({ { 0, juce::MidiMessage::channelPressureChange (3, 127) },
                 { 1, juce::MidiMessage::controllerEvent (5, 74, 127) } });

    EXPECT_FLOAT_EQ (rig.p.getPitchWheelReadout(), 0.5f);
    // Upward bend is scaled by pbUp and downward bend by pbDown, so the end of the test checks the
    // other range with the wheel at 0.
    EXPECT_FLOAT_EQ (ProcessorInternals::engineState (rig.p).globalBendSemitones, 0.5f * rig.p.apvts.getRawParameterValue ("pbUp")->load());
    EXPECT_FLOAT_EQ (ProcessorInternals::modWheelValue (rig.p), 1.0f);
    EXPECT_FLOAT_EQ (ProcessorInternals::channelPressure (rig.p)[2], 1.0f);
    EXPECT_FLOAT_EQ (ProcessorInternals::aftertouchValue (rig.p), 1.0f) << "MPE off: any channel's pressure";
    EXPECT_FLOAT_EQ (ProcessorInternals::channelSlide (rig.p)[4], 1.0f);

    // With MPE on only channel 1 moves the global bend and aftertouch.
    rig.p.getEngineSettings().setMpeEnabled (true);
    // Each of these would pull a global value to its lowest if it were taken as one. The first two
    // are on channel 2, and the third is the pressure of a single key, which does not count as
    // channel pressure even on channel 1.
    rig.block ({ { 0, juce::MidiMessage::pitchWheel (2, 0) }, { 1, juce::MidiMessage::channelPressureChange (2, 0) },
                 { 2, juce::MidiMessage::aftertouchChange (1, 60, 0) } });
    EXPECT_FLOAT_EQ (rig.p.getPitchWheelReadout(), 0.5f);
    EXPECT_FLOAT_EQ (ProcessorInternals::aftertouchValue (rig.p), 1.0f);
    EXPECT_FLOAT_EQ (ProcessorInternals::channelPressure (rig.p)[1], 0.0f);

    rig.block ({ { 0, juce::MidiMessage::pitchWheel (1, 0) } });
    EXPECT_FLOAT_EQ (rig.p.getPitchWheelReadout(), -1.0f);
    EXPECT_FLOAT_EQ (ProcessorInternals::engineState (rig.p).globalBendSemitones, -rig.p.apvts.getRawParameterValue ("pbDown")->load());
}

TEST (NoteSources, LearnedControllerDrivesItsParameterAndKeepsOneController)
{
    Rig rig;
    const auto cutoff = rangedIndex (rig.p, "fltCutoff");
    ASSERT_GE (cutoff, 0);

    // Arms the learning: the next suitable controller is bound to this parameter.
    MidiMapStateAccess::learnTarget (rig.p.getMidiMapState()) = cutoff;
    rig.block ({ { 0, juce::MidiMessage::controllerEvent (1, 7, 127) } });
    EXPECT_EQ (rig.p.getMidiMapState().getControllerTarget (7), cutoff);
    EXPECT_TRUE (MidiMapStateAccess::learnedMark (rig.p.getMidiMapState()).load());
    EXPECT_EQ (MidiMapStateAccess::learnTarget (rig.p.getMidiMapState()).load(), -1) << "a target is learned once";
    // The event that is learned also sets the parameter in the same block, so 127 gives 1.0
    // straight away.
    EXPECT_FLOAT_EQ (rig.p.getMidiMapState().getParameters()[cutoff]->getValue(), 1.0f);

    MidiMapStateAccess::learnTarget (rig.p.getMidiMapState()) = cutoff;
    rig.block ({ { 0, juce::MidiMessage::controllerEvent (1, 11, 0) } });
    EXPECT_EQ (rig.p.getMidiMapState().getControllerTarget (7), -1) << "the older controller lets go";
    EXPECT_EQ (rig.p.getMidiMapState().getControllerTarget (11), cutoff);
    EXPECT_FLOAT_EQ (rig.p.getMidiMapState().getParameters()[cutoff]->getValue(), 0.0f);

    // The size of the list is the first index that is not valid, so using it would read past the
    // end. The value 64 would show if it moved the cutoff.
    MidiMapStateAccess::entry (rig.p.getMidiMapState(), 20) = rig.p.getMidiMapState().getParameters().size();
    rig.block ({ { 0, juce::MidiMessage::controllerEvent (1, 20, 64) } });
    EXPECT_FLOAT_EQ (rig.p.getMidiMapState().getParameters()[cutoff]->getValue(), 0.0f) << "an entry beyond the parameter list is ignored";

    MidiMapStateAccess::learnTarget (rig.p.getMidiMapState()) = cutoff;
    // All notes off is controller 123, one of the channel mode messages that start at 120.
    // Learning stays armed for a real controller.
    rig.block ({ { 0, juce::MidiMessage::allNotesOff (1) } });
    EXPECT_EQ (MidiMapStateAccess::learnTarget (rig.p.getMidiMapState()).load(), cutoff) << "controllers 120 and up are not learned";
}

TEST (NoteSources, EveryNoteSourceRunsWithoutAllocating)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (sr, 64);
    // Switches on transpose, scale, clips, the arpeggiator with a folding zone and the sequencer
    // mode together, so their code runs inside the counted blocks.
    for (const auto& [id, value] : { std::pair { "transpose", 3.0f }, { "scaleType", 2.0f }, { "arpAdvOn", 1.0f },
                                     { "clipOn", 1.0f }, { "kmapArpLo", 40.0f }, { "kmapArpFold", 1.0f },
                                     { "seqMode", 1.0f }, { "seqSwing", 0.3f }, { "arpDir", 2.0f } })
        p.apvts.getRawParameterValue (id)->store (value);
    // By the same octave rule as above, the arpeggiator's trigger keys are now 108 to 119, clear
    // of the keys 40 to 58 played below.
    clipsOf (p).clipTrigOct = 10;
    p.arpSlotBank().setTriggerOctave (9);
    p.getEngineSettings().setMpeEnabled (true);
    MidiMapStateAccess::entry (p.getMidiMapState(), 7) = rangedIndex (p, "fltCutoff");

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Reserved so that events added to the buffer while a block runs do not make it grow inside
    // the count.
    midi.ensureSize (8192);

    size_t allocations = 0;
    for (int block = 0; block < 40; ++block)
    {
        // The message thread's requests, made outside the counted block.
        p.getPreviewPlayer().requestAudition (block % 3);
        p.getPreviewPlayer().previewNote (30 + block, 90);
        ProcessorInternals::pitchWheelRequest (p) = 100 * block;
        ProcessorInternals::modWheelRequest (p) = block;
        // Armed anew for each block, because learning disarms itself. Controllers 7 and 8 take
        // turns below, so the binding moves from one to the other with every block.
        MidiMapStateAccess::learnTarget (p.getMidiMapState()) = rangedIndex (p, "fltReso");
        p.getKeyboardState().noteOn (1, 70 + block % 10, 0.7f);
        // Releases the key pressed five blocks earlier, so five keys overlap once the test is
        // under way. In the first five blocks it names keys that have not been pressed yet.
        p.getKeyboardState().noteOff (1, 70 + (block + 5) % 10, 0.0f);

        midi.clear();
        // Even blocks press 16 keys and odd blocks release the same ones: block 2 presses from 42
        // up, and block 3 starts its releases at 40 + (3 - 1) % 4 = 42.
        for (int k = 0; k < 16; ++k)
            midi.addEvent (block % 2 == 0 ? noteOn (40 + k + block % 4, 1 + k % 3) : noteOff (40 + k + (block - 1) % 4, 1 + k % 3), k);
        // Keys 110 to 114 lie in the trigger octave and ask for arpeggiator slots. The keys from
        // 100 to 107 in the next line stay below it and get no note-off, so from block 8 on they
        // are struck again while held.
        midi.addEvent (noteOn (110 + block % 5), 3);
        midi.addEvent (noteOn (100 + block % 8), 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7 + block % 2, block), 5);
        midi.addEvent (juce::MidiMessage::channelPressureChange (2, block), 6);
        midi.addEvent (juce::MidiMessage::pitchWheel (1 + block % 3, 64 * block), 7);

        // Created after the requests and the MIDI are ready, so the count covers processBlock
        // alone. A new counter per block keeps the setup of the following one out of the sum.
        const AllocationCounter counter;
        p.processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

} // namespace noteSourcesTest
