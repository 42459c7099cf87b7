// The test host's own pieces: MIDI scheduling, WAV output and the errors it reports for
// bad bundles, files and settings. The module itself is exercised in
// PluginHostIntegrationTest.cpp.

#include "integration/HostTestFiles.h"

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pluginHostTest
{

using HostTestFiles::ScopedTempFolder;

namespace
{
// A MIDI event cut down to what these tests compare.
struct ScheduledEvent
{
    int positionSamples;
    bool isNoteOn;
    int noteNumber;
};

// Keeps the buffer's order, which is by sample position. A message that is not a note-on,
// including a note-on with velocity 0, gets isNoteOn false, so the result makes sense only for
// buffers that hold nothing but notes.
std::vector<ScheduledEvent> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<ScheduledEvent> events;

    for (const auto metadata : buffer)
    {
        const auto message = metadata.getMessage();
        events.push_back ({ metadata.samplePosition, message.isNoteOn(), message.getNoteNumber() });
    }

    return events;
}
} // namespace

//==============================================================================
TEST (PluginHost, LoadRejectsWhatIsNotAVst3Module)
{
    const ScopedTempFolder temp;

    const auto fakeBundle = temp.child ("Empty.vst3");
    ASSERT_TRUE (fakeBundle.createDirectory().wasOk());

    // A bundle whose library is garbage must fail to load, not take the host down.
    const auto brokenBundle = temp.child ("Broken.vst3");
    // This is where a VST3 bundle keeps its library on 64-bit Linux, so the case is about a
    // library that is present but cannot be loaded, not one that is absent.
    const auto brokenLibrary = brokenBundle.getChildFile ("Contents/x86_64-linux/Broken.so");
    ASSERT_TRUE (brokenLibrary.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (brokenLibrary.replaceWithText ("not a shared library"));

    const auto textFile = temp.child ("notes.txt");
    ASSERT_TRUE (textFile.replaceWithText ("hello"));

    struct Case
    {
        const char* name;
        juce::File bundle;
        const char* expectedPhrase;
    };

    // The cases separate three outcomes: nothing at the path, a path that is not a bundle, and a
    // bundle folder that yields no plug-in. The last two cases share a message, since an empty
    // folder and an unloadable library end the same way for the user.
    const Case cases[] = {
        { "missing path", temp.child ("Missing.vst3"), "No plug-in bundle at" },
        { "text file", textFile, "Not a VST3 bundle" },
        { "empty bundle folder", fakeBundle, "No VST3 plug-in found" },
        { "bundle with a broken library", brokenBundle, "No VST3 plug-in found" },
    };

    for (const auto& c : cases)
    {
        PluginHost host;
        const auto result = host.load (c.bundle);

        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_TRUE (result.getErrorMessage().contains (c.expectedPhrase)) << c.name << ": " << result.getErrorMessage();
        // The message must also name the bundle, so that the user can tell which path was refused.
        EXPECT_TRUE (result.getErrorMessage().contains (c.bundle.getFileName())) << c.name;
        EXPECT_FALSE (host.isLoaded()) << c.name;
    }
}

TEST (PluginHost, LoadRejectsSettingsOutOfRange)
{
    struct Case
    {
        const char* name;
        double sampleRateHz;
        int blockSizeSamples;
    };

    // Each case spoils one setting and leaves the other valid. NaN compares false with every
    // number, so a check that only looks for values below the minimum or above the maximum would
    // let it through; the range test has to accept only what lies inside.
    const Case cases[] = {
        { "zero rate", 0.0, 512 },
        { "negative rate", -48000.0, 512 },
        { "NaN rate", std::numeric_limits<double>::quiet_NaN(), 512 },
        { "huge rate", 1.0e9, 512 },
        { "zero block", 48000.0, 0 },
        { "huge block", 48000.0, 1 << 20 },
    };

    for (const auto& c : cases)
    {
        PluginHost host;
        // The real bundle is passed, so a failure can be put down to the settings and not to the
        // path.
        const auto result = host.load (juce::File (TAVRIN_VST3_BUNDLE), c.sampleRateHz, c.blockSizeSamples);

        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_TRUE (result.getErrorMessage().contains ("out of range")) << c.name << ": " << result.getErrorMessage();
        EXPECT_FALSE (host.isLoaded()) << c.name;
    }
}

TEST (PluginHost, CallsWithoutAModuleFailCleanly)
{
    // Never loaded, so each call below meets the state before load. render and roundTripState
    // report failure through their result, while describe returns a description with an empty
    // name.
    PluginHost host;
    PluginHost::RenderResult rendered;
    PluginHost::StateReport report;

    EXPECT_TRUE (host.render (juce::MidiBuffer(), 10, rendered).failed());
    EXPECT_TRUE (host.roundTripState (report).failed());
    EXPECT_TRUE (host.describe().name.isEmpty());
}

//==============================================================================
TEST (PluginHost, DemoPhrasePairsEveryNoteAndLastsAboutFourSeconds)
{
    // The length in seconds must stay near 4 at each rate; only the sample positions scale with
    // it.
    for (const auto rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        double lengthSeconds = 0.0;
        const auto phrase = PluginHost::createDemoPhrase (rateHz, lengthSeconds);
        const auto events = eventsOf (phrase);

        EXPECT_NEAR (lengthSeconds, 4.0, 0.25) << rateHz;
        ASSERT_GE (events.size(), 8u) << rateHz;

        // Number of open note-ons per MIDI note. The 128 entries cover the whole range of note
        // numbers, so the event's number can index the array directly.
        int held[128] = {};
        int maxHeld = 0;

        for (const auto& e : events)
        {
            // Positions are in samples and the length in seconds, hence the conversion. An event
            // exactly at the end is allowed.
            EXPECT_LE (e.positionSamples, juce::roundToInt (lengthSeconds * rateHz)) << rateHz;
            // The count must stay at 0 or 1 after each event, so the order of events matters even
            // at equal positions. A repeated note runs 1, 0, 1 when its note-off comes first; if
            // the second note-on came first, the count would reach 2 and fail.
            held[e.noteNumber] += e.isNoteOn ? 1 : -1;
            EXPECT_GE (held[e.noteNumber], 0) << "note-off before note-on, note " << e.noteNumber;
            EXPECT_LE (held[e.noteNumber], 1) << "note " << e.noteNumber << " started twice";

            int total = 0;
            // Adds up the notes sounding after this event. The third note of a chord brings the
            // total to 3, which is what the check on maxHeld looks for.
            for (const auto h : held)
                total += h;
            maxHeld = std::max (maxHeld, total);
        }

        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (held[note], 0) << "note " << note << " left hanging at " << rateHz;

        EXPECT_GE (maxHeld, 3) << "the phrase should contain chords";
    }
}

TEST (PluginHost, MidiFileTimesBecomeSamplePositionsAtTheRenderRate)
{
    const ScopedTempFolder temp;

    struct Case
    {
        double tempoBpm;
        double rateHz;
    };

    const Case cases[] = { { 120.0, 48000.0 }, { 120.0, 44100.0 }, { 60.0, 48000.0 }, { 90.0, 96000.0 } };

    for (const auto& c : cases)
    {
        // The same file is rewritten for each case; writeMidiFile deletes the old one before it
        // writes.
        const auto file = temp.child ("notes.mid");
        ASSERT_TRUE (HostTestFiles::writeMidiFile (file, c.tempoBpm,
                                                   { { 60, 0, 480 }, { 64, 960, 960 }, { 67, 1920, 1920 } }));

        juce::MidiBuffer schedule;
        double lengthSeconds = 0.0;
        const auto result = PluginHost::loadMidiFile (file, c.rateHz, schedule, lengthSeconds);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        // Seconds per quarter note, divided by ticks per quarter, times the rate. At 120 BPM and
        // 48 kHz that is 0.5 / 960 * 48000 = 25 samples per tick, so tick 480 falls on sample
        // 12000.
        const auto samplesPerTick = 60.0 / c.tempoBpm / HostTestFiles::ticksPerQuarter * c.rateHz;
        const auto at = [&] (int ticks) { return juce::roundToInt (ticks * samplesPerTick); };

        // The tempo track's meta events are dropped; only the six note events remain.
        const std::vector<ScheduledEvent> expected = {
            { at (0), true, 60 },    { at (480), false, 60 },  { at (960), true, 64 },
            { at (1920), false, 64 }, { at (1920), true, 67 }, { at (3840), false, 67 },
        };

        const auto events = eventsOf (schedule);
        ASSERT_EQ (events.size(), expected.size()) << c.tempoBpm << " BPM at " << c.rateHz;

        // Events are compared by index, so at tick 1920 the note-off of 64 must come before the
        // note-on of 67. Positions may differ by one sample, which leaves room for rounding when
        // the time is computed by another route.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (events[i].positionSamples, expected[i].positionSamples, 1) << "event " << i;
            EXPECT_EQ (events[i].noteNumber, expected[i].noteNumber) << "event " << i;
        }

        // Tick 3840 is the end of the last note, 1920 + 1920: 2 s at 120 BPM and 4 s at 60 BPM.
        EXPECT_NEAR (lengthSeconds, 3840 * samplesPerTick / c.rateHz, 1.0e-3);
    }
}

TEST (PluginHost, BadMidiFilesGiveAnErrorText)
{
    const ScopedTempFolder temp;

    const auto valid = temp.child ("valid.mid");
    // Two notes make four events, the upper limit for the truncated copies at the end of this
    // test.
    ASSERT_TRUE (HostTestFiles::writeMidiFile (valid, 120.0, { { 60, 0, 480 }, { 62, 480, 480 } }));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (valid.loadFileAsData (bytes));

    const auto empty = temp.child ("empty.mid");
    ASSERT_TRUE (empty.create().wasOk());

    const auto garbage = temp.child ("garbage.mid");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a MIDI file at all"));

    const auto headerOnly = temp.child ("header-only.mid");
    // The header chunk of a standard MIDI file takes 14 bytes: a 4-byte tag, a 4-byte length and 6
    // bytes of data. The copy therefore announces its tracks but contains none.
    ASSERT_TRUE (headerOnly.replaceWithData (bytes.getData(), 14));

    struct Case
    {
        const char* name;
        juce::File file;
        const char* expectedPhrase;
    };

    // The folder case expects the same text as a missing file, so loadMidiFile has to ask for a
    // file and not merely for something that exists at the path.
    const Case cases[] = {
        { "missing", temp.child ("missing.mid"), "No MIDI file at" },
        { "empty", empty, "Not a readable standard MIDI file" },
        { "garbage", garbage, "Not a readable standard MIDI file" },
        { "header without tracks", headerOnly, "Not a readable standard MIDI file" },
        { "folder", temp.get(), "No MIDI file at" },
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer schedule;
        // Starts at -1 so that the 0.0 expected below proves the length is written on failure too.
        double lengthSeconds = -1.0;
        const auto result = PluginHost::loadMidiFile (c.file, 48000.0, schedule, lengthSeconds);

        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_TRUE (result.getErrorMessage().contains (c.expectedPhrase)) << c.name << ": " << result.getErrorMessage();
        EXPECT_TRUE (schedule.isEmpty()) << c.name;
        EXPECT_EQ (lengthSeconds, 0.0) << c.name;
    }

    // Every truncation of a valid file either fails or yields fewer events; none crashes.
    for (size_t size = 1; size < bytes.getSize(); ++size)
    {
        const auto truncated = temp.child ("truncated.mid");
        ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), size));

        juce::MidiBuffer schedule;
        double lengthSeconds = 0.0;

        // A cut file may still load, since the reader can accept what is left of it. Success is
        // therefore allowed, with no more than the four events of the whole file.
        if (PluginHost::loadMidiFile (truncated, 48000.0, schedule, lengthSeconds).wasOk())
        {
            EXPECT_LE (schedule.getNumEvents(), 4) << size << " bytes";
        }
    }
}

//==============================================================================
TEST (PluginHost, BlocksCoverTheRequestedLength)
{
    struct Case
    {
        double seconds;
        double rateHz;
        int blockSize;
        int expectedBlocks;
    };

    // One second is 93.75 blocks and rounds up to 94, while 5120 samples are exactly 10 blocks and
    // must not become 11 through floating-point error. Zero, negative and NaN lengths and a zero
    // rate still give one block. 1.0e12 s would need about 9.4e13 blocks, more than an int holds,
    // so the result stops at the largest int.
    const Case cases[] = {
        { 1.0, 48000.0, 512, 94 },
        { 5120.0 / 48000.0, 48000.0, 512, 10 },
        { 0.0, 48000.0, 512, 1 },
        { -3.0, 48000.0, 512, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 512, 1 },
        { 1.0, 0.0, 512, 1 },
        { 1.0e12, 48000.0, 512, std::numeric_limits<int>::max() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginHost::blocksForSeconds (c.seconds, c.rateHz, c.blockSize), c.expectedBlocks)
            << c.seconds << " s at " << c.rateHz << " Hz, block " << c.blockSize;
}

TEST (PluginHost, WavFileHoldsThe24BitAudioWithNonFiniteSamplesSilenced)
{
    const ScopedTempFolder temp;
    constexpr double rateHz = 44100.0;
    constexpr int lengthSamples = 4410;

    juce::AudioBuffer<float> audio (2, lengthSamples);

    for (int i = 0; i < lengthSamples; ++i)
    {
        // 441 Hz at 44.1 kHz has a period of exactly 100 samples, so a crest falls on sample 25
        // and the peak read back should be 0.5 within the small tolerance.
        const auto sine = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 441.0f * (float) i / (float) rateHz);
        audio.setSample (0, i, sine);
        audio.setSample (1, i, -sine);
    }

    // One NaN and one infinity, in different channels, so both kinds of non-finite value are
    // covered.
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 200, std::numeric_limits<float>::infinity());

    // Replaces a file that is already there.
    const auto file = temp.child ("sub/render.wav");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("old contents"));

    const auto result = PluginHost::writeWav (file, audio, rateHz);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    const auto wav = HostTestFiles::readWav (file);
    ASSERT_TRUE (wav.isReadable);
    EXPECT_EQ (wav.sampleRateHz, rateHz);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.bitsPerSample, 24);
    EXPECT_EQ (wav.lengthSamples, lengthSamples);
    EXPECT_NEAR (wav.audio.getMagnitude (0, 0, lengthSamples), 0.5f, 1.0e-3f);
    // Exact equality is right here: a silenced sample is stored as integer zero and reads back as
    // 0.0 without rounding.
    EXPECT_EQ (wav.audio.getSample (0, 100), 0.0f);
    EXPECT_EQ (wav.audio.getSample (1, 200), 0.0f);
    EXPECT_NEAR (wav.audio.getSample (1, 300), -audio.getSample (0, 300), 1.0e-5f);

    // Neither parent folder exists yet, unlike for the first file, so writeWav has to create them
    // itself.
    const auto nested = temp.child ("new/deeper/render.wav");
    EXPECT_TRUE (PluginHost::writeWav (nested, audio, rateHz).wasOk());
    EXPECT_TRUE (nested.existsAsFile());
}

TEST (PluginHost, WavWriteFailuresGiveAnErrorText)
{
    const ScopedTempFolder temp;
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();

    // Serves as a parent in one of the cases: no folder can be made where a file already stands.
    const auto plainFile = temp.child ("plain.txt");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    struct Case
    {
        const char* name;
        juce::File file;
        int numChannels;
        double rateHz;
    };

    // Each case makes one thing impossible: the target, its parent, the audio or the rate.
    const Case cases[] = {
        { "target is a folder", temp.get(), 2, 48000.0 },
        { "parent is a file", plainFile.getChildFile ("render.wav"), 2, 48000.0 },
        { "no audio", temp.child ("empty.wav"), 0, 48000.0 },
        { "zero rate", temp.child ("rate.wav"), 2, 0.0 },
    };

    for (const auto& c : cases)
    {
        // With no channels the length is zero as well, so the buffer is empty in both dimensions.
        juce::AudioBuffer<float> input (c.numChannels, c.numChannels > 0 ? 64 : 0);
        input.clear();

        const auto result = PluginHost::writeWav (c.file, input, c.rateHz);
        EXPECT_TRUE (result.failed()) << c.name;
        // The word "rate" is accepted in place of the file name, because a bad rate concerns the
        // setting and not the target.
        EXPECT_TRUE (result.getErrorMessage().contains (c.file.getFileName())
                     || result.getErrorMessage().contains ("rate"))
            << c.name << ": " << result.getErrorMessage();
    }

    // The failed write below plain.txt must not have deleted it, emptied it or turned it into a
    // folder.
    EXPECT_TRUE (plainFile.existsAsFile());
    EXPECT_EQ (plainFile.loadFileAsString(), "x");
}

} // namespace pluginHostTest
