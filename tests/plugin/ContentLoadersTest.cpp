/*
 * Checks how files and drawn frames become an oscillator's table, sample or multisample, and what
 * each load leaves in the parameters and the saved state. The tests write small audio and SFZ
 * files, load them through the processor's oscillator content, then read back the content, the raw
 * parameters and the state properties. Oscillators are counted from 0 in calls but from 1 in
 * parameter and property names, so index 0 goes with "osc1Type". Drawn tables reach the state
 * later than file loads, through the timer callback.
 */
#include "content/ContentFixtures.h"
#include "content/TableDocument.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/Wavetable.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/content/OscContentStateAccess.h"

#include <gtest/gtest.h>

namespace contentLoadersTest
{

namespace
{
    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    // Takes the plain value, such as a type number, and converts it to the 0 to 1 range that
    // setValueNotifyingHost expects. Passing the plain value straight on would select the wrong
    // setting.
    void setRaw (TavrinAudioProcessor& p, const juce::String& id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // A missing property also reads as an empty string, so comparing with "" does not prove that
    // the key is absent; tests that need this use hasProperty.
    juce::String stateText (TavrinAudioProcessor& p, const char* key)
    {
        return p.apvts.state.getProperty (key).toString();
    }

    // Frame f holds f + 1 sine cycles, so the frames differ from each other and a lost or swapped
    // frame shows up in a comparison.
    std::vector<std::vector<float>> framesOf (int count, float level)
    {
        std::vector<std::vector<float>> frames ((size_t) count, std::vector<float> (2048));
        for (int f = 0; f < count; ++f)
            for (int i = 0; i < 2048; ++i)
                frames[(size_t) f][(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * (f + 1) * i / 2048.0);
        return frames;
    }
}

TEST (ContentLoaders, FilesLoadByTheOscillatorsType)
{
    const auto dir = ContentFixtures::folder ("loaders-dispatch");
    const auto wav = dir.getChildFile ("tone.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (5000, 440.0, 44100.0) }, 44100.0));
    // The upper-case extension checks that an SFZ file is recognised whatever its case.
    const auto sfz = dir.getChildFile ("kit.SFZ");
    ASSERT_TRUE (sfz.replaceWithText ("<region> sample=tone.wav key=c4\n"));

    TavrinAudioProcessor p;

    // Type 0 turns the audio file into a wavetable.
    setRaw (p, "osc1Type", 0);
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (0, wav), "");
    ASSERT_NE (p.oscillatorContent().getUserTable (0), nullptr);
    EXPECT_EQ (p.oscillatorContent().getUserTable (0)->sourcePath, wav.getFullPathName());
    EXPECT_EQ (p.oscillatorContent().getTableName (0), "tone");
    // 46 is the table choice that stands for the user table, so a load also has to select it to be
    // heard.
    EXPECT_EQ (raw (p, "osc1Table"), 46.0f);
    EXPECT_EQ (stateText (p, "osc1TableFile"), wav.getFullPathName());

    // Type 2 makes a multisample with a single zone from the same audio file, with its root at key
    // 60.
    setRaw (p, "osc2Type", 2);
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (1, wav), "");
    ASSERT_NE (p.oscillatorContent().getMulti (1), nullptr);
    ASSERT_EQ (p.oscillatorContent().getMulti (1)->zones.size(), 1u);
    EXPECT_EQ (p.oscillatorContent().getMulti (1)->zones[0].rootKey, 60);
    EXPECT_EQ (stateText (p, "osc2MultiFile"), wav.getFullPathName());

    // These three types all play a single sample, so the same loader serves them and the type must
    // stay as the user set it.
    for (auto type : { 1, 3, 4 })
    {
        setRaw (p, "osc3Type", (float) type);
        EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (2, wav), "") << type;
        ASSERT_NE (p.oscillatorContent().getSample (2), nullptr) << type;
        EXPECT_EQ (p.oscillatorContent().getSample (2)->name, "tone");
        EXPECT_EQ (p.oscillatorContent().getSample (2)->left.size(), 5000u);
        EXPECT_EQ (raw (p, "osc3Type"), (float) type) << "a sample load keeps the type";
    }

    setRaw (p, "osc3Type", 0);
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (2, sfz), "");
    EXPECT_EQ (raw (p, "osc3Type"), 2.0f) << "an SFZ load switches to Multisample";
    ASSERT_NE (p.oscillatorContent().getMulti (2), nullptr);
    EXPECT_EQ (stateText (p, "osc3MultiFile"), sfz.getFullPathName());
}

TEST (ContentLoaders, ErrorsNameTheFileAndChangeNothing)
{
    const auto dir = ContentFixtures::folder ("loaders-errors");
    const auto text = dir.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("just text"));
    const auto emptySfz = dir.getChildFile ("empty.sfz");
    // Neither region can play: the first names a file that does not exist, the second names no
    // sample.
    ASSERT_TRUE (emptySfz.replaceWithText ("<region> sample=missing.wav\n<region> lokey=3"));

    TavrinAudioProcessor p;

    // A folder exists on disk but is not a file, so it gets the same message as a missing path.
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (0, dir), "File not found: " + dir.getFullPathName());
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (0, dir.getChildFile ("gone.wav")), "File not found: " + dir.getChildFile ("gone.wav").getFullPathName());
    EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (0, emptySfz), "No playable regions found in empty.sfz");

    // The three types lead to the table, sample and multisample loaders, which must all report
    // unreadable audio in the same words.
    for (auto type : { 0, 1, 2 })
    {
        setRaw (p, "osc1Type", (float) type);
        EXPECT_EQ (p.oscillatorContent().loadOscillatorFile (0, text), "Could not read audio file: notes.wav") << type;
    }

    EXPECT_EQ (p.oscillatorContent().loadSampleWithType (1, text, 3), "Could not read audio file: notes.wav");
    EXPECT_EQ (raw (p, "osc2Type"), 3.0f) << "the type is set even when the load fails";

    EXPECT_EQ (p.oscillatorContent().importAudioAsTable (0, text, 4), "Could not read audio file: notes.wav");
    // The loads into this oscillator above have all failed, so there is no sample to convert.
    EXPECT_EQ (p.oscillatorContent().convertSampleToTable (0, 1), "This oscillator has no sample to turn into a wavetable.");

    // Nothing may wait to be handed over after a failed load.
    for (int osc = 0; osc < 3; ++osc)
    {
        const auto s = p.oscillatorContent().getPendingSources (osc);
        EXPECT_TRUE (s.sample == nullptr && s.multi == nullptr && s.userTable == nullptr) << osc;
    }
    // A path left here would make a saved session refer to a file that never loaded.
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1SampleFile"));
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1MultiFile"));
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1TableFile"));
}

TEST (ContentLoaders, SamplesAndMultisamplesKeepTheirLengthLimits)
{
    // Twenty minutes at 100 Hz: a sample keeps 600 s, a multisample 60 s.
    const auto dir = ContentFixtures::folder ("loaders-limits");
    const auto file = dir.getChildFile ("long.wav");
    // The low rate keeps the file small: 1200 s take 120000 samples here but 52,920,000 at 44100
    // Hz.
    ASSERT_TRUE (ContentFixtures::writeWav (file, { std::vector<float> (120000, 0.5f) }, 100.0));

    TavrinAudioProcessor p;
    EXPECT_EQ (p.oscillatorContent().loadSample (0, file), "");
    ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
    // 600 s at 100 Hz are 60000 samples, half of the file; the multisample limit of 60 s below
    // gives 6000.
    EXPECT_EQ (p.oscillatorContent().getSample (0)->left.size(), 60000u);

    EXPECT_EQ (p.oscillatorContent().loadMultiFromAudio (0, file), "");
    EXPECT_EQ (p.oscillatorContent().getMulti (0)->zones[0].sample->left.size(), 6000u);
}

TEST (ContentLoaders, SfzInstrumentsBecomeMultisamples)
{
    const auto dir = ContentFixtures::folder ("loaders-sfz");
    dir.getChildFile ("samples").createDirectory();
    for (auto name : { "Piano C4 soft.wav", "samples/x.wav" })
        ASSERT_TRUE (ContentFixtures::writeWav (dir.getChildFile (name), { ContentFixtures::sine (2000, 261.6, 44100.0) }, 44100.0));
    const auto outside = dir.getParentDirectory().getChildFile ("outside.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (outside, { ContentFixtures::sine (2000, 261.6, 44100.0) }, 44100.0));

    const auto sfz = dir.getChildFile ("grand piano.sfz");
    // The default path ends in a backslash and is put before the sample names, so x.wav is found
    // in the samples folder. The bare control header near the end clears it again, which lets the
    // last region find its file beside the SFZ. That file name contains spaces, so its value has
    // to run on until the next opcode.
    ASSERT_TRUE (sfz.replaceWithText ("// a test instrument\n"
                                      "<control> default_path=samples\\\n"
                                      "<group> lovel=64\n"
                                      "<region> sample=x.wav key=c3\n"
                                      "<region> sample=../outside.wav\n"
                                      "<region> sample=missing.wav\n"
                                      "<control>\n"
                                      "<region> sample=Piano C4 soft.wav lokey=60 hikey=61 pitch_keycenter=60 lovel=1 hivel=90\n"));

    TavrinAudioProcessor p;
    ASSERT_EQ (p.oscillatorContent().loadSfz (0, sfz), "");

    const auto multi = p.oscillatorContent().getMulti (0);
    ASSERT_NE (multi, nullptr);
    EXPECT_EQ (multi->name, "grand piano");
    ASSERT_EQ (multi->zones.size(), 2u) << "the escaping and the missing sample are skipped";

    const auto& a = multi->zones[0];
    EXPECT_EQ (a.sample->name, "x");
    // A single key opcode sets the low, high and root key together. With c4 as 60, c3 is one
    // octave lower, 48.
    EXPECT_EQ (a.lowKey, 48);
    EXPECT_EQ (a.highKey, 48);
    EXPECT_EQ (a.rootKey, 48);
    EXPECT_EQ (a.sample->rootNote, 48);
    // The region sets no velocity itself and inherits 64 from its group; the last region overrides
    // the same value with its own 1.
    EXPECT_EQ (a.lowVel, 64);

    const auto& b = multi->zones[1];
    EXPECT_EQ (b.sample->path, dir.getChildFile ("Piano C4 soft.wav").getFullPathName());
    EXPECT_EQ (b.lowKey, 60);
    EXPECT_EQ (b.highKey, 61);
    EXPECT_EQ (b.rootKey, 60);
    EXPECT_EQ (b.lowVel, 1);
    EXPECT_EQ (b.highVel, 90);
}

TEST (ContentLoaders, AudioFilesBecomeWavetables)
{
    const auto dir = ContentFixtures::folder ("loaders-tables");
    const auto bass = dir.getChildFile ("bass.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (bass, { ContentFixtures::sine (44100, 110.0, 44100.0) }, 44100.0));

    TavrinAudioProcessor p;
    // Plants an old document and a pending edit, so that the file load has both to clear.
    // Otherwise a restored state could bring back the drawn table in place of the file's.
    p.apvts.state.setProperty ("osc1TableDoc", "stale", nullptr);
    p.oscillatorContent().installUserTable (0, framesOf (2, 0.5f), "Drawn", false);
    ASSERT_TRUE (OscContentStateAccess::documentPending (p.oscillatorContent(), 0));

    EXPECT_EQ (p.oscillatorContent().loadTableFromAudio (0, bass), "");
    EXPECT_FALSE (OscContentStateAccess::documentPending (p.oscillatorContent(), 0)) << "a table read from a file drops the pending document";
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1TableDoc"));
    // 44100 / 2048 is 21.5, and only whole frames count.
    EXPECT_EQ (p.oscillatorContent().getTableFrameCount (0), 21) << "44100 samples: 21 frames spread over the file";

    // Type and position start away from zero so that the import can be seen to reset both.
    setRaw (p, "osc2Type", 1);
    setRaw (p, "osc2Pos", 0.5f);
    EXPECT_EQ (p.oscillatorContent().importAudioAsTable (1, bass, 4), "");
    EXPECT_EQ (p.oscillatorContent().getTableName (1), "bass (FFT 256)");
    // One frame per 256 samples: 44100 / 256 is 172.3, so 172 whole frames.
    EXPECT_EQ (p.oscillatorContent().getTableFrameCount (1), 172);
    EXPECT_EQ (raw (p, "osc2Type"), 0.0f);
    EXPECT_EQ (raw (p, "osc2Pos"), 0.0f);
    EXPECT_EQ (raw (p, "osc2Table"), 46.0f);
    // The path stays empty because loading the file again as a plain table would not give the
    // imported frames.
    EXPECT_EQ (stateText (p, "osc2TableFile"), "");
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("osc2TableKeepLevels"));

    EXPECT_EQ (p.oscillatorContent().loadSample (2, bass), "");
    EXPECT_EQ (p.oscillatorContent().convertSampleToTable (2, 1), "");
    EXPECT_EQ (p.oscillatorContent().getTableName (2), "bass (Normal (dynamic pitch follow))");
    // 44100 / 110 is about 401 samples per period, and 44100 / 401 is about 110 periods. The
    // tolerance allows 106 to 110 frames, since detection may lose a few at the ends.
    EXPECT_NEAR (p.oscillatorContent().getTableFrameCount (2), 108, 2) << "one 401-sample period per frame";
}

TEST (ContentLoaders, InstalledTablesBecomeOneDocumentAfterTheEditsSettle)
{
    TavrinAudioProcessor p;

    p.oscillatorContent().installUserTable (0, {}, "Nothing", false);
    EXPECT_EQ (raw (p, "osc1Table"), 0.0f) << "an empty frame list changes nothing";
    EXPECT_EQ (p.oscillatorContent().getUserTable (0), nullptr);

    // Three quick installs stand for a user who is still drawing; each replaces the one before, so
    // only the last may reach the document.
    for (int i = 0; i < 3; ++i)
        p.oscillatorContent().installUserTable (0, framesOf (i + 1, 0.5f), "Edit " + juce::String (i + 1), false);

    EXPECT_EQ (raw (p, "osc1Table"), 46.0f);
    EXPECT_EQ (stateText (p, "osc1TableFile"), "");
    EXPECT_EQ (p.oscillatorContent().getTableName (0), "Edit 3");
    EXPECT_EQ (p.oscillatorContent().getTableFrameCount (0), 3);

    // The callback is run by hand, so the test needs no running message loop.
    p.timerCallback();
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1TableDoc")) << "edits still within 300 ms";

    // Makes the edits look 400 ms older, past the 300 ms wait, without the test having to sleep.
    OscContentStateAccess::ageTableEdits (p.oscillatorContent(), 400.0);
    p.timerCallback();
    std::vector<std::vector<float>> frames;
    juce::String name;
    ASSERT_TRUE (decodeTableDocument (stateText (p, "osc1TableDoc"), frames, name));
    EXPECT_EQ (name, "Edit 3");
    // The samples are compared exactly, so the document has to store the floats without loss.
    EXPECT_EQ (frames, framesOf (3, 0.5f));
    // Writing the document also clears the pending mark, or later timer calls would encode the
    // same table again.
    EXPECT_FALSE (OscContentStateAccess::documentPending (p.oscillatorContent(), 0));
}

TEST (ContentLoaders, TableQueriesFallBackToTheFactoryTables)
{
    TavrinAudioProcessor p;
    // The user table is selected but none is loaded, so the name has to come from factory table 45
    // rather than from a null table.
    setRaw (p, "osc1Table", 46);
    EXPECT_EQ (p.oscillatorContent().getTableName (0), p.getBuiltinTables().getTable (45).getName());

    setRaw (p, "osc1Table", 3);
    EXPECT_EQ (p.oscillatorContent().getTableName (0), p.getBuiltinTables().getTable (3).getName());
    EXPECT_GE (p.oscillatorContent().getTableFrameCount (0), 1);

    const auto frames = p.oscillatorContent().getTableFrames (0);
    ASSERT_EQ ((int) frames.size(), p.oscillatorContent().getTableFrameCount (0));
    EXPECT_EQ (frames[0].size(), 2048u);
    // Compares the bytes of all 2048 floats, so the returned frame must be an exact copy and not a
    // resampled or rescaled one.
    EXPECT_EQ (std::memcmp (frames[0].data(), p.getBuiltinTables().getTable (3).getFrame (0), 2048 * sizeof (float)), 0);
}

} // namespace contentLoadersTest
