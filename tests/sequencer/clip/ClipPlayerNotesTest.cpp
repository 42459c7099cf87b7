/*
 * Plays small hand-built clips through a ClipAdv::Player and checks the MIDI messages and
 * expression values that come out. Each test builds its own rig, so no player state passes between
 * tests. Some tests start clip 0 with a stored launch command through play(), the others queue
 * input notes on a clip whose kbSpan is 2. Expected positions rest on 120 beats per minute, at
 * which 22050 samples at 44100 Hz last one beat.
 */
#include "ClipPlayerRig.h"

#include "support/AllocationCounter.h"

#include <map>

namespace clipPlayerNotesTest
{

namespace
{
    using Rig = ClipPlayerRig;
    constexpr int launchCmd = ClipAdv::Player::commandLaunch;

    ClipAdv::Note noteAt (double start, int pitch, double length = 0.25)
    {
        ClipAdv::Note note;
        note.start = start;
        note.pitch = pitch;
        note.length = length;
        return note;
    }

    /** Launches clip 0 (transport stopped) and runs beats of blocks of n samples. */
    std::vector<Rig::Event> play (Rig& rig, int blocks, int n = 22050)
    {
        // The stored command takes effect once block() runs the player. Event::time counts from
        // the rig's first block, so positions in the joined list stay comparable across blocks.
        rig.player.clipCommands[0].store (launchCmd);
        std::vector<Rig::Event> all;
        for (int i = 0; i < blocks; ++i)
            for (const auto& e : rig.block (n))
                all.push_back (e);
        return all;
    }

    /** Per (channel, pitch): note-ons minus note-offs. */
    std::map<std::pair<int, int>, int> balance (const std::vector<Rig::Event>& events)
    {
        // A missing key starts at 0, so a note left hanging ends at +1 and a stray note-off at -1.
        std::map<std::pair<int, int>, int> open;
        for (const auto& e : events)
        {
            if (e.isNoteOn())
                ++open[{ e.channel(), e.data1 }];
            else if (e.isNoteOff())
                --open[{ e.channel(), e.data1 }];
        }
        return open;
    }
}

TEST (ClipPlayerNotes, ChanceOctaveAndSemitoneAttributes)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.end = 1.0;
    clip.notes = { noteAt (0.0, 60), noteAt (0.25, 62), noteAt (0.5, 64), noteAt (0.75, 66) };
    clip.notes[0].attributes[1] = 0.0f;                                             // never
    clip.notes[1].attributes[3] = 2.0f;                                             // +24 always
    clip.notes[2].attributes[2] = 0.5f;                                             // octave 0: nothing
    clip.notes[3].attributes[5] = -3.0f;                                            // -3 always

    // The one-beat clip loops 20 times in 20 one-beat blocks. Note 0 drops out, which leaves 3 x
    // 20 = 60 note-ons: 62 + 24 = 86, 64 unchanged and 66 - 3 = 63.
    const auto ons = Rig::noteOns (play (rig, 20));
    ASSERT_EQ (ons.size(), 60u);
    for (const auto& e : ons)
    {
        EXPECT_NE (e.data1, 60);
        EXPECT_TRUE (e.data1 == 86 || e.data1 == 64 || e.data1 == 63) << e.data1;
    }
}

TEST (ClipPlayerNotes, VelocityRandomnessStaysInItsRange)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.end = 0.25;
    clip.notes = { noteAt (0.0, 60, 0.125) };
    clip.notes[0].attributes[6] = 0.2f;

    auto low = 127, high = 0;
    for (const auto& e : Rig::noteOns (play (rig, 200)))
    {
        low = juce::jmin (low, e.data2);
        high = juce::jmax (high, e.data2);
    }
    // The first two checks are the outer limits, 13 either side of 100. The last two need draws
    // close to both limits, so a player that ignored the attribute would fail. The quarter-beat
    // loop gives 800 draws in 200 beats, which makes a chance failure very unlikely.
    EXPECT_GE (low, 87);
    EXPECT_LE (high, 113);
    EXPECT_LE (low, 90);
    EXPECT_GE (high, 110);
}

TEST (ClipPlayerNotes, TransposesAddUpAndOutOfRangePitchesAreSkipped)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.notes = { noteAt (1.0, 60), noteAt (2.0, 60), noteAt (3.0, 60) };
    // The transpose lane holds a point's value until the next point. Beat 1 gives 60 + 0 + 2 - 1 =
    // 61, where a ramp would give 67; beats 2 and 3 give 60 + 12 + 2 - 1 = 73.
    clip.automation[13] = { { 0.0, 0.0f }, { 2.0, 12.0f } };
    clip.trans = 2;
    rig.settings.transpose = -1;

    std::vector<int> ps;
    for (const auto& e : Rig::noteOns (play (rig, 4)))
        ps.push_back (e.data1);
    EXPECT_EQ (ps, (std::vector<int> { 61, 73, 73 }));

    // 100 + 48 = 148 lies above 127, and the note is left out rather than clamped, so not even a
    // note-off appears.
    Rig high;
    high.bank.clips[0].trans = 48;
    high.bank.clips[0].notes = { noteAt (0.0, 100) };
    EXPECT_TRUE (play (high, 2).empty());
}

TEST (ClipPlayerNotes, ANoteEndsAfterItsLengthInSamples)
{
    Rig rig (48000.0);
    rig.bank.clips[0].notes = { noteAt (0.5, 60, 0.25) };
    const auto events = play (rig, 1, 24000);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].time, 12000);
    EXPECT_TRUE (events[1].isNoteOff());
    EXPECT_EQ (events[1].time - events[0].time, 6000);
}

TEST (ClipPlayerNotes, ExpressiveNotesTakeTheirOwnChannels)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    // The first two notes outlast the 1.5-beat block, so their expression entries are still active
    // when read after it.
    clip.notes = { noteAt (0.0, 60, 2.0), noteAt (0.5, 62, 2.0), noteAt (1.0, 64, 0.5) };
    clip.notes[0].attributes[ClipAdv::gainRow] = 0.5f;
    clip.notes[1].attributes[ClipAdv::exprYRow] = 0.25f;
    clip.notes[1].slide = { { 0.0, 0.0f }, { 1.0, 2.0f } };

    const auto ons = Rig::noteOns (play (rig, 1, 22050 + 11025));
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0].channel(), 2);
    EXPECT_EQ (ons[1].channel(), 3);
    EXPECT_EQ (ons[2].channel(), 1);

    // Entries are indexed by channel minus one: the plain note on channel 1 leaves ex[0] inactive,
    // while channels 2 and 3 fill ex[1] and ex[2].
    const auto& ex = rig.player.expressions;
    EXPECT_EQ (ex[0].active, 0.0f);
    EXPECT_EQ (ex[1].active, 1.0f);
    EXPECT_EQ (ex[1].gain, 0.5f);
    EXPECT_EQ (ex[2].y, 0.25f);
    // Mid-block the second note is (16537 - 11025) / 22050 = 0.25 beat in: a quarter of its slide.
    EXPECT_NEAR (ex[2].pitchOffset, 0.5f, 1.0e-3f);
}

TEST (ClipPlayerNotes, TheSameKeyOnTheSameChannelEndsBeforeItStartsAgain)
{
    Rig rig;
    rig.bank.clips[0] = Rig::clipOf ({ { 0.0, 1.0, 60 } });
    // No launch command is stored here; the two input notes start the clip, both at sample 0, so
    // the second start meets a key that is still sounding.
    rig.bank.clips[0].kbSpan = 2;
    rig.addInput (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.addInput (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto events = rig.block (64);

    ASSERT_EQ (events.size(), 3u);
    EXPECT_TRUE (events[0].isNoteOn());
    EXPECT_TRUE (events[1].isNoteOff());
    EXPECT_TRUE (events[2].isNoteOn());
    EXPECT_EQ (rig.player.getSoundingCount(), 1);
}

TEST (ClipPlayerNotes, StaticModeHoldsAtMostThirtyTwoNotesUntilItStops)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.mode = 8;
    for (int i = 0; i < 40; ++i)
        clip.notes.push_back (noteAt (0.0, 40 + i));
    clip.notes[0].muted = true;

    auto ons = Rig::noteOns (play (rig, 3));
    // The muted pitch 40 takes no slot, so pitches 41 to 72 fill the 32 places and 73 to 79 are
    // dropped.
    ASSERT_EQ (ons.size(), 32u);
    EXPECT_EQ (ons.front().data1, 41);
    EXPECT_EQ (ons.back().data1, 72);

    rig.player.clipCommands[0].store (ClipAdv::Player::commandStop);
    EXPECT_EQ (rig.block (64).size(), 32u);
    EXPECT_EQ (rig.player.getSoundingCount(), 0);
}

TEST (ClipPlayerNotes, AFullSoundingListEndsItsOldestNoteFirst)
{
    // Five instances of 128 long expressive notes: 640 distinct keys on 15 channels.
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.kbSpan = 2;
    for (int p = 0; p < 128; ++p)
    {
        clip.notes.push_back (noteAt (0.0, p, 100.0));
        clip.notes.back().attributes[ClipAdv::gainRow] = 0.5f;
    }

    // The notes last 100 beats, so none ends by itself within 64 samples, and a note-off in this
    // block comes from making room.
    for (int i = 0; i < 5; ++i)
        rig.addInput (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
    auto events = rig.block (64);
    EXPECT_EQ (Rig::noteOns (events).size(), 640u);
    EXPECT_EQ (rig.player.getSoundingCount(), ClipAdv::Player::maxSounding);

    // The first notes started are the ones that made room.
    ASSERT_TRUE (events[0].isNoteOn());
    auto firstOff = std::find_if (events.begin(), events.end(), [] (const auto& e) { return e.isNoteOff(); });
    ASSERT_NE (firstOff, events.end());
    EXPECT_EQ (firstOff->data1, events[0].data1);
    EXPECT_EQ (firstOff->channel(), events[0].channel());

    // Disabling the player must release what still sounds. The balance covers both blocks, so it
    // catches hanging notes as well as notes ended twice.
    rig.settings.enabled = false;
    for (const auto& e : rig.block (64))
        events.push_back (e);
    for (const auto& [key, open] : balance (events))
        EXPECT_EQ (open, 0) << key.first << " " << key.second;
}

TEST (ClipPlayerNotes, ProcessWithSixteenDenseInstancesAllocatesNothing)
{
    Rig rig;
    auto& clip = rig.bank.clips[0];
    clip.kbSpan = 2;
    // Steps lie 1/64 beat apart and notes last half a step. The step % 3 shift keeps neighbouring
    // steps off the same keys: 40, 45, ... then 41, 46, ... then 42, 47, ...
    for (int step = 0; step < 256; ++step)
        for (int k = 0; k < 8; ++k)
            clip.notes.push_back (noteAt (step / 64.0, 40 + k * 5 + step % 3, 1.0 / 128.0));
    clip.notes[3].attributes[ClipAdv::gainRow] = 0.5f;
    clip.notes[3].slide = { { 0.0, 0.0f }, { 0.01, 1.0f } };
    clip.automation[0] = { { 0.0, 0.0f }, { 4.0, 1.0f } };
    clip.automation[8] = { { 0.0, -1.0f }, { 4.0, 1.0f } };
    clip.sortNotes();

    for (int i = 0; i < 16; ++i)
        rig.addInput (juce::MidiMessage::noteOn (1, 54 + i, (juce::uint8) 100), 0);
    // This block starts the instances before counting begins.
    rig.block (64);
    rig.settings.recording = true;
    rig.settings.recordTarget = 0;
    rig.settings.metronome = true;

    size_t allocations = 0;
    size_t generated = 0;
    for (int b = 0; b < 200; ++b)
    {
        rig.input.clear();
        rig.input.addEvent (juce::MidiMessage::noteOn (1, 30, (juce::uint8) 90), 5);
        rig.input.addEvent (juce::MidiMessage::noteOff (1, 30), 40);
        rig.clipOut.clear();
        {
            // Only process() runs inside the counted scope. Calling rig.block() instead would
            // count the vectors it builds.
            AllocationCounter counter;
            rig.player.process (&rig.bank, rig.input, 64, rig.transport, rig.settings, &rig.clipOut);
            allocations += counter.count();
        }
        generated += (size_t) rig.clipOut.getNumEvents();
    }

    EXPECT_EQ (allocations, 0u);
    // Without this check, a player that stayed silent would pass the zero-allocation test.
    EXPECT_GT (generated, 1000u);
}

} // namespace clipPlayerNotesTest
