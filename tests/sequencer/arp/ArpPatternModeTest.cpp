/*
 * Plays patterns through a whole arpeggiator engine and checks the notes, times, velocities and
 * channels that come out. Small builders make a slot in pattern mode, step notes and patterns, and
 * playPattern holds keys on a fresh rig and returns the note-ons. At the rig's 48000 Hz and 120
 * BPM a beat is 24000 samples, so a step of 0.25 beat is 6000. Tests that look at engine state
 * between blocks drive the rig themselves.
 */
#include "ArpTestRig.h"

#include <gtest/gtest.h>

namespace arpPatternModeTest
{

using namespace ArpAdv;
using Event = ArpRig::Event;

namespace
{
    SlotParams patternSlot()
    {
        SlotParams s;
        s.shape = patternMode;
        return s;
    }

    // The pitch is a row rather than a sounding note: row 60 means the lowest held key, 61 the
    // next one up, and 59 the highest one an octave down.
    ClipAdv::Note stepNote (int row, double start, double length = 0.25, float velocity = 100.0f)
    {
        ClipAdv::Note n;
        n.pitch = row;
        n.start = start;
        n.length = length;
        n.attributes[(size_t) ClipAdv::velocityRow] = velocity;
        return n;
    }

    Pattern patternOf (std::vector<ClipAdv::Note> notes, double end = 4.0)
    {
        Pattern p;
        p.end = end;
        p.notes = std::move (notes);
        return p;
    }

    /** Every note-on of `samples` samples of pattern playback over the held notes. */
    std::vector<Event> playPattern (const Pattern& pattern, std::initializer_list<int> held, juce::int64 samples,
                                    SlotParams slot = patternSlot(), int velocity = 100)
    {
        // The rig puts this slot in every bank place, and setPattern does the same with the
        // pattern, so the result does not depend on which place is selected.
        ArpRig rig (slot);
        rig.setPattern (pattern);
        // The key-down block is one sample long and can already contain the first step, so its
        // events are kept and run gets one sample less.
        auto ons = rig.hold (held, 1, velocity);
        const auto later = rig.run (samples - 1);
        ons.insert (ons.end(), later.begin(), later.end());
        std::vector<Event> result;
        for (const auto& e : ons)
            if (e.on)
                result.push_back (e);
        return result;
    }
}

TEST (ArpPatternMode, InitWalksUpAndWrapsAnOctave)
{
    const auto events = playPattern (initPattern(), { 60, 64, 67 }, 24000);
    ASSERT_EQ (events.size(), 4u);
    EXPECT_EQ (ArpRig::notesOf (events), (std::vector<int> { 60, 64, 67, 72 }));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (events[i].time, (juce::int64) i * 6000);
        EXPECT_EQ (events[i].velocity, 100);
    }

    // Row 63 asks for a fourth key while three are held, so it wraps to the first key plus 12.
    // Wrap 1 plays that note at velocity 45, and wrap 2 leaves it out.
    auto phantom = initPattern();
    phantom.wrap = 1;
    EXPECT_EQ (playPattern (phantom, { 60, 64, 67 }, 24000)[3].velocity, 45);

    auto muted = initPattern();
    muted.wrap = 2;
    EXPECT_EQ (ArpRig::notesOf (playPattern (muted, { 60, 64, 67 }, 24000)), (std::vector<int> { 60, 64, 67 }));
}

TEST (ArpPatternMode, WrapsPastTheRangeStartAgain)
{
    // Row 69 is index 9, three full turns over three keys. Going on upwards would give 60 + 36 =
    // 96, but the range is used up and the walk restarts at 60. Row 59 is index -1, the top key 67
    // less 12.
    EXPECT_EQ (ArpRig::notesOf (playPattern (patternOf ({ stepNote (69, 0.0) }), { 60, 64, 67 }, 100)), (std::vector<int> { 60 }));
    EXPECT_EQ (ArpRig::notesOf (playPattern (patternOf ({ stepNote (59, 0.0) }), { 60, 64, 67 }, 100)), (std::vector<int> { 55 }));

    auto slot = patternSlot();
    // The slot offset is added to the row index: 2 - 2 = 0, the lowest key.
    slot.offset = -2;
    EXPECT_EQ (ArpRig::notesOf (playPattern (patternOf ({ stepNote (62, 0.0) }), { 60, 64, 67 }, 100, slot)), (std::vector<int> { 60 }));
}

TEST (ArpPatternMode, ChordStepPlaysAnInversion)
{
    // Row 61 makes the chord start at the second key, so the first key moves to the top as 60 + 12
    // = 72.
    auto pattern = patternOf ({ stepNote (61, 0.0) });
    pattern.stepMode = 2;
    const auto events = playPattern (pattern, { 60, 64, 67 }, 100);
    EXPECT_EQ (ArpRig::notesOf (events), (std::vector<int> { 64, 67, 72 }));
    for (const auto& e : events)
        EXPECT_EQ (e.time, 0);
}

TEST (ArpPatternMode, NewOnlyPlaysJustAfterAKey)
{
    auto pattern = initPattern();
    pattern.stepMode = 1;
    // The time covers all 16 steps, but only the first comes just after the key press.
    EXPECT_EQ (ArpRig::notesOf (playPattern (pattern, { 60, 64, 67 }, 96000)), (std::vector<int> { 60 }));
}

TEST (ArpPatternMode, AccentRaisesVelocity)
{
    const auto pattern = patternOf ({ stepNote (60, 0.0), stepNote (accentRow, 0.0, 1.0, 100.0f) });
    const auto events = playPattern (pattern, { 60 }, 100, patternSlot(), 50);
    ASSERT_EQ (events.size(), 1u) << "control notes do not sound";
    EXPECT_EQ (events[0].velocity, 70);
    // A factor of 1.4 fits both results: 50 gives 70, and 100 gives 140, cut to 127.
    EXPECT_EQ (playPattern (pattern, { 60 }, 100)[0].velocity, 127) << "clamped";
}

TEST (ArpPatternMode, StrumSpreadsSimultaneousNotes)
{
    // The notes are listed out of order on purpose: the strum runs from low to high, with 1500
    // samples between neighbours.
    const auto pattern = patternOf ({ stepNote (62, 0.0), stepNote (60, 0.0), stepNote (61, 0.0),
                                      stepNote (strumRow, 0.0, 1.0, 100.0f) });
    const auto events = playPattern (pattern, { 60, 64, 67 }, 5000);
    EXPECT_EQ (events, (std::vector<Event> { { 0, true, 60, 100, 1 }, { 1500, true, 64, 100, 1 }, { 3000, true, 67, 100, 1 } }));
}

TEST (ArpPatternMode, ExpressiveNotesGetChannelsOfTheirOwn)
{
    std::vector<ClipAdv::Note> notes;
    for (int i = 0; i < 16; ++i)
    {
        // Starts lie 1500 samples apart and each note lasts 3 beats, so all 16 overlap. Channels 2
        // to 16 hold 15 of them, and the last must take over channel 2.
        auto n = stepNote (60, i * 0.0625, 3.0);
        n.attributes[(size_t) ClipAdv::gainRow] = 0.8f;
        n.attributes[(size_t) ClipAdv::exprXRow] = i == 1 ? 0.5f : 0.0f;
        notes.push_back (n);
    }

    ArpRig rig (patternSlot());
    rig.setPattern (patternOf (notes));
    auto events = rig.hold ({ 60 });
    const auto later = rig.run (16 * 1500);
    events.insert (events.end(), later.begin(), later.end());

    std::vector<int> channels;
    for (const auto& e : events)
        if (e.on)
            channels.push_back (e.channel);
    EXPECT_EQ (channels, (std::vector<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 2 })) << "the oldest is reused";

    // The array counts from 0, so out[1] belongs to channel 2 and out[2] to channel 3, where the
    // note with i == 1 plays.
    const auto& out = rig.engine.expressions;
    EXPECT_FLOAT_EQ (out[0].active, 0.0f) << "channel 1 is never written";
    EXPECT_FLOAT_EQ (out[1].active, 1.0f);
    EXPECT_FLOAT_EQ (out[1].gain, 0.8f);
    EXPECT_FLOAT_EQ (out[2].x, 0.5f);

    rig.input.on = false;
    // The switch is read while a block is processed, so one more block must run before the outputs
    // clear.
    rig.block (16);
    EXPECT_FLOAT_EQ (rig.engine.expressions[1].active, 0.0f) << "switching off clears the outputs";
}

TEST (ArpPatternMode, SlideCurveFollowsTheNote)
{
    auto note = stepNote (60, 0.0, 2.0);
    // Slide times count in beats, not as a share of the length: half a beat towards 4.0 gives 2.0,
    // while a share of this 2-beat note would give 1.0.
    note.slide = { { 0.0, 0.0f }, { 1.0, 4.0f } };
    ArpRig rig (patternSlot());
    rig.setPattern (patternOf ({ note }));
    rig.hold ({ 60 });
    rig.run (12000 - 1);     // half a pattern beat in
    EXPECT_NEAR (rig.engine.expressions[1].pitchOffset, 2.0f, 0.01f);
}

TEST (ArpPatternMode, PlayModes)
{
    auto reverse = initPattern();
    reverse.mode = 1;
    EXPECT_EQ (ArpRig::notesOf (playPattern (reverse, { 60, 64, 67 }, 24000)), (std::vector<int> { 72, 67, 64, 60 }));

    auto oneShot = initPattern();
    oneShot.mode = 7;
    // Three pattern lengths pass, yet only one pass of 16 steps sounds.
    EXPECT_EQ (playPattern (oneShot, { 60, 64, 67 }, 3 * 96000).size(), 16u);

    auto still = initPattern();
    still.mode = 8;
    EXPECT_EQ (ArpRig::notesOf (playPattern (still, { 60, 64, 67 }, 96000)), (std::vector<int> { 60 }));

    // The range lasts two steps and is played twice. The second pass runs backwards, so the step
    // at the turn sounds again.
    auto pendulum = patternOf ({ stepNote (60, 0.0), stepNote (61, 0.25) }, 0.5);
    pendulum.mode = 2;
    EXPECT_EQ (ArpRig::notesOf (playPattern (pendulum, { 60, 64 }, 4 * 6000)), (std::vector<int> { 60, 64, 64, 60 }));
}

TEST (ArpPatternMode, RepeatsCountRangeCycles)
{
    auto pattern = initPattern();
    pattern.end = 1.0;
    auto slot = patternSlot();
    slot.repeats = 1;
    slot.range = 1;
    slot.shift = 12;
    // Each pass has four steps. The second pass is shifted by 12, which completes one cycle of the
    // range, and the remaining two pass lengths stay silent.
    EXPECT_EQ (ArpRig::notesOf (playPattern (pattern, { 60, 64, 67 }, 4 * 24000, slot)),
               (std::vector<int> { 60, 64, 67, 72, 72, 76, 79, 84 }));
}

TEST (ArpPatternMode, PlayheadAndRowLights)
{
    ArpRig rig (patternSlot());
    rig.setPattern (initPattern());
    rig.hold ({ 60, 64, 67 });
    rig.run (6000 + 10 - 1);
    EXPECT_NEAR (rig.engine.status.patternPlayhead.load(), 6010.0 / 24000.0, 1e-6);
    // Row 61 is bit 25, that is 61 - 36. The first step has ended by now, so no other bit is set.
    EXPECT_EQ (rig.engine.status.rowLights.load(), (juce::int64) 1 << 25) << "row 61 sounds";
}

} // namespace arpPatternModeTest
