/*
 * Runs the step sequencer over many blocks and compares the times, pitches and velocities of the
 * notes it sends with values worked out by hand. SequencerRun holds the sequencer, its settings
 * and a sample clock; each call to block() derives the host position from that clock, lets
 * process() replace the MIDI buffer, and records the resulting notes with absolute times. Tests
 * change the settings between blocks and then read the recorded notes or the sequencer's own
 * state. The final test repeats one known case through the whole processor, with a play head set
 * by hand.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "support/ProcessorInternals.h"
#include "sequencer/step/StepSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace stepSequencerTest
{

namespace
{
    // At 120 BPM one beat is 24000 samples at this rate, the figure behind the sample times
    // expected below.
    constexpr double sr = 48000.0;

    // "seqRate" choices used below.
    constexpr int rateQuarter = 5, rateSixteenth = 7;

    /** 1/16 at 120 BPM and 48 kHz. */
    constexpr int sixteenthSamples = 6000;

    struct Note
    {
        int64_t time;   ///< samples since the first block
        bool on;
        int note;
        int velocity;
    };

    /** Drives a StepSequencer block by block, the host transport moving with the samples
        like a real host's, and keeps the notes it sends with their absolute times. */
    struct SequencerRun
    {
        StepSequencer seq;
        StepSequencer::BlockSettings settings;
        int blockSize = 512;
        // Host position in quarter notes at sample 0; it may be negative, as in a pre-roll.
        double startPpq = 0.0;
        int64_t time = 0;
        std::vector<Note> notes;

        SequencerRun()
        {
            seq.prepare (sr);
            // Mode 2 plays the step pattern, 1 the arpeggio and 0 passes the keys through. The
            // tests that need another mode set it before their first block.
            settings.mode = 2;
            settings.rateIndex = rateSixteenth;
        }

        /** One block with the given events at positions inside it. */
        void block (std::vector<std::pair<int, juce::MidiMessage>> input = {})
        {
            juce::MidiBuffer midi;
            for (const auto& [position, message] : input)
                midi.addEvent (message, position);

            // Computed from the total sample count instead of adding up block by block, so
            // rounding does not build up over a long run. With 24000 samples gone at 120 BPM, the
            // position has moved by exactly one beat.
            settings.ppqPosition = startPpq + (double) time * settings.tempoBpm / (60.0 * sr);
            // The buffer goes in with the keys and comes back with the sequencer's output, so what
            // is read below is the result and not the input.
            seq.process (midi, blockSize, settings);

            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                // Controllers and other messages are left out, so the sizes checked in the tests
                // count note events only.
                if (m.isNoteOnOrOff())
                    notes.push_back ({ time + event.samplePosition, m.isNoteOn(), m.getNoteNumber(), (int) m.getVelocity() });
            }
            // Advances after the events are stored, because their positions count from the start
            // of the block just run.
            time += blockSize;
        }

        // Runs whole blocks, so the clock may pass endTime by up to a block less one sample. Tests
        // that compare a fixed list therefore ask for a limited number of note-ons.
        void blocksUntil (int64_t endTime)
        {
            while (time < endTime)
                block();
        }

        /** The times of the first `count` note-ons (all of them by default). */
        std::vector<int64_t> onTimes (size_t count = std::numeric_limits<size_t>::max()) const
        {
            std::vector<int64_t> result;
            for (const auto& n : notes)
                if (n.on && result.size() < count)
                    result.push_back (n.time);
            return result;
        }

        std::vector<int> onNotes (size_t count = std::numeric_limits<size_t>::max()) const
        {
            std::vector<int> result;
            for (const auto& n : notes)
                if (n.on && result.size() < count)
                    result.push_back (n.note);
            return result;
        }
    };

    juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
    juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0); }
}

TEST (StepSequencer, FirstKeyStartsTheStepsWhichFollowEveryStepLength)
{
    SequencerRun run;
    // Step indices count from 0, and the key starts on step 0, so this raises the second note and
    // the next line silences the third.
    run.seq.steps[1].pitch = 7;
    run.seq.steps[2].on = 0;

    // The host is not playing, so the key sets the timing: step 0 falls on sample 100 and the
    // later steps are counted from there.
    run.block ({ { 100, on (60, 90) } });
    run.blocksUntil (100 + 4 * sixteenthSamples - 1);

    const std::vector<int64_t> expectedOn { 100, 100 + sixteenthSamples, 100 + 3 * sixteenthSamples };
    EXPECT_EQ (run.onTimes (3), expectedOn) << "step 2 is off";
    EXPECT_EQ (run.onNotes (3), (std::vector<int> { 60, 67, 60 })) << "step 1 is 7 semitones up";

    ASSERT_FALSE (run.notes.empty());
    // 0.8 * 127 is 101.6, which rounds to 102. The key came in with 90.
    EXPECT_EQ (run.notes[0].velocity, 102) << "the step's velocity 0.8, not the key's";

    // Gate 0.6 of a step: each note ends 3600 samples after it starts.
    const auto firstOff = std::find_if (run.notes.begin(), run.notes.end(), [] (const Note& n) { return ! n.on; });
    ASSERT_NE (firstOff, run.notes.end());
    EXPECT_EQ (firstOff->time, 100 + 3600);
    EXPECT_EQ (firstOff->note, 60);
}

TEST (StepSequencer, HostPositionChoosesTheNextStepAndWhenItFires)
{
    struct Case { double ppq; int rate; int steps; int64_t firstOn; int step; };
    // The wait is the distance to the next step: from 3.9 to 4.0 is 0.1 * 24000 = 2400 samples.
    // The step number is the position on the grid wrapped to the loop length, so 4 becomes 1 in a
    // loop of 3, and -1 becomes 15 in a loop of 16. At 0.3 beat with 1/16 steps, the next one is
    // step 2 at 0.5 beat, 4800 samples away.
    const Case cases[] = {
        { 3.9, rateQuarter, 16, 2400, 4 },      // 0.1 beat ahead
        { 3.9, rateQuarter, 3, 2400, 1 },       // step 4 of a 3-step loop
        { 4.0, rateQuarter, 16, 0, 4 },         // right on a step
        { -1.5, rateQuarter, 16, 12000, 15 },   // pre-roll: step -1 is the loop's last
        { 3.9, rateQuarter, 0, 2400, 0 },       // no steps count as one
        { 0.3, rateSixteenth, 16, 4800, 2 },     // 1.2 steps in: 0.8 step ahead
    };

    for (const auto& c : cases)
    {
        SequencerRun run;
        run.blockSize = 1024;
        run.startPpq = c.ppq;
        run.settings.playing = true;
        run.settings.rateIndex = c.rate;
        run.settings.steps = c.steps;

        run.block ({ { 0, on (60) } });
        // The limit of two beats ends the loop if no note ever comes, so the test fails instead of
        // hanging.
        while (run.onTimes().empty() && run.time < 48000)
            run.block();

        ASSERT_FALSE (run.onTimes().empty()) << "ppq " << c.ppq;
        EXPECT_EQ (run.onTimes().front(), c.firstOn) << "ppq " << c.ppq << " steps " << c.steps;
        // Still the step that sent the note: even 1/16 steps are 6000 samples apart, much longer
        // than the 1024-sample block.
        EXPECT_EQ (run.seq.currentStep.load(), c.step) << "ppq " << c.ppq << " steps " << c.steps;
    }
}

TEST (StepSequencer, StepOnABlockEdgeFiresOnce)
{
    // 1/16 steps are 6000 samples: every step lands on an edge of 100-sample blocks, every
    // fourth on an edge of 64-sample blocks, none on an edge of 37-sample blocks.
    for (const auto blockSize : { 100, 64, 37, 512 })
    {
        SequencerRun run;
        run.blockSize = blockSize;
        run.settings.playing = true;
        // A tenth of a step, 600 samples, so each note is over long before the next one starts.
        run.settings.gate = 0.1f;

        run.block ({ { 0, on (60) } });
        // The extra sample makes the block that begins at 60000 run too, when the last expected
        // step lies on its edge.
        run.blocksUntil (10 * sixteenthSamples + 1);

        std::vector<int64_t> expected;
        for (int64_t t = 0; t <= 10 * sixteenthSamples; t += sixteenthSamples)
            expected.push_back (t);

        // Asks for one note-on more than expected, so a step fired twice, or one too many, makes
        // the lists differ.
        EXPECT_EQ (run.onTimes (expected.size() + 1), expected) << "block size " << blockSize;
    }
}

TEST (StepSequencer, SwingDelaysOddStepsByItsShareOfHalfAStep)
{
    SequencerRun run;
    // Half of half a step: 0.5 * 6000 / 2 = 1500 samples late for steps 1 and 3. Steps 0 and 2
    // stay on the grid, so the delay does not add up.
    run.settings.swing = 0.5f;

    run.block ({ { 0, on (60) } });
    run.blocksUntil (4 * sixteenthSamples);

    const std::vector<int64_t> expected { 0, sixteenthSamples + 1500, 2 * sixteenthSamples, 3 * sixteenthSamples + 1500 };
    EXPECT_EQ (run.onTimes (4), expected);
}

TEST (StepSequencer, ArpeggioOrders)
{
    // Up and Down sort the keys by pitch, whereas As Played keeps the order of arrival and then
    // repeats it an octave higher. Up/Down plays the turning notes once, so three keys give a
    // cycle of four steps: 60, 64, 67, 64. With a single key that count, twice the keys less two,
    // would be 0, so the case is tested on its own.
    struct Case { const char* name; int direction; int octaves; std::vector<int> keys; std::vector<int> expected; };
    const Case cases[] = {
        { "Up", 0, 1, { 64, 60, 67 }, { 60, 64, 67, 60, 64, 67, 60 } },
        { "Down", 1, 1, { 64, 60, 67 }, { 67, 64, 60, 67, 64, 60, 67 } },
        { "Up/Down", 2, 1, { 60, 64, 67 }, { 60, 64, 67, 64, 60, 64, 67 } },
        { "Up/Down one note", 2, 1, { 60 }, { 60, 60, 60 } },
        { "As Played", 4, 2, { 64, 60, 67 }, { 64, 60, 67, 76, 72, 79, 64 } },
        { "Up two octaves", 0, 2, { 60, 64 }, { 60, 64, 72, 76, 60 } },
        { "octaves clamped to 4", 0, 9, { 60 }, { 60, 72, 84, 96, 60 } },
    };

    for (const auto& c : cases)
    {
        SequencerRun run;
        run.settings.mode = 1;
        run.settings.direction = c.direction;
        run.settings.octaves = c.octaves;

        std::vector<std::pair<int, juce::MidiMessage>> keys;
        // The keys share sample 0, so the list is complete before the first step. Rising
        // velocities make the last key recognisable: three keys get 20, 21 and 22, and the notes
        // must carry 22.
        for (size_t i = 0; i < c.keys.size(); ++i)
            keys.push_back ({ 0, on (c.keys[i], 20 + (int) i) });

        run.block (keys);
        run.blocksUntil ((int64_t) c.expected.size() * sixteenthSamples - 1);

        // The run may reach into a further step, so only as many notes as listed are compared.
        EXPECT_EQ (run.onNotes (c.expected.size()), c.expected) << c.name;
        ASSERT_FALSE (run.notes.empty());
        EXPECT_EQ (run.notes.front().velocity, 20 + (int) c.keys.size() - 1) << c.name << ": the last key's velocity";
    }
}

TEST (StepSequencer, RandomArpeggioStaysOnTheHeldNotes)
{
    SequencerRun run;
    run.settings.mode = 1;
    run.settings.direction = 3;
    run.settings.octaves = 2;

    run.block ({ { 0, on (60) }, { 0, on (63) } });
    run.blocksUntil (64 * sixteenthSamples);

    // The order is random, so the test can only bound the result: the two keys and the same two an
    // octave up.
    const std::vector<int> allowed { 60, 63, 72, 75 };
    for (const auto note : run.onNotes())
        EXPECT_NE (std::find (allowed.begin(), allowed.end(), note), allowed.end()) << note;
    // Steps 0 to 63 start within the 64 step lengths, so a smaller count would mean that some
    // steps stayed silent.
    EXPECT_GE (run.onNotes().size(), 64u);
}

TEST (StepSequencer, ReleasingTheLastKeyEndsItsNotesAtThatSample)
{
    SequencerRun run;
    // A full step lasts 6000 samples and the three blocks here only 1536, so the note-off can come
    // only from the release.
    run.settings.gate = 1.0f;

    // Two keys give one note, since the step pattern plays a single pitch.
    run.block ({ { 0, on (60) }, { 0, on (64) } });
    run.block ({ { 200, off (60) } });
    EXPECT_EQ (run.notes.size(), 1u) << "a key still held keeps the note";

    run.block ({ { 300, off (64) } });
    ASSERT_EQ (run.notes.size(), 2u);
    EXPECT_FALSE (run.notes[1].on);
    EXPECT_EQ (run.notes[1].note, 64) << "the newest key plays";
    EXPECT_EQ (run.notes[1].time, 2 * 512 + 300);

    // Covers several step lengths, enough for a new note to appear if the steps kept running
    // without a key.
    run.blocksUntil (3 * sixteenthSamples);
    EXPECT_EQ (run.notes.size(), 2u) << "stopped: no key and no host";
}

TEST (StepSequencer, ModeOffPassesKeysAndStillFollowsTheHost)
{
    SequencerRun run;
    run.settings.mode = 0;
    run.settings.playing = true;

    run.block ({ { 10, on (60) }, { 20, juce::MidiMessage::controllerEvent (1, 7, 99) } });
    ASSERT_EQ (run.notes.size(), 1u);
    EXPECT_EQ (run.notes[0].time, 10) << "the key itself passes";

    // The extra sample brings in step 3, which falls on 18000.
    run.blocksUntil (3 * sixteenthSamples + 1);
    EXPECT_EQ (run.notes.size(), 1u) << "no generated notes";
    EXPECT_EQ (run.seq.currentStep.load(), 3);
    // The step number is scaled by the last step of the 16-step loop, so step 3 gives 3 / 15 and
    // step 15 would give 1.
    EXPECT_FLOAT_EQ (run.seq.currentModulation, 3.0f / 15.0f);
    EXPECT_EQ (run.seq.heldCount, 1) << "the held list stays current";

    run.seq.prepare (sr);
    EXPECT_EQ (run.seq.currentStep.load(), -1) << "the editor's played step: none before the first step";
}

TEST (StepSequencer, ModeChangeEndsSoundingNotesAtTheBlockStart)
{
    SequencerRun run;
    // Keeps the note sounding up to sample 6000, so a note-off at 512 must come from the change of
    // mode.
    run.settings.gate = 1.0f;
    run.block ({ { 0, on (60) } });
    ASSERT_EQ (run.notes.size(), 1u);

    run.settings.mode = 1;
    run.block();
    // At least two, because the new mode may already start a note of its own with the key still
    // held.
    ASSERT_GE (run.notes.size(), 2u);
    EXPECT_FALSE (run.notes[1].on);
    EXPECT_EQ (run.notes[1].time, 512);
}

TEST (StepSequencer, AllNotesOffForgetsKeysAndEndsNotes)
{
    SequencerRun run;
    run.settings.gate = 1.0f;
    // The message arrives in the same block as the keys, so it has to take effect at its own
    // sample, 50, and not at a block edge.
    run.block ({ { 0, on (60) }, { 0, on (62) }, { 50, juce::MidiMessage::allNotesOff (1) } });

    EXPECT_EQ (run.seq.heldCount, 0);
    ASSERT_EQ (run.notes.size(), 2u);
    EXPECT_FALSE (run.notes[1].on);
    EXPECT_EQ (run.notes[1].time, 50);
}

TEST (StepSequencer, EventsOfAnEmptyBlockOrPastItsEndAreStillTaken)
{
    SequencerRun run;
    run.block ({ { 0, on (60) } });

    juce::MidiBuffer midi;
    midi.addEvent (off (60), 0);
    // Calls process directly, since a block of 0 samples contains no position for an event. The
    // release must still reach the held list, or the key would stay held.
    run.seq.process (midi, 0, run.settings);
    EXPECT_EQ (run.seq.heldCount, 0) << "empty block";

    // Position 900 lies beyond the 512 samples of the block; the note-off must be taken now, as it
    // will not be delivered again.
    run.block ({ { 10, on (62) }, { 900, off (62) } });
    EXPECT_EQ (run.seq.heldCount, 0) << "a note-off the host placed past the block";
}

//==============================================================================
namespace
{
    /** A host transport the test sets by hand. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        double bpm = 120.0, ppq = 0.0;
        bool playing = false;

        // Hands out the current field values on each call, so a test moves the transport by
        // assigning to them.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            return info;
        }
    };
}

TEST (StepSequencer, ProcessorRunsItOnTheHostTransport)
{
    // Longer than the 2400 samples until the first step, so one call to processBlock is enough to
    // see it.
    constexpr int blockSize = 4800;
    TavrinAudioProcessor p;
    TestPlayHead head;
    p.prepareToPlay (sr, blockSize);
    p.setPlayHead (&head);

    // Writes the raw parameter values directly. Choice parameters hold their index as a float,
    // hence 2.0f for the step mode.
    p.apvts.getRawParameterValue ("seqMode")->store (2.0f);
    p.apvts.getRawParameterValue ("seqRate")->store ((float) rateQuarter);
    head.ppq = 3.9;
    head.playing = true;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (on (60), 0);
    p.processBlock (buffer, midi);

    // The voices received the sequencer's output, which it keeps until the next block.
    std::vector<int> onPositions;
    for (const auto event : p.getStepSequencer().output)
        if (event.getMessage().isNoteOn())
            onPositions.push_back (event.samplePosition);

    EXPECT_EQ (onPositions, std::vector<int> { 2400 }) << "0.1 beat after the block start";
    EXPECT_EQ (p.getStepSequencer().currentStep.load(), 4);
    // The engine must receive the same scaled step value that the sequencer computes, here for
    // step 4 of 16.
    EXPECT_FLOAT_EQ (ProcessorInternals::engineState (p).sequencerStepMod, 4.0f / 15.0f);
    EXPECT_TRUE (ProcessorInternals::engineState (p).sequencerOn);
}

} // namespace stepSequencerTest
