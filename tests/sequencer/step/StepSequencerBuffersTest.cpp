/*
 * Tests the two fixed-size lists inside StepSequencer directly, without running its step clock.
 * Key events fed to noteInput build the held list, while startNote and allNotesOff work on the
 * sounding list and write MIDI into a buffer. The tests read both the list entries and the buffer,
 * because the two must agree: a note that leaves the sounding list needs its note-off in the
 * output, or it would hang.
 */
#include "sequencer/step/StepSequencer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace stepSequencerBuffersTest
{

namespace
{
    struct Sent
    {
        int sample;
        bool on;
        int note;
        int velocity;
    };

    // Flattens a buffer into plain records in buffer order, which keeps the order of insertion for
    // events at the same sample. Also checks that the sequencer sends on channel 1.
    std::vector<Sent> sent (const juce::MidiBuffer& midi)
    {
        std::vector<Sent> out;
        for (const auto event : midi)
        {
            const auto m = event.getMessage();
            EXPECT_EQ (m.getChannel(), 1);
            out.push_back ({ event.samplePosition, m.isNoteOn(), m.getNoteNumber(), (int) m.getVelocity() });
        }
        return out;
    }

    // Reads just the first heldCount entries; the array has a fixed size and what lies beyond the
    // count is not part of the list.
    std::vector<int> heldNotes (const StepSequencer& s)
    {
        std::vector<int> notes;
        for (int i = 0; i < s.heldCount; ++i)
            notes.push_back (s.held[(size_t) i].note);
        return notes;
    }
}

TEST (StepSequencerBuffers, HeldKeysKeepTheirArrivalOrder)
{
    StepSequencer s;
    // The second 60 is neither added nor given an arrival number, which is why 67 gets 2 and not
    // 3.
    for (const int key : { 60, 64, 60, 67 })
        s.noteInput (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90));

    EXPECT_EQ (heldNotes (s), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (s.held[0].arrival, 0);
    EXPECT_EQ (s.held[1].arrival, 1);
    EXPECT_EQ (s.held[2].arrival, 2);

    s.noteInput (juce::MidiMessage::noteOff (1, 64));
    EXPECT_EQ (heldNotes (s), (std::vector<int> { 60, 67 }));

    s.noteInput (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    EXPECT_EQ (s.held[2].note, 64);
    // Numbers are not reused after a release: 64 had 1 before, and now gets 3 as the newest key.
    EXPECT_EQ (s.held[2].arrival, 3);

    // A note-on with velocity 0 releases; a release of a key not held changes nothing.
    s.noteInput (juce::MidiMessage (0x90, 60, 0));
    s.noteInput (juce::MidiMessage::noteOff (1, 100));
    EXPECT_EQ (heldNotes (s), (std::vector<int> { 67, 64 }));
}

TEST (StepSequencerBuffers, AThirtyThirdKeyIsIgnored)
{
    StepSequencer s;
    // Keys 0 to 31 fill the list and key 32 finds it full. The newcomer is dropped and the earlier
    // keys stay.
    for (int key = 0; key < 33; ++key)
        s.noteInput (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90));

    EXPECT_EQ (s.heldCount, StepSequencer::maxHeld);
    EXPECT_EQ (s.held[31].note, 31);
}

TEST (StepSequencerBuffers, StartNoteClampsAndRemembersItsGate)
{
    // The gate is a length in samples. Its fraction is dropped and the result is at least 1, so
    // 100.9 keeps 100 and 0.4 keeps 1. Velocity stops at 1 because a note-on with velocity 0 means
    // a note-off. Pitches are held within 0 to 127.
    struct Case { int note; int velocity; double gate; int sentNote; int sentVelocity; int kept; };
    const Case cases[] = {
        { 60, 0, 100.0, 60, 1, 100 },
        { 61, 200, 100.9, 61, 127, 100 },
        { -5, 64, 0.4, 0, 64, 1 },
        { 300, 64, -7.0, 127, 64, 1 },
    };

    for (const auto& c : cases)
    {
        StepSequencer s;
        juce::MidiBuffer out;
        s.startNote (out, 5, c.note, c.velocity, c.gate);

        const auto events = sent (out);
        ASSERT_EQ (events.size(), 1u) << c.note;
        EXPECT_TRUE (events[0].on);
        EXPECT_EQ (events[0].sample, 5);
        EXPECT_EQ (events[0].note, c.sentNote);
        EXPECT_EQ (events[0].velocity, c.sentVelocity);
        ASSERT_EQ (s.soundingCount, 1);
        EXPECT_EQ (s.sounding[0].note, c.sentNote);
        EXPECT_EQ (s.sounding[0].remainingSamples, c.kept) << c.gate;
    }
}

TEST (StepSequencerBuffers, ASoundingNoteEndsBeforeItStartsAgain)
{
    StepSequencer s;
    juce::MidiBuffer out;
    s.startNote (out, 0, 60, 100, 50.0);
    s.startNote (out, 0, 64, 100, 50.0);
    // Drops the two opening note-ons, so the buffer holds only what the restart sends.
    out.clear();

    s.startNote (out, 7, 60, 90, 80.0);

    const auto events = sent (out);
    ASSERT_EQ (events.size(), 2u);
    // The order matters although both events fall on sample 7: a note-off after the new note-on
    // would end the note just started.
    EXPECT_FALSE (events[0].on);
    EXPECT_TRUE (events[1].on);
    EXPECT_EQ (events[0].note, 60);
    EXPECT_EQ (events[0].sample, 7);
    EXPECT_EQ (events[1].sample, 7);

    EXPECT_EQ (s.soundingCount, 2);
    // A second entry for 60 would later send a note-off of its own and could cut a newer note
    // short.
    auto entriesOf60 = 0;
    for (int i = 0; i < s.soundingCount; ++i)
        entriesOf60 += s.sounding[(size_t) i].note == 60 ? 1 : 0;
    EXPECT_EQ (entriesOf60, 1);
}

TEST (StepSequencerBuffers, AFullListEndsItsOldestNoteSoEveryNoteOnIsEnded)
{
    StepSequencer s;
    juce::MidiBuffer out;
    // Fills the list to its limit. The long gates play no part here, as no block is processed to
    // count them down.
    for (int i = 0; i < StepSequencer::maxSounding; ++i)
        s.startNote (out, 0, i, 100, 1000.0 + i);
    out.clear();

    s.startNote (out, 3, 100, 100, 10.0);

    const auto events = sent (out);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_FALSE (events[0].on);
    EXPECT_EQ (events[0].note, 0);  // the first note started
    EXPECT_TRUE (events[1].on);
    EXPECT_EQ (events[1].note, 100);
    EXPECT_EQ (s.soundingCount, StepSequencer::maxSounding);

    // Every note-on sent so far is matched by a note-off once all notes end.
    s.startNote (out, 4, 101, 100, 10.0);
    s.allNotesOff (out, 9);

    std::map<int, int> balance;
    // The note-ons of the first fill were cleared from the buffer, so each of those notes starts
    // at 1. Note 0 then gets its note-off from the overflow and ends at 1 - 1 = 0, while 100 goes
    // up and down within the buffer.
    for (int i = 0; i < StepSequencer::maxSounding; ++i)
        ++balance[i];
    for (const auto& e : sent (out))
        balance[e.note] += e.on ? 1 : -1;
    for (const auto& [note, open] : balance)
        EXPECT_EQ (open, 0) << note;
}

TEST (StepSequencerBuffers, AllNotesOffEndsEveryNoteAtTheSample)
{
    StepSequencer s;
    juce::MidiBuffer out;
    for (const int note : { 60, 64, 67 })
        s.startNote (out, 0, note, 100, 500.0);
    out.clear();

    s.allNotesOff (out, 12);

    const auto events = sent (out);
    ASSERT_EQ (events.size(), 3u);
    for (const auto& e : events)
    {
        EXPECT_FALSE (e.on);
        EXPECT_EQ (e.sample, 12);
    }
    // The list must be emptied along with the note-offs, or the same notes would be ended again
    // later.
    EXPECT_EQ (s.soundingCount, 0);
}

} // namespace stepSequencerBuffersTest
