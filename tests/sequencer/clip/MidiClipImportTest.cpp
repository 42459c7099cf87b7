/*
 * Checks how a MIDI file or clip file becomes a clip. Small event lists are turned into real files
 * in a folder of their own, read back through MidiClipImport::readClipOrMidiFile, and compared in
 * beats; the last test skips the disk and converts a MidiFile in memory. The tests cover tick
 * conversion, missing and repeated note-offs, the choice of reader, and files that are damaged,
 * oversized or unreadable. On failure the import returns a message and leaves the caller's clip as
 * it was, which the shared read helper makes visible.
 */
#include "sequencer/clip/MidiClipImport.h"

#include "sequencer/clip/ClipFiles.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace midiClipImportTest
{

namespace
{
    /** One MIDI event of a fixture: tick, channel, note, velocity (0 = note-off). */
    struct Event
    {
        int tick, channel, note, velocity;
    };

    juce::MidiMessageSequence trackOf (const std::vector<Event>& events)
    {
        juce::MidiMessageSequence track;
        for (const auto& e : events)
        {
            auto m = e.velocity > 0 ? juce::MidiMessage::noteOn (e.channel, e.note, (juce::uint8) e.velocity)
                                    : juce::MidiMessage::noteOff (e.channel, e.note);
            // Timestamps are in ticks, the unit a MidiFile writes, so an event's beat is its tick
            // divided by the file's time format.
            m.setTimeStamp (e.tick);
            track.addEvent (m);
        }
        // A MIDI file stores the distance from one event to the next, so the events must be in
        // ascending time before writing.
        track.sort();
        return track;
    }

    /** A folder per test, with MIDI fixtures written by juce::MidiFile. */
    struct MidiImportFixture : ::testing::Test
    {
        // Named after the running test, so two tests that pick the same file name do not meet.
        juce::File folder = TestFolders::root().getChildFile ("MidiClipImport").getChildFile (
            ::testing::UnitTest::GetInstance()->current_test_info()->name());

        void SetUp() override
        {
            // Clears what an interrupted earlier run may have left. If the folder cannot be made,
            // the fatal check keeps the test body from running.
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }
        void TearDown() override { folder.deleteRecursively(); }

        juce::File writeMidi (const char* name, short timeFormat, const std::vector<std::vector<Event>>& tracks) const
        {
            juce::MidiFile midi;
            // A time format of 0 selects SMPTE timing with 25 frames of 40 ticks. Such a file
            // carries no ticks per beat, so the importer has to assume a number.
            if (timeFormat > 0)
                midi.setTicksPerQuarterNote (timeFormat);
            else
                midi.setSmpteTimeFormat (25, 40);
            for (const auto& events : tracks)
                midi.addTrack (trackOf (events));

            auto file = folder.getChildFile (name);
            // FileOutputStream continues at the end of an existing file, and the table test writes
            // case.mid again for each case, so the old bytes must go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.openedOk());
            // Type 1 holds several tracks, type 0 a single one. The stream closes when this method
            // returns, before the caller reads the file.
            EXPECT_TRUE (midi.writeTo (out, tracks.size() > 1 ? 1 : 0));
            return file;
        }

        ClipAdv::Clip read (const juce::File& file, juce::String* error = nullptr) const
        {
            ClipAdv::Clip clip;
            // A marker value: a failed import must leave it in place, while a successful one
            // replaces it.
            clip.name = "untouched";
            const auto e = MidiClipImport::readClipOrMidiFile (file, clip);
            // A caller that passes no error string expects success, and a message then fails the
            // test. A caller that passes one checks the message itself.
            if (error != nullptr)
                *error = e;
            else
                EXPECT_TRUE (e.isEmpty()) << e;
            return clip;
        }
    };
}

//==============================================================================
TEST_F (MidiImportFixture, TicksBecomeBeatsAndTheEndRoundsUpToBars)
{
    struct Case
    {
        const char* label;
        short timeFormat;
        std::vector<Event> events;
        double start, length, end;
    };
    // Beats are ticks divided by the time format: 480 ticks at 96 a beat last 5 beats, and the end
    // rounds up from 5 to 8. A single tick at 960 would last about 0.001 beat and is raised to
    // 1/64. A note without a note-off gets a quarter beat.
    const Case cases[] = {
        { "480 ticks a beat", 480, { { 0, 1, 60, 100 }, { 480, 1, 60, 0 } }, 0.0, 1.0, 4.0 },
        { "96 ticks a beat", 96, { { 0, 1, 60, 100 }, { 480, 1, 60, 0 } }, 0.0, 5.0, 8.0 },
        { "one tick at 960 is 1/64", 960, { { 960, 1, 60, 100 }, { 961, 1, 60, 0 } }, 1.0, 1.0 / 64.0, 4.0 },
        { "no note-off", 480, { { 480, 1, 60, 100 } }, 1.0, 0.25, 4.0 },
        { "SMPTE reads 960 a beat", 0, { { 960, 1, 60, 100 }, { 1920, 1, 60, 0 } }, 1.0, 1.0, 4.0 },
        { "an end on a bar line stays", 480, { { 0, 1, 60, 100 }, { 3840, 1, 60, 0 } }, 0.0, 8.0, 8.0 },
    };

    for (const auto& c : cases)
    {
        const auto clip = read (writeMidi ("case.mid", c.timeFormat, { c.events }));
        ASSERT_EQ (clip.notes.size(), 1u) << c.label;
        const auto& note = clip.notes.front();
        EXPECT_DOUBLE_EQ (note.start, c.start) << c.label;
        EXPECT_DOUBLE_EQ (note.length, c.length) << c.label;
        EXPECT_DOUBLE_EQ (clip.end, c.end) << c.label;
        EXPECT_DOUBLE_EQ (clip.start, 0.0) << c.label;
        EXPECT_EQ (clip.name, "case") << c.label;
        EXPECT_EQ (note.pitch, 60) << c.label;
        EXPECT_FLOAT_EQ (note.attributes[0], 100.0f) << c.label << ": the velocity as its MIDI number";
        EXPECT_FLOAT_EQ (note.attributes[7], 64.0f) << c.label << ": Rel Velo at its default";
        EXPECT_FLOAT_EQ (note.attributes[1], 1.0f) << c.label;
        EXPECT_FALSE (note.muted) << c.label;
        EXPECT_TRUE (note.slide.empty()) << c.label;
    }
}

TEST_F (MidiImportFixture, AReStruckNoteEndsWhereTheNextBegins)
{
    // One note-off serves two note-ons. The first note ends at tick 240, or 0.5 beat, when the key
    // is struck again; the second runs from 240 to 960, which is 720 / 480 = 1.5 beats.
    const auto clip = read (writeMidi ("restrike.mid", 480, { { { 0, 1, 60, 90 }, { 240, 1, 60, 80 }, { 960, 1, 60, 0 } } }));
    ASSERT_EQ (clip.notes.size(), 2u);
    EXPECT_DOUBLE_EQ (clip.notes[0].length, 0.5);
    EXPECT_DOUBLE_EQ (clip.notes[1].start, 0.5);
    EXPECT_DOUBLE_EQ (clip.notes[1].length, 1.5);
}

TEST_F (MidiImportFixture, TwoTracksAndChannelsGoIntoOneSortedClip)
{
    // Notes 64 and 38 both start at tick 960, beat 2, and the file lists 64 first, so the expected
    // order can come only from sorting the merged notes.
    const auto clip = read (writeMidi ("two.mid", 480, { { { 960, 1, 64, 100 }, { 1200, 1, 64, 0 } },
                                                         { { 0, 10, 36, 127 }, { 240, 10, 36, 0 }, { 960, 10, 38, 70 } } }));
    ASSERT_EQ (clip.notes.size(), 3u);
    EXPECT_EQ (clip.notes[0].pitch, 36);
    EXPECT_EQ (clip.notes[1].pitch, 38) << "equal starts by ascending pitch";
    EXPECT_EQ (clip.notes[2].pitch, 64);
    EXPECT_DOUBLE_EQ (clip.notes[1].length, 0.25) << "the drum hit without a note-off";
}

TEST_F (MidiImportFixture, ExtensionsChooseTheReader)
{
    // Capital extension: read as MIDI.
    EXPECT_EQ (read (writeMidi ("LOUD.MID", 480, { { { 0, 1, 60, 100 } } })).notes.size(), 1u);

    // A text extension holding a CLIP tree: read as a clip, its own name kept.
    ClipAdv::Clip stored;
    // Differs from the file name "clip", so the check below can tell which of the two the import
    // used.
    stored.name = "Stored";
    stored.addNote (1.0, 2.0, 50, 90.0f);
    const auto text = folder.getChildFile ("clip.txt");
    ASSERT_TRUE (ClipAdv::writeClipFile (text, stored).isEmpty());
    const auto fromText = read (text);
    EXPECT_EQ (fromText.name, "Stored");
    ASSERT_EQ (fromText.notes.size(), 1u);

    // XML with another root: a default clip named after the file.
    const auto other = folder.getChildFile ("Other Root.tavrinclip");
    // Well-formed XML with an unexpected root is no error, unlike the plain words in the next
    // test, which are refused with a message.
    ASSERT_TRUE (other.replaceWithText ("<?xml version=\"1.0\"?>\r\n<SOMETHING a=\"1\"/>\r\n"));
    const auto fromOther = read (other);
    EXPECT_EQ (fromOther.name, "Other Root");
    EXPECT_TRUE (fromOther.notes.empty());
    EXPECT_DOUBLE_EQ (fromOther.end, 4.0);
}

TEST_F (MidiImportFixture, BadFilesLeaveTheClipAndSayWhy)
{
    const auto garbage = folder.getChildFile ("garbage.mid");
    // Begins with the four letters that open a real MIDI file, so matching those alone is not
    // enough to be accepted.
    ASSERT_TRUE (garbage.replaceWithText ("MThd but not really"));
    const auto notXml = folder.getChildFile ("notxml.tavrinclip");
    ASSERT_TRUE (notXml.replaceWithText ("just words"));
    const auto device = folder.getChildFile ("device.mid");
    // A link to an endless device: reading it to the end would never finish, so the import must
    // refuse it rather than load it. The test needs a system that has /dev/zero.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    const auto big = folder.getChildFile ("big.mid");
    {
        // One byte over the limit is the smallest size that must be refused. The inner scope
        // closes the stream, so the bytes are on disk before the import looks.
        juce::FileOutputStream out (big);
        out.writeRepeatedByte (0, (size_t) ClipAdv::maxFileBytes + 1);
    }

    struct Case
    {
        juce::File file;
        const char* phrase;
    };
    // Only part of each message is compared. For the XML case that is just the file name, which
    // leaves its wording free.
    const Case cases[] = {
        { garbage, "The file is damaged or not a MIDI file: garbage.mid" },
        { notXml, "notxml.tavrinclip" },
        { big, "The file is too large: big.mid" },
        { folder.getChildFile ("missing.mid"), "Could not open the file missing.mid" },
        { folder, "Could not open the file" },
        { device, "Could not open the file device.mid" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto clip = read (c.file, &error);
        EXPECT_TRUE (error.contains (c.phrase)) << error;
        EXPECT_EQ (clip.name, "untouched") << c.phrase;
    }

}

TEST_F (MidiImportFixture, HostileFilesAreBounded)
{
    // Far more note-ons than a clip keeps, all on one key and channel without a note-off
    // (the worst case of a search from each note-on for its note-off).
    std::vector<Event> events;
    // The 5000 notes beyond the limit prove that the import cuts the list.
    const int count = ClipAdv::maxNotesPerClip + 5000;
    events.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        events.push_back ({ i, 1, 60, 100 });

    // The measured time includes building and writing the fixture. Five seconds is a loose bound,
    // meant to catch work that grows with the square of the note count.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto clip = read (writeMidi ("hostile.mid", 480, { events }));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_EQ ((int) clip.notes.size(), ClipAdv::maxNotesPerClip);
    // One tick at 480 a beat is about 0.002 beat, so the minimum length wins over the next strike.
    EXPECT_DOUBLE_EQ (clip.notes[0].length, 1.0 / 64.0) << "ended by the next strike one tick later, at least 1/64";

    // A note far past the length limit: the end stops at the limit.
    const auto far = read (writeMidi ("far.mid", 480, { { { 480 * 10000, 2, 61, 100 } } }));
    EXPECT_DOUBLE_EQ (far.end, MidiClipImport::maxEndBeats);
}

TEST_F (MidiImportFixture, ANoteLessFileGivesAnEmptyBar)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    // A controller event makes the track non-empty while giving the import no note to find.
    track.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100));
    midi.addTrack (track);
    const auto clip = MidiClipImport::clipFromMidi (midi, "Empty");
    EXPECT_TRUE (clip.notes.empty());
    EXPECT_DOUBLE_EQ (clip.end, 4.0);
    EXPECT_EQ (clip.name, "Empty");
}

} // namespace midiClipImportTest
