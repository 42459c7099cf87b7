/*
 * Follows clips through their life in the player: launching on a command or a key, waiting for a
 * grid line, playing in several modes, and stopping, arming or jumping. The rig feeds transport,
 * settings and MIDI into a block. Commands, jump requests and playheads are indexed by clip
 * number, while playingClips and pendingClips hold one bit for each clip, bit 0 for clip 0. Tests
 * with a running transport first render a short block so that its start is past, and where the
 * position matters they set it again afterwards.
 */
#include "ClipPlayerRig.h"

#include <set>

namespace clipPlayerLaunchTest
{

namespace
{
    using Rig = ClipPlayerRig;
    constexpr int launchCmd = ClipAdv::Player::commandLaunch;
    constexpr int stopCmd = ClipAdv::Player::commandStop;
    constexpr int triggerCmd = ClipAdv::Player::commandTrigger;

    /** A clip with one note at each whole beat, pitches 60, 61, ... */
    ClipAdv::Clip beatClip (int beats = 4)
    {
        // Start, length and pitch of each note. Half a beat long, a note is over before the next
        // begins, and a pitch of 60 + b tells which beat was played.
        std::vector<std::tuple<double, double, int>> notes;
        for (int b = 0; b < beats; ++b)
            notes.push_back ({ (double) b, 0.5, 60 + b });
        return Rig::clipOf (notes, beats);
    }

    /** The pitches of the note-ons, in order. */
    std::vector<int> pitches (const std::vector<Rig::Event>& events)
    {
        std::vector<int> out;
        for (const auto& e : Rig::noteOns (events))
            out.push_back (e.data1);
        return out;
    }

    /** Runs blocks of one beat each and returns the playhead after each. */
    std::vector<double> playheads (Rig& rig, int clip, int blocks, int n)
    {
        std::vector<double> out;
        for (int i = 0; i < blocks; ++i)
        {
            rig.block (n);
            out.push_back (rig.player.status.playheads[(size_t) clip].load());
        }
        return out;
    }
}

TEST (ClipPlayerLaunch, ALaunchWaitsForItsGridLineInsideTheBlock)
{
    // Position 3.9 is 0.1 beat, or 2205 samples, before beat 4. A block of 4410 contains that
    // line; one of 2000 ends short of it, marked by -1.
    for (const auto& [blockSize, launchAt] : { std::pair { 4410, 2205 }, std::pair { 2000, -1 } })
    {
        Rig rig;
        rig.bank.clips[0] = beatClip();
        rig.bank.clips[0].quant = 8;
        rig.transport = { 120.0, 3.9, true };
        rig.block (16);     // the transport has started
        rig.transport.ppqPosition = 3.9;

        rig.player.clipCommands[0].store (launchCmd);
        const auto events = rig.block (blockSize);

        if (launchAt < 0)
        {
            EXPECT_TRUE (events.empty());
            EXPECT_TRUE (rig.player.isPending (0));
            EXPECT_EQ (rig.player.status.pendingClips.load(), 1u);
            continue;
        }

        // At the grid line the song is at beat 4: the clip's first note sounds there.
        ASSERT_FALSE (events.empty());
        EXPECT_TRUE (events[0].isNoteOn());
        EXPECT_EQ (events[0].sample, launchAt);
        EXPECT_EQ (events[0].data1, 60);
        EXPECT_FALSE (rig.player.isPending (0));
    }
}

TEST (ClipPlayerLaunch, StoppedTransportLaunchesAtOnce)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    // A grid is set but does not count while the song stands still.
    rig.bank.clips[0].quant = 8;
    rig.player.clipCommands[0].store (launchCmd);

    const auto ons = Rig::noteOns (rig.block (256));
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].sample, 0);
}

TEST (ClipPlayerLaunch, TriggerLaunchesIdleStopsActiveAndDisarmsArmed)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    rig.bank.clips[0].quant = 0;
    rig.transport.playing = true;
    rig.block (64);

    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    EXPECT_EQ (rig.player.status.playingClips.load(), 1u);

    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    EXPECT_EQ (rig.player.status.playingClips.load(), 0u);

    // Pending (quantised to 4 bars, far away): a trigger withdraws it.
    rig.bank.clips[0].quant = 12;
    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    EXPECT_TRUE (rig.player.isPending (0));
    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    EXPECT_FALSE (rig.player.isPending (0));

    // Armed by a transport stop: a trigger disarms.
    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    rig.transport.playing = false;
    rig.block (64);
    EXPECT_TRUE (rig.player.isArmed (0));
    rig.player.clipCommands[0].store (triggerCmd);
    rig.block (64);
    EXPECT_FALSE (rig.player.isArmed (0));
    EXPECT_EQ (rig.player.status.playingClips.load(), 0u);
}

TEST (ClipPlayerLaunch, MonoLaunchStopsTheOthersAndPolyKeepsThem)
{
    for (const auto poly : { false, true })
    {
        Rig rig;
        rig.settings.poly = poly;
        for (auto& clip : rig.bank.clips)
        {
            clip = Rig::clipOf ({ { 0.0, 3.0, 60 } });
            clip.quant = 0;
        }
        rig.bank.clips[5].notes[0].pitch = 65;
        rig.bank.clips[2].notes[0].pitch = 62;

        rig.player.clipCommands[0].store (launchCmd);
        rig.block (64);
        rig.player.clipCommands[5].store (launchCmd);
        rig.block (64);
        ASSERT_EQ (rig.player.status.playingClips.load(), poly ? 0b100001u : 0b100000u);

        rig.player.clipCommands[2].store (launchCmd);
        const auto events = rig.block (64);

        const auto expected = poly ? 0b100101u : 0b000100u;
        EXPECT_EQ (rig.player.status.playingClips.load(), expected) << poly;

        auto offs = 0;
        // In mono the one note-off belongs to clip 5, cut at the start of the block in which clip
        // 2 takes over.
        for (const auto& e : events)
            offs += e.isNoteOff() && e.sample == 0 ? 1 : 0;
        EXPECT_EQ (offs, poly ? 0 : 1) << poly;
    }
}

TEST (ClipPlayerLaunch, TheSeventeenthInstanceStealsTheOldest)
{
    Rig rig;
    rig.bank.clips[0] = Rig::clipOf ({ { 0.0, 3.0, 60 } });
    rig.bank.clips[0].kbSpan = 2;   // Poly

    // Seventeen keys, 40 to 56, one sample apart, against 16 instances. The clip's note is 60 and
    // is transposed by key - 60, so an instance sounds the pitch of its key.
    for (int k = 0; k < 17; ++k)
        rig.addInput (juce::MidiMessage::noteOn (1, 40 + k, (juce::uint8) 100), k);
    const auto events = rig.block (64);

    // The stolen instance had not played yet: the 16 newest keys sound.
    std::set<int> played;
    for (const auto p : pitches (events))
        played.insert (p);
    EXPECT_EQ (played.size(), 16u);
    EXPECT_EQ (played.count (40), 0u);

    std::set<int> triggers;
    for (int i = 0; i < ClipAdv::Player::maxInstances; ++i)
    {
        const auto& instance = rig.player.getInstance (i);
        EXPECT_TRUE (instance.active);
        triggers.insert (instance.triggerNote);
    }
    EXPECT_EQ (triggers.size(), 16u);
    EXPECT_EQ (triggers.count (40), 0u);    // the first launch made room
    EXPECT_EQ (triggers.count (56), 1u);
}

TEST (ClipPlayerLaunch, ACommandLaunchFollowsTheSongAndResyncsWhenItDrifts)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    rig.bank.clips[0].quant = 0;
    rig.transport = { 120.0, 9.0, true };
    rig.block (1);
    rig.transport.ppqPosition = 9.0;

    rig.player.clipCommands[0].store (launchCmd);
    rig.block (64);
    const auto spb = rig.samplesPerBeat();
    // Song beat 9 in a loop of 4 beats is loop beat 1, plus the 64 samples just rendered.
    EXPECT_NEAR (rig.player.getInstance (0).playhead(), 1.0 + 64.0 / spb, 1.0e-9);

    // The host jumps: the clip starts again in step with the song at sample 0.
    rig.transport.ppqPosition = 2.5;
    rig.block (64);
    EXPECT_NEAR (rig.player.status.playheads[0].load(), 2.5 + 64.0 / spb, 1.0e-9);

    // At speed 1.5 the clip runs free.
    rig.settings.speed = 1.5f;
    rig.transport.ppqPosition = 0.5;
    // The song is at 0.5 now, but the clip carries on from its own position, 1.5 beats for each
    // beat of the song.
    const auto before = rig.player.status.playheads[0].load();
    rig.block (64);
    EXPECT_NEAR (rig.player.status.playheads[0].load(), before + 1.5 * 64.0 / spb, 1.0e-9);
}

TEST (ClipPlayerLaunch, RetrigStartsAtTheOffsetKeptInsideTheLoop)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    rig.bank.clips[0].retrig = true;
    rig.bank.clips[0].offset = 9.0;
    rig.player.clipCommands[0].store (launchCmd);
    // A block of no samples still handles commands, which shows the start position before playback
    // moves it.
    rig.block (0);      // launched, not advanced

    const auto& instance = rig.player.getInstance (0);
    EXPECT_TRUE (instance.active);
    // Offset 9 is held just below the loop end at 4, not wrapped to 1.
    EXPECT_NEAR (instance.segmentStart, 4.0 - 1.0e-6, 1.0e-12);
}

TEST (ClipPlayerLaunch, PlayModesMoveThePlayheadTheirWay)
{
    const auto beat = 22050;

    {
        // Reverse from offset 1: down to the start, then whole reverse passes.
        Rig rig;
        rig.bank.clips[0] = beatClip();
        rig.bank.clips[0].mode = 1;
        rig.bank.clips[0].offset = 1.0;
        rig.player.clipCommands[0].store (launchCmd);
        // Half-beat blocks go from 1 to 0.5, then to 0. There the next pass begins at once, so the
        // second reading is the loop end, 4, and not 0.
        const auto heads = playheads (rig, 0, 3, beat / 2);
        EXPECT_NEAR (heads[0], 0.5, 1.0e-9);
        EXPECT_NEAR (heads[1], 4.0, 1.0e-9);
        EXPECT_NEAR (heads[2], 3.5, 1.0e-9);
    }
    {
        // Pendulum: forward to the end, then backward over the whole loop.
        Rig rig;
        rig.bank.clips[0] = beatClip();
        rig.bank.clips[0].mode = 2;
        rig.bank.clips[0].offset = 2.0;
        rig.player.clipCommands[0].store (launchCmd);
        // From 2 the playhead reaches 3 and 4, turns, and comes back through 3 and 2 to 1.
        const auto heads = playheads (rig, 0, 5, beat);
        EXPECT_NEAR (heads[0], 3.0, 1.0e-9);
        EXPECT_NEAR (heads[1], 4.0, 1.0e-9);
        EXPECT_NEAR (heads[2], 3.0, 1.0e-9);
        EXPECT_NEAR (heads[4], 1.0, 1.0e-9);
    }
    {
        // Rand No Dup: one-beat slices, never the same twice in a row.
        Rig rig;
        rig.bank.clips[0] = beatClip();
        rig.bank.clips[0].mode = 4;
        rig.player.clipCommands[0].store (launchCmd);
        auto last = -1;
        std::set<int> seen;
        // A block of one beat plays one slice, hence one note, and its pitch names the slice.
        // Forty draws leave ample room for all four to appear.
        for (int i = 0; i < 40; ++i)
        {
            const auto ps = pitches (rig.block (beat));
            ASSERT_EQ (ps.size(), 1u);
            EXPECT_NE (ps[0], last);
            last = ps[0];
            seen.insert (ps[0]);
        }
        EXPECT_EQ (seen.size(), 4u);
    }
    {
        // Rand No Dup with one slice repeats it.
        Rig rig;
        rig.bank.clips[0] = beatClip (2);
        rig.bank.clips[0].mode = 4;
        // The slice is at least as long as the 2-beat loop, so there is nothing else to choose and
        // the no-repeat rule has to give way.
        rig.bank.clips[0].time = 7;
        rig.player.clipCommands[0].store (launchCmd);
        EXPECT_EQ (pitches (rig.block (beat * 6)), (std::vector<int> { 60, 61, 60, 61, 60, 61 }));
    }
    {
        // One Shot: the instance stops at the loop end; its last note ends on time.
        Rig rig;
        // The second note starts at 1.5 and lasts 4 beats, far beyond the loop end at 2. Its
        // note-off is due at beat 5.5, long after the instance itself has ended.
        rig.bank.clips[0] = Rig::clipOf ({ { 0.0, 1.0, 60 }, { 1.5, 4.0, 62 } }, 2.0);
        rig.bank.clips[0].mode = 7;
        rig.player.clipCommands[0].store (launchCmd);
        rig.block (beat * 2 + 100);
        EXPECT_EQ (rig.player.status.playingClips.load(), 0u);
        EXPECT_EQ (rig.player.getSoundingCount(), 1);
        const auto events = rig.block (beat * 4);
        ASSERT_EQ (events.size(), 1u);
        EXPECT_TRUE (events[0].isNoteOff());
        EXPECT_EQ (events[0].time, (int64_t) (1.5 * beat + 4 * beat));
    }
}

TEST (ClipPlayerLaunch, TransportStopArmsAndStartRelaunchesWithCatchUp)
{
    Rig rig;
    for (const int c : { 0, 1 })
    {
        rig.bank.clips[(size_t) c] = Rig::clipOf ({ { 0.0, 4.0, 60 + c } });
        rig.bank.clips[(size_t) c].quant = 0;
    }
    rig.transport.playing = true;
    rig.block (8);
    rig.transport.ppqPosition = 0.0;
    rig.player.clipCommands[0].store (launchCmd);
    rig.player.clipCommands[1].store (launchCmd);
    rig.block (1000);

    rig.transport.playing = false;
    const auto stopped = rig.block (64);
    auto offs = 0;
    for (const auto& e : stopped)
        offs += e.isNoteOff() && e.sample == 0 ? 1 : 0;
    EXPECT_EQ (offs, 2);
    // An armed clip keeps its bit in playingClips; a playhead of -1 is what tells it from one that
    // moves.
    EXPECT_EQ (rig.player.status.playingClips.load(), 0b11u);
    EXPECT_EQ (rig.player.status.playheads[0].load(), -1.0);

    // Starting in the middle of the long notes sounds them at once.
    rig.transport = { 120.0, 1.0, true };
    // Beat 1 lies inside both four-beat notes, so they start late, at sample 0, instead of staying
    // silent until the loop comes round.
    const auto ons = Rig::noteOns (rig.block (64));
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].sample, 0);
    EXPECT_EQ (ons[1].sample, 0);
    EXPECT_FALSE (rig.player.isArmed (0));
}

TEST (ClipPlayerLaunch, KeySpansTriggerTheSelectedClip)
{
    {
        // Poly with note gate: one instance per key, transposed; a release stops its own.
        Rig rig;
        rig.bank.clips[0] = Rig::clipOf ({ { 0.0, 0.5, 60 } });
        rig.bank.clips[0].kbSpan = 2;
        rig.bank.clips[0].noteGate = true;
        for (const int key : { 60, 64, 67 })
            rig.addInput (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        const auto events = rig.block (64);
        EXPECT_EQ (pitches (events), (std::vector<int> { 60, 64, 67 }));
        // passed holds what reaches the voices, the clip's own notes included: three clip notes,
        // where six would mean that the keys came through as well.
        EXPECT_EQ (Rig::noteOns (rig.passed).size(), 3u) << "played keys do not pass";

        // With the gate on, releasing 64 ends that key's instance and leaves those of 60 and 67.
        rig.addInput (juce::MidiMessage::noteOff (1, 64), 10);
        rig.block (64);
        auto active = 0;
        for (int i = 0; i < 16; ++i)
            active += rig.player.getInstance (i).active ? 1 : 0;
        EXPECT_EQ (active, 2);
    }
    {
        // Offset with offQ 8 (1 beat): key 62 starts 2 beats into the loop, untransposed.
        Rig rig;
        rig.bank.clips[0] = beatClip();
        rig.bank.clips[0].kbSpan = 3;
        rig.bank.clips[0].offQ = 8;
        rig.addInput (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
        // Key 62 is 2 above 60 and so starts at beat 2, whose note is 62; transposing as well
        // would give 64.
        EXPECT_EQ (pitches (rig.block (64)), (std::vector<int> { 62 }));
    }
}

TEST (ClipPlayerLaunch, ARecordedClipWithExtendPlaysPastItsEnd)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    rig.settings.recording = true;
    rig.settings.recordTarget = 0;
    rig.settings.extend = true;
    rig.player.clipCommands[0].store (launchCmd);

    for (int i = 0; i < 5; ++i)
        rig.block (22050);
    // Five one-beat blocks take the playhead to 5 although the loop ends at 4.
    EXPECT_NEAR (rig.player.status.playheads[0].load(), 5.0, 1.0e-9);

    // Without extend it wraps.
    rig.settings.extend = false;
    rig.block (22050);
    EXPECT_LT (rig.player.status.playheads[0].load(), 4.0);
}

TEST (ClipPlayerLaunch, JumpsMoveThePlayheadAndDisabledPassesMidiThrough)
{
    Rig rig;
    rig.bank.clips[0] = beatClip();
    rig.player.clipCommands[0].store (launchCmd);
    rig.block (64);

    rig.player.jumpRequests[0].store (2.0);
    EXPECT_EQ (pitches (rig.block (64)), (std::vector<int> { 62 }));
    // The request is used once and then reset to -1, the value for no request.
    EXPECT_EQ (rig.player.jumpRequests[0].load(), -1.0);

    rig.settings.enabled = false;
    rig.addInput (juce::MidiMessage::controllerEvent (1, 7, 99), 3);
    const auto events = rig.block (64);
    // Note 60 from the launch was not cut by the jump, so it ends together with 62.
    ASSERT_EQ (events.size(), 2u);      // both sounding notes end
    EXPECT_TRUE (events[0].isNoteOff() && events[1].isNoteOff());
    // The two note-offs go out ahead of the controller, which passes through although the player
    // is disabled.
    ASSERT_EQ (rig.passed.size(), 3u);
    EXPECT_TRUE (rig.passed[0].isNoteOff());
    EXPECT_EQ (rig.passed[2].status, 0xb0);
    EXPECT_EQ (rig.player.status.playingClips.load(), 0u);
}

} // namespace clipPlayerLaunchTest
