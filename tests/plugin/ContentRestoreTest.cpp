/*
 * Saves oscillator content from one processor and restores it into another, then compares what the
 * slots hold. Samples, multisamples and tables go in through the loaders, pass through the state
 * chunk and are read back through the content getters. Two tests also edit a copied state tree and
 * hand it to applyState, which lets them name sources that no loader would have accepted. Files
 * are made in a folder of their own per test, and have to exist before the loaders run.
 */
#include "content/ContentFixtures.h"
#include "content/TableDocument.h"
#include "engine/tables/BuiltinTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/content/OscContentStateAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace contentRestoreTest
{

namespace
{
    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        // The raw value is in plain units, so a choice parameter reads as its index, such as 3.0f.
        return p.apvts.getRawParameterValue (id)->load();
    }

    void setPlain (TavrinAudioProcessor& p, const juce::String& id, float plain)
    {
        // The id has to exist: the pointer is used unchecked, and setValueNotifyingHost takes a 0
        // to 1 value, hence the conversion.
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** The state as the host would save it, applied to a fresh processor. */
    juce::MemoryBlock saved (TavrinAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    // Frame f runs from -0.5 * (f + 1) upwards, so the frames differ in slope: the first starts at
    // -0.5 and the third at -1.5.
    std::vector<std::vector<float>> ramps (int count)
    {
        std::vector<std::vector<float>> frames ((size_t) count, std::vector<float> (2048));
        for (int f = 0; f < count; ++f)
            for (int i = 0; i < 2048; ++i)
                frames[(size_t) f][(size_t) i] = (float) (f + 1) * ((float) i / 2048.0f - 0.5f);
        return frames;
    }
}

TEST (ContentRestore, AStateBringsBackSamplesMultisamplesAndTables)
{
    const auto dir = ContentFixtures::folder ("restore-all");
    const auto wav = dir.getChildFile ("pad.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (8192, 330.0, 44100.0) }, 44100.0));
    const auto sfz = dir.getChildFile ("pad.sfz");
    // The region names its sample relative to the SFZ file, so both files have to lie in the same
    // folder.
    ASSERT_TRUE (sfz.replaceWithText ("<region> sample=pad.wav lokey=40 hikey=50"));

    TavrinAudioProcessor source;
    ASSERT_EQ (source.oscillatorContent().loadSample (0, wav), "");
    ASSERT_EQ (source.oscillatorContent().loadSfz (1, sfz), "");
    setPlain (source, "osc2Type", 3); // the state's type wins over the loader's
    source.oscillatorContent().installUserTable (1, ramps (3), "Drawn", false);
    ASSERT_EQ (source.oscillatorContent().loadTableFromAudio (2, wav), "");
    const auto chunk = saved (source);

    TavrinAudioProcessor p;
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());

    ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
    EXPECT_EQ (p.oscillatorContent().getSample (0)->path, wav.getFullPathName());
    ASSERT_NE (p.oscillatorContent().getMulti (1), nullptr);
    EXPECT_EQ (p.oscillatorContent().getMulti (1)->zones[0].lowKey, 40);
    EXPECT_EQ (raw (p, "osc2Type"), 3.0f);
    EXPECT_EQ (p.oscillatorContent().getTableName (1), "Drawn");
    EXPECT_EQ (p.oscillatorContent().getTableFrames (1).size(), 3u);
    EXPECT_EQ (p.oscillatorContent().getTableName (2), "pad");
    EXPECT_FALSE (OscContentStateAccess::documentPending (p.oscillatorContent(), 1)) << "a restored document is not pending again";
    // The third table came from an audio file, so the state holds no document for it, unlike the
    // drawn one.
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc3TableDoc"));

    // Saving the restored processor writes the same content keys again.
    TavrinAudioProcessor again;
    const auto second = saved (p);
    again.setStateInformation (second.getData(), (int) second.getSize());
    EXPECT_EQ (again.oscillatorContent().getTableName (1), "Drawn");
    // The document text has to be identical after a second save, so that repeated saving does not
    // alter a table.
    EXPECT_EQ (again.apvts.state.getProperty ("osc2TableDoc"), source.apvts.state.getProperty ("osc2TableDoc"));
}

TEST (ContentRestore, MissingFilesEmptyTheirSlotsAndKeepTheParameters)
{
    const auto dir = ContentFixtures::folder ("restore-missing");
    const auto wav = dir.getChildFile ("gone.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (4096, 330.0, 44100.0) }, 44100.0));

    TavrinAudioProcessor source;
    ASSERT_EQ (source.oscillatorContent().loadSampleWithType (1, wav, 1), "");
    ASSERT_EQ (source.oscillatorContent().loadMultiFromAudio (1, wav), "");
    const auto chunk = saved (source);
    // Deleted only after saving, so the chunk still refers to a file that is no longer there.
    wav.deleteFile();

    TavrinAudioProcessor p;
    ASSERT_TRUE (ContentFixtures::writeWav (dir.getChildFile ("other.wav"), { ContentFixtures::sine (4096, 330.0, 44100.0) }, 44100.0));
    // The target's slots are filled first. A restore that merely skipped the missing files would
    // leave this content in place, and the null checks below would fail.
    ASSERT_EQ (p.oscillatorContent().loadSample (1, dir.getChildFile ("other.wav")), "");
    ASSERT_EQ (p.oscillatorContent().loadMultiFromAudio (1, dir.getChildFile ("other.wav")), "");

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.oscillatorContent().getSample (1), nullptr);
    EXPECT_EQ (p.oscillatorContent().getMulti (1), nullptr);
    EXPECT_EQ (raw (p, "osc2Type"), 1.0f);
}

TEST (ContentRestore, AStoredDocumentKeepsTheStatesTableChoice)
{
    TavrinAudioProcessor source;
    source.oscillatorContent().installUserTable (0, ramps (2), "Mine", true);
    source.oscillatorContent().storeTableDocuments();
    setPlain (source, "osc1Table", 7); // the patch plays a factory table, the document stays
    const auto chunk = saved (source);

    TavrinAudioProcessor p;
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (raw (p, "osc1Table"), 7.0f);
    ASSERT_NE (p.oscillatorContent().getUserTable (0), nullptr);
    EXPECT_EQ (p.oscillatorContent().getUserTable (0)->name, "Mine");

    // A document that does not decode falls back to the table file.
    auto state = p.apvts.copyState();
    // Both sources have to fail here: the text is no valid document and the path does not exist.
    // Samples with missing files empty their slots, but a table stays.
    state.setProperty ("osc1TableDoc", "12.garbage", nullptr);
    state.setProperty ("osc1TableFile", "/nowhere/at/all.wav", nullptr);
    p.applyState (state, false);
    EXPECT_EQ (p.oscillatorContent().getUserTable (0)->name, "Mine") << "neither source: the slot keeps its table";
}

TEST (ContentRestore, StatesNamingDevicesOrFifosNeverBlock)
{
    const auto dir = ContentFixtures::folder ("restore-fifo");
    const auto fifo = dir.getChildFile ("fifo.wav");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here. mkfifo also fails if the path exists, so the folder must not hold one from an
    // earlier run.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    TavrinAudioProcessor p;
    auto state = p.apvts.copyState();
    for (auto key : { "osc1SampleFile", "osc1MultiFile", "osc1TableFile", "noiseFile" })
        state.setProperty (key, fifo.getFullPathName(), nullptr);
    // This device opens at once but never reaches an end, so reading it whole would not finish.
    state.setProperty ("osc2SampleFile", "/dev/zero", nullptr);
    state.setProperty ("osc3MultiFile", "relative/path.wav", nullptr);

    const auto start = std::chrono::steady_clock::now();
    p.applyState (state, false);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (5));
    for (int osc = 0; osc < 3; ++osc)
    {
        // Nothing may be waiting for the engine either, in the slots named above or in the others.
        const auto s = p.oscillatorContent().getPendingSources (osc);
        EXPECT_TRUE (s.sample == nullptr && s.multi == nullptr && s.userTable == nullptr) << osc;
    }
}

} // namespace contentRestoreTest
