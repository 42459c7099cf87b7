/*
 * Drives the arpeggiator engine block by block and checks its timing, its handling of incoming
 * MIDI and its published status. ArpRig passes events to the engine and returns the resulting
 * notes with times counted from the rig's start, so results from several blocks can be joined. The
 * cases cover slot switching, swing, retriggering, latch, sustain, thru and switching off. The
 * last one calls the engine directly to count memory allocations.
 */
#include "ArpTestRig.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace arpEngineTest
{

using namespace ArpAdv;
using Event = ArpRig::Event;

namespace
{
    juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
    juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
}

TEST (ArpEngine, FirstStepPlaysAtTheNoteOnSample)
{
    ArpRig rig;
    const auto events = rig.block (64, { { 10, on (60, 77) } });
    // An event reads as time, on or off, note, velocity and channel. The step takes over the key's
    // offset 10 and velocity 77.
    EXPECT_EQ (events, (std::vector<Event> { { 10, true, 60, 77, 1 } }));
    EXPECT_EQ (rig.midiOut.getNumEvents(), 1) << "generated notes are copied to the MIDI out";
    EXPECT_TRUE (rig.engine.status.playing.load());
    // Keys are published as bits in 32-bit words: note 60 is bit 28 of word 1.
    EXPECT_NE (rig.engine.status.heldKeys[1].load() & (1u << (60 - 32)), 0u);
    EXPECT_NE (rig.engine.status.sounding[1].load() & (1u << (60 - 32)), 0u);
}

TEST (ArpEngine, SlotSwitchWaitsForTheLaunchGrid)
{
    ArpRig rig;
    rig.transport.isPlaying = true;
    // At 24000 samples per beat, 2400 samples are 0.1 beat, so the next block begins right on beat
    // 4.
    rig.transport.ppqPosition = 3.9;
    rig.engine.pendingSlot = 3;

    rig.block (2400);    // beat 3.9 .. 3.99996: the grid line at 4.0 is not reached
    EXPECT_EQ (rig.engine.getCurrentSlot(), 0);
    EXPECT_EQ (rig.engine.status.pendingSlot.load(), 3);

    rig.block (1);       // the sample at beat 4.0
    EXPECT_EQ (rig.engine.getCurrentSlot(), 3);
    EXPECT_EQ (rig.engine.status.pendingSlot.load(), -1);

    rig.transport.isPlaying = false;
    // Slot numbers end at 11, so 15 selects the last slot.
    rig.engine.pendingSlot = 15;
    rig.block (1);
    EXPECT_EQ (rig.engine.getCurrentSlot(), 11) << "stopped transport: at once, clamped";

    // A negative number requests no switch, and the current slot stays.
    rig.engine.pendingSlot = -5;
    rig.block (1);
    EXPECT_EQ (rig.engine.getCurrentSlot(), 11);
}

TEST (ArpEngine, SwingAlternatesLongAndShortSteps)
{
    ArpRig rig;
    rig.transport.swing = 0.5;
    auto events = rig.hold ({ 60 });
    const auto later = rig.run (30000);
    events.insert (events.end(), later.begin(), later.end());

    std::vector<juce::int64> times;
    for (const auto& e : events)
        if (e.on)
            times.push_back (e.time);
    // Swing 0.5 lengthens the first step of each pair by 1500 samples and shortens the second by
    // as much. The pair still lasts 12000, so the beat does not drift.
    EXPECT_EQ (times, (std::vector<juce::int64> { 0, 7500, 12000, 19500, 24000 }));
}

TEST (ArpEngine, RetriggerTimerRestartsTheOrder)
{
    SlotParams slot;
    slot.rate = 6;          // 1/4: one beat, 48000 samples at 60 BPM
    slot.rtRate = true;
    slot.rtRateIdx = 2;     // 4 beats
    ArpRig rig (slot);
    rig.transport.bpm = 60.0;

    auto ons = rig.hold ({ 60, 64, 67 });
    // Steps fall every 48000 samples. The retrigger at 96000 puts 60 where 67 was due, and the one
    // at 288000 brings the last 60 where 64 was due.
    const auto later = rig.run (288000, 4000);
    ons.insert (ons.end(), later.begin(), later.end());

    // First retrigger 96000 samples in (4 beats at 120 BPM), then every 192000.
    EXPECT_EQ (ArpRig::notesOf (ons), (std::vector<int> { 60, 64, 60, 64, 67, 60, 60 }));
}

TEST (ArpEngine, LatchKeepsPlayingAndANewChordReplacesIt)
{
    SlotParams slot;
    slot.latch = true;
    ArpRig rig (slot);

    rig.hold ({ 60, 64 });
    rig.block (100, { { 0, off (60) }, { 1, off (64) } });
    // Hold and release have used 1 + 100 samples, so this ends just after the step at 12000 and
    // covers two steps.
    const auto latched = rig.run (12001 - 101);
    EXPECT_EQ (ArpRig::notesOf (latched), (std::vector<int> { 64, 60 }));

    const auto replaced = rig.block (100, { { 50, on (67) } });
    ASSERT_FALSE (replaced.empty());
    // The block ends 50 samples after the key, hence clock - 50. Earlier events in the block may
    // belong to the old chord, so only the last is compared.
    EXPECT_EQ (replaced.back(), (Event { rig.clock - 50, true, 67, 100, 1 })) << "restarts at once";
}

TEST (ArpEngine, ReleasingAllKeysStopsPlayback)
{
    ArpRig rig;
    rig.hold ({ 60 });
    rig.block (10, { { 0, off (60) } });
    // This time would hold three more steps. The list also has to be free of note-offs, so the
    // sounding note must have ended within the release block.
    const auto after = rig.run (20000);
    ASSERT_EQ (after.size(), 0u);
    EXPECT_FALSE (rig.engine.isPlaying());
}

TEST (ArpEngine, SustainActsAsLatchAndOnlyItIsSwallowed)
{
    ArpRig rig;
    rig.block (1, { { 0, juce::MidiMessage::controllerEvent (1, 64, 127) } });
    // The sustain pedal controls the engine and is removed from the stream.
    EXPECT_EQ (rig.midi.getNumEvents(), 0);

    rig.hold ({ 60 });
    rig.block (1, { { 0, off (60) }, { 0, juce::MidiMessage::controllerEvent (1, 7, 90) } });
    bool controllerPassed = false;
    for (const auto e : rig.midi)
        controllerPassed |= e.getMessage().isControllerOfType (7);
    EXPECT_TRUE (controllerPassed) << "other controllers pass even with thru off";

    // The key is already up; only the pedal keeps this step sounding.
    EXPECT_EQ (ArpRig::notesOf (rig.run (6000)), (std::vector<int> { 60 }));
}

TEST (ArpEngine, ThruPassesThePlayedNotes)
{
    SlotParams slot;
    slot.thru = true;
    ArpRig rig (slot);
    const auto events = rig.block (20, { { 5, on (62) }, { 9, off (62) } });
    const auto count = std::count (events.begin(), events.end(), Event { 5, true, 62, 100, 1 });
    EXPECT_EQ (count, 2) << "the played note and the first step";
    EXPECT_EQ (rig.midiOut.getNumEvents(), 1) << "only generated notes go to the MIDI out";
}

TEST (ArpEngine, SwitchingOffEndsNotesBeforeTheBlocksEvents)
{
    ArpRig rig;
    rig.hold ({ 60 }, 100);
    rig.input.on = false;
    const auto events = rig.block (64, { { 0, on (70) } });
    // The arpeggio's note has to end before the passed-through key at the same sample, so no
    // generated note is left hanging.
    EXPECT_EQ (events, (std::vector<Event> { { 100, false, 60, 0, 1 }, { 100, true, 70, 100, 1 } }));
    // The one event is the generated note's end; the played key 70 is not copied there.
    EXPECT_EQ (rig.midiOut.getNumEvents(), 1);
    EXPECT_EQ (rig.engine.status.sounding[1].load(), 0u);
    EXPECT_FALSE (rig.engine.status.playing.load());

    const auto passing = rig.block (64, { { 3, on (71) } });
    EXPECT_EQ (passing, (std::vector<Event> { { 167, true, 71, 100, 1 } }));
}

TEST (ArpEngine, ARestartedNoteEndsFirst)
{
    SlotParams slot;
    // A gate of two steps keeps the note sounding when the next step starts the same pitch.
    slot.gate = 2.0f;
    ArpRig rig (slot);
    rig.hold ({ 60 });
    auto events = rig.block (6001);
    // The order at sample 6000 matters: a note-off after the new note-on would silence it at once.
    EXPECT_EQ (events, (std::vector<Event> { { 6000, false, 60, 0, 1 }, { 6000, true, 60, 100, 1 } }));
}

TEST (ArpEngine, HeldNoteListKeepsSixtyFour)
{
    NoteList list;
    // The last six notes find the list full and are dropped, and the first 64 keep their places.
    for (int n = 0; n < 70; ++n)
        addOrUpdateHeldNote (list, n, 100);
    EXPECT_EQ (list.size, 64);
    // Updating a note that is already held works with a full list too and adds no entry.
    addOrUpdateHeldNote (list, 5, 7);
    EXPECT_EQ (list.size, 64);
    EXPECT_EQ (list[5].velocity, 7);
}

TEST (ArpEngine, BlocksAllocateNothing)
{
    SlotParams classic;
    classic.rate = 18;       // 1/64
    classic.range = 3;
    classic.shift = 12;
    classic.shape = 13;
    classic.rshape = 14;
    classic.velOn = true;

    auto patternSlot = classic;
    patternSlot.shape = patternMode;

    for (const auto& slot : { classic, patternSlot })
    {
        ArpRig rig (slot);
        auto pattern = initPattern();
        // The gain and slide make the pattern slot run through more than the plain defaults.
        pattern.stepMode = 2;
        pattern.notes[3].attributes[(size_t) ClipAdv::gainRow] = 0.5f;
        pattern.notes[0].slide = { { 0.0, 0.0f }, { 0.2, 2.0f } };
        rig.setPattern (pattern);

        std::vector<std::pair<int, juce::MidiMessage>> chord;
        // 64 keys fill the held-note list to its limit, spread over the first 32 samples of the
        // block.
        for (int n = 0; n < 64; ++n)
            chord.push_back ({ n % 32, on (30 + n) });

        // Every buffer filled once, then the blocks are counted.
        rig.block (64, chord);
        // The chord is put back so that the first counted block handles a full load of note-ons.
        // Later blocks take in whatever the previous call left in the buffer.
        rig.midi.clear();
        for (const auto& [sample, message] : chord)
            rig.midi.addEvent (message, sample);

        size_t allocations = 0;
        for (int block = 0; block < 200; ++block)
        {
            rig.midiOut.clear();
            // A new counter for each block, made after the clear, limits the count to process. The
            // rig's own block function is avoided because it returns a vector, which may allocate.
            const AllocationCounter counter;
            rig.engine.process (rig.midi, 64, rig.transport, rig.input, &rig.midiOut);
            allocations += counter.count();
        }
        EXPECT_EQ (allocations, 0u) << "shape " << slot.shape;
    }
}

} // namespace arpEngineTest
