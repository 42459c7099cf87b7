/*
 * Runs the clip player block by block through a test rig and watches what goes along with the
 * notes: automation lanes, metronome ticks and the recording queue. A test sets up clips and
 * settings, stores a command or jump request in the player and then renders a block, in which the
 * request takes effect. Results are read from the events the block returns or from the player's
 * own fields. Requests and settings have to be in place before the block that should obey them.
 */
#include "ClipPlayerRig.h"

namespace clipPlayerLanesTest
{

namespace
{
    using Rig = ClipPlayerRig;
    constexpr int launchCmd = ClipAdv::Player::commandLaunch;
    // Samples in a beat at 120 BPM and 44.1 kHz: 44100 * 60 / 120.
    constexpr int beat = 22050;

    /** Launches clip c and moves its playhead to x beats (then one sample on). */
    void launchAt (Rig& rig, int c, double x)
    {
        // Callers that need the playhead exactly on x pass x - 1 / beat, because the second block
        // moves it one sample.
        rig.player.clipCommands[(size_t) c].store (launchCmd);
        rig.block (1);
        rig.player.jumpRequests[(size_t) c].store (x);
        rig.block (1);
    }

    std::vector<Rig::Event> ofStatus (const std::vector<Rig::Event>& events, int status)
    {
        std::vector<Rig::Event> out;
        for (const auto& e : events)
            if (e.status == status)
                out.push_back (e);
        return out;
    }

    std::vector<ClipAdv::RecordedEvent> queued (ClipAdv::Player& player)
    {
        std::vector<ClipAdv::RecordedEvent> out;
        int s1, n1, s2, n2;
        // The queue is a ring, so the waiting entries can lie in two pieces: n1 of them from s1,
        // then n2 from s2. The slots are free for the player again after finishedRead.
        player.recordFifo.prepareToRead (player.recordFifo.getNumReady(), s1, n1, s2, n2);
        for (int i = 0; i < n1; ++i)
            out.push_back (player.recordQueue[(size_t) (s1 + i)]);
        for (int i = 0; i < n2; ++i)
            out.push_back (player.recordQueue[(size_t) (s2 + i)]);
        player.recordFifo.finishedRead (n1 + n2);
        return out;
    }
}

TEST (ClipPlayerLanes, MacroLanesInterpolateAndOnlyTheNewestClipSpeaks)
{
    Rig rig;
    rig.bank.clips[0].end = 8.0;
    // Lanes from 12 up are stored from index 0, which is why later lines subtract 12. The ramp
    // covers 4 beats, so beat 1 reads 0.25; past its last point it holds 1.
    rig.bank.clips[0].automation[2] = { { 0.0, 0.0f }, { 4.0, 1.0f } };
    rig.bank.clips[0].automation[24 - 12] = { { 0.0, 0.5f } };

    launchAt (rig, 0, 1.0);
    EXPECT_NEAR (rig.player.macroValues[2], 0.25f, 1.0e-4f);
    // -1 marks a macro that no lane drives; the volume rests at a gain of 1 instead.
    EXPECT_EQ (rig.player.macroValues[0], -1.0f);
    EXPECT_EQ (rig.player.volumeGain, 0.5f);

    rig.player.jumpRequests[0].store (6.0);
    rig.block (1);
    EXPECT_EQ (rig.player.macroValues[2], 1.0f);

    // A newer clip without lanes owns the macros: nothing speaks.
    rig.player.clipCommands[1].store (launchCmd);
    rig.block (1);
    EXPECT_EQ (rig.player.macroValues[2], -1.0f);
    EXPECT_EQ (rig.player.volumeGain, 1.0f);
}

TEST (ClipPlayerLanes, PitchBendValuesAreSentOnlyOnChange)
{
    struct Case { float value; int bend; };
    for (const auto& c : { Case { 1.0f, 16383 }, Case { -1.0f, 1 }, Case { 0.0f, 8192 } })
    {
        Rig rig;
        rig.bank.clips[0].automation[20 - 12] = { { 0.0, c.value } };
        rig.player.clipCommands[0].store (launchCmd);

        const auto bends = ofStatus (rig.block (64), 0xe0);
        ASSERT_EQ (bends.size(), 1u);
        EXPECT_EQ (bends[0].sample, 0);
        // The 14-bit value is 8192 + 8191 * value, low seven bits first, so -1 gives 1 and not 0.
        // Even the centre is sent once at the launch.
        EXPECT_EQ (bends[0].data1 | (bends[0].data2 << 7), c.bend);
        EXPECT_TRUE (ofStatus (rig.block (64), 0xe0).empty());
    }
}

TEST (ClipPlayerLanes, SustainStepsAndControllersResetWhenTheLastClipStops)
{
    Rig rig;
    auto& lanes = rig.bank.clips[0].automation;
    lanes[23 - 12] = { { 0.0, 1.0f }, { 2.0, 0.0f } };
    lanes[20 - 12] = { { 0.0, 10000.0f / 8191.0f - 1.0f } };
    lanes[21 - 12] = { { 0.0, 0.5f } };
    rig.player.clipCommands[0].store (launchCmd);

    auto sustain = ofStatus (rig.block (beat), 0xb0);
    ASSERT_EQ (sustain.size(), 2u);     // mod wheel, then the pedal down
    EXPECT_EQ (sustain[1].data1, 64);
    EXPECT_EQ (sustain[1].data2, 127);
    EXPECT_TRUE (ofStatus (rig.block (beat - 10), 0xb0).empty()) << "no interpolation before beat 2";
    sustain = ofStatus (rig.block (20), 0xb0);
    ASSERT_EQ (sustain.size(), 1u);
    EXPECT_EQ (sustain[0].data2, 0);

    // The playhead stands 10 samples past beat 2; two beats on, it has passed the loop end at 4
    // and the first point.
    rig.block (beat * 2);   // the pedal comes down again at the loop start
    rig.player.clipCommands[0].store (ClipAdv::Player::commandStop);
    const auto events = rig.block (64);
    const auto bends = ofStatus (events, 0xe0);
    ASSERT_EQ (bends.size(), 1u);
    EXPECT_EQ (bends[0].data1 | (bends[0].data2 << 7), 8192);
    const auto controllers = ofStatus (events, 0xb0);
    // The pedal alone is released; the mod wheel gets no message.
    ASSERT_EQ (controllers.size(), 1u);
    EXPECT_EQ (controllers[0].data1, 64);
    EXPECT_EQ (controllers[0].data2, 0);
}

TEST (ClipPlayerLanes, MetronomeTicksFallOnWholeBeatsWithEveryFourthAccented)
{
    struct Case { double from; int samples; int ticks; int firstAt; bool accent; };
    // From 0.2 the block runs to 9.9 and crosses beats 1 to 9, nine in all, but the tick count
    // stops at eight. The fourth tick is beat 4, hence its accent.
    const Case cases[] = {
        { 3.5, (int) (0.8 * beat), 1, beat / 2, true },
        { 1.5, (int) (1.2 * beat), 1, beat / 2, false },
        { 0.2, (int) (9.7 * beat), 8, (int) (0.8 * beat), false },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.bank.clips[0].end = 16.0;
        rig.settings.recording = true;
        rig.settings.recordTarget = 0;
        rig.settings.metronome = true;
        rig.settings.extend = true;
        launchAt (rig, 0, c.from - 1.0 / beat);

        rig.block (c.samples);
        EXPECT_EQ (rig.player.tickCount, c.ticks) << c.from;
        EXPECT_NEAR (rig.player.ticks[0].position, c.firstAt, 1) << c.from;
        EXPECT_EQ (rig.player.ticks[0].accent, c.accent) << c.from;
        if (c.ticks == 8)
        {
            EXPECT_TRUE (rig.player.ticks[3].accent);
        }

        rig.settings.metronome = false;
        rig.block (beat);
        EXPECT_EQ (rig.player.tickCount, 0);
    }
}

TEST (ClipPlayerLanes, RecordedNotesAreQueuedAtThePlayheadOfTheEvent)
{
    Rig rig;
    rig.settings.recording = true;
    rig.settings.recordTarget = 0;

    // Not playing: nothing is queued.
    rig.addInput (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), 0);
    rig.block (64);
    EXPECT_EQ (rig.player.recordFifo.getNumReady(), 0);

    launchAt (rig, 0, 2.0 - 1.0 / beat);
    rig.addInput (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), beat);
    rig.addInput (juce::MidiMessage::noteOff (1, 70, (juce::uint8) 40), beat + 10);
    rig.block (beat + 100);

    const auto entries = queued (rig.player);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].clip, 0);
    EXPECT_TRUE (entries[0].noteOn);
    EXPECT_EQ (entries[0].pitch, 70);
    EXPECT_EQ (entries[0].velocity, 99);
    // The block starts at 2.0 and the key comes one beat in.
    EXPECT_NEAR (entries[0].position, 3.0, 1.0e-9);
    EXPECT_FALSE (entries[1].noteOn);
    // The release velocity of 40 is not kept.
    EXPECT_EQ (entries[1].velocity, 0);

    // Recorded keys still pass to the voices.
    EXPECT_EQ (Rig::noteOns (rig.passed).size(), 1u);
}

TEST (ClipPlayerLanes, TheQueueKeepsEverythingBelowItsCapacityAndNeverWaits)
{
    Rig rig;
    rig.settings.recording = true;
    rig.settings.recordTarget = 0;
    launchAt (rig, 0, 0.0);

    const auto fill = [&rig] (int events)
    {
        for (int i = 0; i < events; ++i)
            rig.addInput (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 100), 0);
        rig.block (64);
    };

    fill (ClipAdv::Player::maxRecordEvents);
    EXPECT_EQ (rig.player.recordFifo.getNumReady(), 512);
    fill (600);     // the block's list keeps 512; the queue takes 511 of them
    // The ring keeps one slot free to tell full from empty, so 512 + 511 entries fill it.
    EXPECT_EQ (rig.player.recordFifo.getNumReady(), ClipAdv::Player::recordQueueSize - 1);
    fill (10);
    EXPECT_EQ (rig.player.recordFifo.getNumReady(), ClipAdv::Player::recordQueueSize - 1);

    const auto entries = queued (rig.player);
    // Pitches restart with the second fill, at entry 512. New events are turned away when the
    // queue is full; entries already waiting stay as they were.
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (entries[i].pitch, (int) (i % 512) % 128) << i;
}

} // namespace clipPlayerLanesTest
