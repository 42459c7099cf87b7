/*
 * Checks how played notes and macro moves become clip content, and covers the metronome clicks and
 * the preview player. The recording tests mostly stand in for the audio side: they put note events
 * into the player's queue, set its playhead and macro values by hand, and then call
 * drainRecordedNotes as the periodic tick would. Draining turns the queue into notes of the
 * recorded clip, and stopping closes what is still held. One test sends MIDI through processBlock
 * instead, to tie the queue to the real callback.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/preview/PreviewPlayer.h"
#include "support/ClipBankAccess.h"
#include "support/PreviewPlayerAccess.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace clipRecordingTest
{

namespace
{
    struct ClipRecording : public ::testing::Test
    {
        TavrinAudioProcessor p;

        /** Queues one note event as the clip player does on the audio thread. */
        void push (bool on, int pitch, double position, int velocity = 100, int clip = 0)
        {
            auto& fifo = p.clipBank().player().recordFifo;
            int s1, n1, s2, n2;
            // The FIFO hands out up to two index ranges because its storage wraps round. A single
            // entry fits in the first one, so n1 is 1 unless the queue is full.
            fifo.prepareToWrite (1, s1, n1, s2, n2);
            ASSERT_EQ (n1, 1);
            p.clipBank().player().recordQueue[(size_t) s1] = { clip, on, pitch, on ? velocity : 0, position };
            // Makes the entry visible to the reader, so it has to come after the entry is filled
            // in.
            fifo.finishedWrite (1);
        }

        // Sets the position the audio side would report. Closing held keys, growing the clip and
        // placing macro points read it, so a test sets it before the drain or stop that depends on
        // it.
        void playhead (double beats, int clip = 0) { p.clipBank().player().status.playheads[(size_t) clip].store (beats); }

        void macro (int m, float value) { p.apvts.getRawParameterValue ("macro" + juce::String (m))->store (value); }

        const std::vector<ClipAdv::Note>& notes (int clip = 0) const { return p.clipBank().clip (clip).notes; }
    };

    struct Expected { double start; double length; int pitch; };

    void expectNotes (const std::vector<ClipAdv::Note>& notes, std::vector<Expected> expected)
    {
        // The sizes have to match before the loop, which indexes both lists with the same i.
        ASSERT_EQ (notes.size(), expected.size());
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_NEAR (notes[i].start, expected[i].start, 1.0e-9) << i;
            EXPECT_NEAR (notes[i].length, expected[i].length, 1.0e-9) << i;
            EXPECT_EQ (notes[i].pitch, expected[i].pitch) << i;
        }
    }
}

TEST_F (ClipRecording, ANoteOffPastTheLoopPointSplitsUnlessTheOverhangIsTiny)
{
    struct Case { double off; std::vector<Expected> notes; };
    // The loop is 4 beats long. A note from 3.7 released at 0.1 becomes 0.3 beats up to the loop
    // end and 0.1 beats from the start, listed in order of start. Released at 0.005, the piece
    // after the loop point is too small and is dropped.
    const Case cases[] = {
        { 0.1, { { 0.0, 0.1, 60 }, { 3.7, 0.3, 60 } } },
        { 0.005, { { 3.7, 0.3, 60 } } },
    };

    for (const auto& c : cases)
    {
        // Both cases share one processor, so the notes of the first have to go before the second
        // is counted.
        p.clipBank().resetClipBank();
        p.clipBank().startClipRecording();
        push (true, 60, 3.7);
        push (false, 60, c.off);
        p.clipBank().drainRecordedNotes();

        expectNotes (notes(), c.notes);
        for (const auto& note : notes())
            EXPECT_TRUE (note.justRecorded);
        p.clipBank().stopClipRecording();
    }
}

TEST_F (ClipRecording, ShortPressesAndRepeatedNoteOnsMakeOneNote)
{
    p.clipBank().startClipRecording();
    // The second note-on at 1.5 replaces the first, so start and velocity are 1.5 and 90. The
    // release at 1.505 would leave 0.005 beats, which is raised to the shortest length, 1/64 beat.
    push (true, 62, 1.0, 80);
    push (true, 62, 1.5, 90);
    push (false, 62, 1.505);
    push (false, 62, 2.0);              // not held any more: ignored
    push (true, 64, 2.0, 70, 3);        // another clip's entry: skipped
    p.clipBank().drainRecordedNotes();

    expectNotes (notes(), { { 1.5, 1.0 / 64.0, 62 } });
    EXPECT_EQ (notes()[0].attributes[ClipAdv::velocityRow], 90.0f);
    // Entries that are ignored or belong to another clip are still taken out of the queue, so they
    // cannot turn up in a later drain.
    EXPECT_EQ (p.clipBank().player().recordFifo.getNumReady(), 0);
}

TEST_F (ClipRecording, ExtendGrowsTheClipWhileRecordingAndToWholeBarsAtStop)
{
    // With extend on, a release past the end moves the end instead of splitting the note, so 3.5
    // to 4.1 stays one note of 0.6 beats.
    clipsOf (p).clipExtend.store (true);
    p.clipBank().startClipRecording();
    push (true, 60, 3.5);
    push (false, 60, 4.1);
    playhead (4.1);
    p.clipBank().drainRecordedNotes();

    // The playhead at 4.1 moves the end up to 4.25 while recording goes on. Stopping then rounds
    // 4.25 up to full bars of 4 beats, which gives 8.
    EXPECT_EQ (p.clipBank().clip (0).end, 4.25);
    expectNotes (notes(), { { 3.5, 0.6, 60 } });

    p.clipBank().stopClipRecording();
    EXPECT_EQ (p.clipBank().clip (0).end, 8.0);
    EXPECT_FALSE (notes()[0].justRecorded);
}

TEST_F (ClipRecording, StopClosesHeldKeysAtThePlayheadAndStoresTheTake)
{
    p.clipBank().startClipRecording();
    EXPECT_EQ (clipsOf (p).recordingClipSeen.load(), 0);
    push (true, 67, 1.0);
    playhead (2.25);
    // Nothing has drained the queue yet, so stopping has to do that first and then close the held
    // key at the playhead: 2.25 - 1.0 = 1.25 beats.
    p.clipBank().stopClipRecording();

    expectNotes (notes(), { { 1.0, 1.25, 67 } });
    EXPECT_FALSE (notes()[0].justRecorded);
    EXPECT_FALSE (p.clipBank().isRecording());
    // -1 tells the audio side that no clip is being recorded.
    EXPECT_EQ (clipsOf (p).recordingClipSeen.load(), -1);
    EXPECT_EQ (p.clipBank().bankName(), "Init*");

    const auto stored = p.apvts.state.getChildWithName ("CLIPADV").getChild (0);
    EXPECT_EQ (stored.getNumChildren(), 1);
}

TEST_F (ClipRecording, DiscardDropsOnlyTheCurrentTake)
{
    p.clipBank().startClipRecording();
    push (true, 60, 0.0);
    push (false, 60, 0.5);
    // Takes in what is queued and makes it permanent, which is where the current take begins for
    // the discard below.
    p.clipBank().commitRecordedNotes();

    push (true, 62, 1.0);
    push (false, 62, 1.5);
    // Still held when the take is discarded. The discard has to forget the key as well, or
    // stopping would close it into a note from 2.0 to 3.0.
    push (true, 64, 2.0);
    p.clipBank().discardRecordedNotes();

    expectNotes (notes(), { { 0.0, 0.5, 60 } });
    EXPECT_FALSE (notes()[0].justRecorded);
    EXPECT_TRUE (p.clipBank().isRecording());

    // The discarded held key does not come back as a note at the stop.
    playhead (3.0);
    p.clipBank().stopClipRecording();
    EXPECT_EQ (notes().size(), 1u);
}

TEST_F (ClipRecording, MacroStrokesBecomeLanePointsWithAnAnchor)
{
    // Set before recording starts, so that 0.0 is the resting value later moves are compared with.
    // The parameters count macros from 1 and the clip's lanes from 0, so macro 1 is lane 0.
    macro (1, 0.0f);
    p.clipBank().startClipRecording();

    playhead (1.0);
    macro (1, 0.5f);
    p.clipBank().drainRecordedNotes();
    EXPECT_TRUE (p.clipBank().isRecordingMacro (0));

    playhead (1.5);
    macro (1, 0.6f);
    p.clipBank().drainRecordedNotes();

    // Held still for 13 ticks, the stroke ends.
    for (int i = 0; i < 13; ++i)
        p.clipBank().drainRecordedNotes();
    EXPECT_FALSE (p.clipBank().isRecordingMacro (0));

    playhead (3.0);
    macro (1, 0.2f);
    p.clipBank().drainRecordedNotes();

    const auto& lane = p.clipBank().clip (0).automation[0];
    // The first point of a stroke is preceded by an anchor 0.0001 beats earlier with the old
    // value, so the lane jumps there instead of ramping from the point before. The move at 1.5
    // belongs to the running stroke and gets none; the one at 3.0 starts a new stroke and gets 0.6
    // at 2.9999.
    const std::vector<std::pair<double, float>> expected { { 0.9999, 0.0f }, { 1.0, 0.5f }, { 1.5, 0.6f }, { 2.9999, 0.6f }, { 3.0, 0.2f } };
    ASSERT_EQ (lane.size(), expected.size());
    for (size_t i = 0; i < lane.size(); ++i)
    {
        EXPECT_NEAR (lane[i].beat, expected[i].first, 1.0e-9) << i;
        EXPECT_NEAR (lane[i].value, expected[i].second, 1.0e-6f) << i;
    }

    // Recording into a lane also adds it to the lanes the clip shows.
    const auto& visible = p.clipBank().clip (0).lanes;
    EXPECT_NE (std::find (visible.begin(), visible.end(), 12), visible.end());
    EXPECT_TRUE (p.clipBank().bankName().endsWith ("*"));
}

TEST_F (ClipRecording, StartDiscardsStaleEntriesAndLaunchesAnIdleClip)
{
    p.clipBank().selectClip (4);
    // Queued before recording starts and for the very clip about to be recorded, so only the
    // clearing at the start can keep it out.
    push (true, 60, 1.0, 100, 4);
    p.clipBank().startClipRecording();

    EXPECT_EQ (p.clipBank().player().recordFifo.getNumReady(), 0);
    EXPECT_EQ (clipsOf (p).recordingClipSeen.load(), 4);
    EXPECT_EQ (p.clipBank().player().clipCommands[4].load(), ClipAdv::Player::commandLaunch);
    EXPECT_NE (clipsOf (p).clipTimer, nullptr);
}

TEST_F (ClipRecording, CommandsClampPostAndSelect)
{
    p.clipBank().launchClip (15);
    EXPECT_EQ (p.clipBank().player().clipCommands[11].load(), ClipAdv::Player::commandLaunch);
    EXPECT_EQ (clipsOf (p).selectedClipSeen.load(), 11);

    // Stopping is the one command of the three that leaves the selection alone: it stays at 11
    // after clip 3 is stopped.
    p.clipBank().stopClip (3);
    EXPECT_EQ (p.clipBank().player().clipCommands[3].load(), ClipAdv::Player::commandStop);
    EXPECT_EQ (clipsOf (p).selectedClipSeen.load(), 11);

    p.clipBank().triggerClip (-2);
    EXPECT_EQ (p.clipBank().player().clipCommands[0].load(), ClipAdv::Player::commandTrigger);
    EXPECT_EQ (clipsOf (p).selectedClipSeen.load(), 0);

    // Stopping another clip keeps a recording; stopping the recorded one or any trigger ends it.
    p.clipBank().startClipRecording();
    // The trigger above selected clip 0, so that is the clip being recorded and clip 5 is another
    // one.
    p.clipBank().stopClip (5);
    EXPECT_TRUE (p.clipBank().isRecording());
    p.clipBank().stopClip (0);
    EXPECT_FALSE (p.clipBank().isRecording());

    p.clipBank().startClipRecording();
    p.clipBank().triggerClip (7);
    EXPECT_FALSE (p.clipBank().isRecording());

    // Loading a bank or reading a state ends it too.
    p.clipBank().startClipRecording();
    // The argument is built before the call, so the bank is saved while recording still runs, and
    // the load itself is what ends it.
    p.clipBank().loadClipBank (p.clipBank().saveClipBank(), "Other");
    EXPECT_FALSE (p.clipBank().isRecording());
    p.clipBank().startClipRecording();
    p.clipBank().readClipState();
    EXPECT_FALSE (p.clipBank().isRecording());
}

TEST_F (ClipRecording, NotesPlayedIntoTheProcessorLandInTheClip)
{
    p.prepareToPlay (44100.0, 512);
    // Goes through the parameter and not the raw value; setValueNotifyingHost takes the normalised
    // range, where 1 is on.
    p.apvts.getParameter ("clipOn")->setValueNotifyingHost (1.0f);
    p.clipBank().startClipRecording();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 77), 10);
    p.processBlock (buffer, midi);

    // The buffer may hold what the processor sent out in the first block, and that must not come
    // back as input.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 300);
    p.processBlock (buffer, midi);

    p.clipBank().drainRecordedNotes();
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes()[0].pitch, 64);
    EXPECT_EQ (notes()[0].attributes[ClipAdv::velocityRow], 77.0f);
    // One beat is 22050 samples, half a second at 44100 Hz. The note starts at sample 10 and ends
    // 300 samples into the second block, at 812, so its length is 802 samples.
    EXPECT_NEAR (notes()[0].start, 10.0 / 22050.0, 1.0e-7);
    EXPECT_NEAR (notes()[0].length, (512.0 + 300.0 - 10.0) / 22050.0, 1.0e-7);

    // The clip plays while it records, and the editor sees it.
    EXPECT_EQ (p.clipBank().playerStatus().playingClips.load(), 1u);
    // Two blocks of 512 samples have moved the playhead by 1024.
    EXPECT_NEAR (p.clipBank().playerStatus().playheads[0].load(), 1024.0 / 22050.0, 1.0e-7);
    p.clipBank().stopClipRecording();
}

TEST (ClipMetronome, ClicksHaveTheirLengthAndPeakAndFollowTheRate)
{
    for (const auto& [frequency, gain] : { std::pair { 1250.0, 0.3f }, std::pair { 1750.0, 0.38f } })
    {
        const auto click = makeMetronomeClick (44100.0, frequency, gain);
        // 3969 samples are 0.09 seconds at 44100 Hz.
        ASSERT_EQ (click.size(), 3969u);
        auto peak = 0.0f;
        for (const auto s : click)
            peak = std::max (peak, std::abs (s));
        EXPECT_NEAR (peak, gain, 1.0e-6f);
        EXPECT_EQ (click[0], 0.0f);     // the fade-in starts from silence
    }

    // Two calls with the same arguments have to give identical samples, so the click can hold
    // nothing random.
    EXPECT_EQ (makeMetronomeClick (44100.0, 1250.0, 0.3f), makeMetronomeClick (44100.0, 1250.0, 0.3f));

    TavrinAudioProcessor p;
    p.prepareToPlay (4000.0, 256);
    // 720 samples are 0.09 seconds at 8000 Hz; at the prepared 4000 Hz it would be 360. At this
    // low rate the click is therefore as long as one made for 8000 Hz.
    EXPECT_EQ (ProcessorInternals::metronomeClick (p).size(), 720u);
    EXPECT_EQ (ProcessorInternals::metronomeAccentClick (p).size(), 720u);
}

TEST (ClipPreview, PreviewNotesAreClampedToTheKeyboard)
{
    TavrinAudioProcessor p;
    p.getPreviewPlayer().previewNote (200, 90);
    // The note is read from the pending request without running a block, so the clamp from 200 to
    // 127 is shown to happen in previewNote itself.
    EXPECT_EQ (PreviewPlayerAccess::noteRequest (p.getPreviewPlayer()).load(), 127);
    EXPECT_EQ (PreviewPlayerAccess::velocity (p.getPreviewPlayer()), 90);
    p.getPreviewPlayer().previewNote (-4, 90);
    EXPECT_EQ (PreviewPlayerAccess::noteRequest (p.getPreviewPlayer()).load(), 0);
}

TEST (ClipPreview, PreviewAudioPlaysTheBufferAndNullStopsIt)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    // 4800 samples outlast the three blocks of 256 played here, so the silence at the end comes
    // from the stop and not from the sample running out.
    auto sample = std::make_shared<juce::AudioBuffer<float>> (2, 4800);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (sample->getWritePointer (c), 0.5f, 4800);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    p.getPreviewPlayer().previewSample (sample, 48000.0);
    p.processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.1f);

    p.getPreviewPlayer().previewSample (nullptr, 0.0);
    p.processBlock (buffer, midi);
    // The level is measured after a second block, so a tail that fades out in the first one does
    // not count.
    p.processBlock (buffer, midi);
    EXPECT_LT (buffer.getMagnitude (0, 0, 256), 1.0e-4f);
}

} // namespace clipRecordingTest
