/*
 * Runs the arpeggiator's classic, non-pattern modes and checks which notes come out, when and how
 * loud. Most tests change a few SlotParams fields and call play or notes, which hold a chord on a
 * fresh ArpRig, run it for a number of steps and keep the note-ons. Tests that need note-offs or a
 * later key press drive the rig directly.
 */
#include "ArpTestRig.h"

#include <gtest/gtest.h>

namespace arpClassicModesTest
{

using namespace ArpAdv;

namespace
{
    /** The notes of `steps` steps (6000 samples each at 1/16) over the held notes, played
        in this order at sample 0. */
    std::vector<ArpRig::Event> play (const SlotParams& slot, std::initializer_list<int> held, int steps)
    {
        // The hold itself plays one sample. Four steps then run 18000 more, so the step at sample
        // 18000 falls on the very last sample and no later one is reached.
        ArpRig rig (slot);
        auto ons = rig.hold (held);
        const auto later = rig.run ((juce::int64) (steps - 1) * 6000);
        ons.insert (ons.end(), later.begin(), later.end());
        std::vector<ArpRig::Event> result;
        // Note-offs are dropped so that the results can be counted in notes.
        for (const auto& e : ons)
            if (e.on)
                result.push_back (e);
        return result;
    }

    std::vector<int> notes (const SlotParams& slot, std::initializer_list<int> held, int steps)
    {
        return ArpRig::notesOf (play (slot, held, steps));
    }
}

TEST (ArpClassicModes, UpPlaysTheSortedNotes)
{
    // The keys go down as 64, 60, 67, but the order follows pitch and wraps to 60 on the fourth
    // step.
    EXPECT_EQ (notes ({}, { 64, 60, 67 }, 4), (std::vector<int> { 60, 64, 67, 60 }));
}

TEST (ArpClassicModes, RangeRowsFollowTheRangeShape)
{
    SlotParams s;
    // A range of 1 adds one row above the held notes, shifted by 12, so a cycle is 2 * 3 = 6
    // steps.
    s.range = 1;
    s.shift = 12;
    EXPECT_EQ (notes (s, { 60, 64, 67 }, 7), (std::vector<int> { 60, 64, 67, 72, 76, 79, 60 }));
    // With this range shape the shifted row comes first.
    s.rshape = 1;
    EXPECT_EQ (notes (s, { 60, 64, 67 }, 6), (std::vector<int> { 72, 76, 79, 60, 64, 67 }));
}

TEST (ArpClassicModes, ChordWithChordRowsPlaysEverythingAtOnce)
{
    SlotParams s;
    s.shape = chordMode;
    s.rshape = chordMode;
    // Range 2 makes three rows of three notes, so each step sounds 9 and two steps sound 18.
    s.range = 2;
    s.shift = 12;
    const auto events = play (s, { 60, 64, 67 }, 2);
    ASSERT_EQ (events.size(), 18u);
    std::vector<int> first;
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ (events[i].time, 0);
        first.push_back (events[i].note);
    }
    EXPECT_EQ (first, (std::vector<int> { 60, 64, 67, 72, 76, 79, 84, 88, 91 }));
    // The tenth note already belongs to the second step.
    EXPECT_EQ (events[9].time, 6000);
}

TEST (ArpClassicModes, OffsetRotatesTheOrder)
{
    SlotParams s;
    s.offset = 1;
    EXPECT_EQ (notes (s, { 60, 64, 67 }, 4), (std::vector<int> { 64, 67, 60, 64 }));
    // A negative offset wraps round and starts from the top note.
    s.offset = -1;
    EXPECT_EQ (notes (s, { 60, 64, 67 }, 3), (std::vector<int> { 67, 60, 64 }));
}

TEST (ArpClassicModes, RepeatsStopAfterWholeCycles)
{
    SlotParams s;
    s.repeats = 2;
    ArpRig rig (s);
    auto ons = rig.hold ({ 60, 64, 67 });
    // There is time for ten more steps, yet only 2 * 3 = 6 notes may sound in all.
    const auto later = rig.run (60000);
    ons.insert (ons.end(), later.begin(), later.end());
    EXPECT_EQ (ArpRig::notesOf (ons), (std::vector<int> { 60, 64, 67, 60, 64, 67 }));
    EXPECT_TRUE (rig.engine.isPlaying()) << "the clock keeps running";

    // The block is 10 samples long, far less than a step, so the single event can't be a regular
    // step.
    const auto again = rig.block (10, { { 0, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100) } });
    EXPECT_EQ (again.size(), 1u) << "a note-on while finished starts again at once";
}

TEST (ArpClassicModes, GateZeroStillGivesTwoMilliseconds)
{
    SlotParams s;
    s.gate = 0.0f;
    ArpRig rig (s);
    rig.hold ({ 60 });
    // The note-on came out of hold, so this block holds only the note-off, at 0.002 * 48000 = 96
    // samples.
    const auto events = rig.block (200);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_FALSE (events[0].on);
    EXPECT_EQ (events[0].time, 96);
}

TEST (ArpClassicModes, VelocityGlidesTowardsTheTarget)
{
    SlotParams s;
    s.velOn = true;
    s.velTarget = 0.0f;
    s.velDecay = 0.0f;
    std::vector<int> velocities;
    for (const auto& e : play (s, { 60 }, 5))
        velocities.push_back (e.velocity);
    // The values fit a loss of 5 % of the remaining distance per step: 100, 95, 90.25, 85.74,
    // 81.45, rounded.
    EXPECT_EQ (velocities, (std::vector<int> { 100, 95, 90, 86, 81 }));
}

TEST (ArpClassicModes, RandomKinds)
{
    SlotParams s;
    s.shape = 15;    // Rand No Dup
    // With a single held note there is nothing else to pick, so the repeat is allowed.
    EXPECT_EQ (notes (s, { 62 }, 4), (std::vector<int> { 62, 62, 62, 62 }));

    const auto noDup = notes (s, { 60, 64, 67 }, 40);
    for (size_t i = 1; i < noDup.size(); ++i)
        EXPECT_NE (noDup[i], noDup[i - 1]);

    s.shape = 16;    // Rand Drift
    const auto drift = notes (s, { 60, 64, 67, 71 }, 30);
    EXPECT_EQ (drift[0], 60) << "no last pick yet: the lowest note";
    const std::vector<int> held { 60, 64, 67, 71 };
    for (size_t i = 1; i < drift.size(); ++i)
    {
        // Notes are turned into positions in the chord. A difference of exactly 1 also rules out a
        // jump from the top note round to the lowest.
        const auto a = std::find (held.begin(), held.end(), drift[i - 1]) - held.begin();
        const auto b = std::find (held.begin(), held.end(), drift[i]) - held.begin();
        EXPECT_EQ (std::abs (a - b), 1) << "drift moves one note at a time";
    }

    s.shape = 17;    // Rand Once: every pass the same permutation
    const auto once = notes (s, { 60, 64, 67, 71 }, 12);
    for (size_t i = 4; i < once.size(); ++i)
        EXPECT_EQ (once[i], once[i - 4]);
    // Sorting one pass and comparing it with the chord shows that each note occurs exactly once.
    auto pass = std::vector<int> (once.begin(), once.begin() + 4);
    std::sort (pass.begin(), pass.end());
    EXPECT_EQ (pass, held);
}

TEST (ArpClassicModes, ChanceWithPreKeepsTheOrder)
{
    SlotParams s;
    s.chance = 0.5f;
    s.pre = true;
    const auto kept = notes (s, { 60, 64, 67 }, 60);
    // About 30 of 60 steps are expected at a chance of 0.5. The wide limits leave room for the
    // random spread.
    EXPECT_GT (kept.size(), 10u);
    EXPECT_LT (kept.size(), 50u);
    const std::vector<int> cycle { 60, 64, 67 };
    // A skipped step does not use up a note with pre on, so the notes that do sound form an
    // unbroken cycle.
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ (kept[i], cycle[i % 3]) << i;

    s.pre = false;
    const auto skipped = notes (s, { 60, 64, 67 }, 60);
    EXPECT_LT (skipped.size(), 50u);
    bool broken = false;
    for (size_t i = 0; i < skipped.size(); ++i)
        broken |= skipped[i] != cycle[i % 3];
    EXPECT_TRUE (broken) << "without pre a skipped note is simply missing";
}

TEST (ArpClassicModes, HzRateAndOctaveTranspose)
{
    SlotParams s;
    s.bpm = false;
    s.hz = 8.0f;       // 6000 samples per step at 48000 Hz
    // The step length equals the 1/16 that play assumes, so its sample count still gives exactly
    // three steps.
    s.transp = -12;
    const auto events = play (s, { 60, 64 }, 3);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[1].time, 6000);
    EXPECT_EQ (events[2].note, 48);
}

} // namespace arpClassicModesTest
