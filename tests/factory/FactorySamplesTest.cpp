/*
 * Checks where the factory sounds are placed, how they are written as WAV files and when the
 * installer renders them. Most tests point folder() at a content root of their own, then write or
 * install and read the result back from disk. The installer's decisions are measured by call
 * counts: CountingLibrary's generators note each render, and the counts are reset between passes.
 * The version marker, the files on disk and a record of failures kept for the process together
 * decide what a pass renders, so the order of steps within a test matters.
 */
#include "FactoryAudioMeasures.h"
#include "factory/FactorySamples.h"
#include "factory/FactoryUpkeepFailures.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace factorySamplesTest
{

namespace
{
    using namespace FactorySamples;
    using FactorySamples::Def;

    // Decodes the first channel to floats and fills just those outputs whose pointer is given.
    // When no reader can be made it returns an empty vector and leaves the outputs untouched, so
    // callers start them at 0 and check the size.
    std::vector<float> readWav (const juce::File& file, double* rate = nullptr, int* channels = nullptr, int* bits = nullptr)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        if (rate != nullptr) *rate = reader->sampleRate;
        if (channels != nullptr) *channels = (int) reader->numChannels;
        if (bits != nullptr) *bits = (int) reader->bitsPerSample;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    /** A small library whose generators count their calls. */
    struct CountingLibrary
    {
        CountingLibrary()
        {
            // Order matters: the tests use index 0 as the file to block, 2 as a one-shot and 3 as
            // the loop.
            const struct { const char* name; const char* folder; int type; } rows[] = {
                { "Tone", "Synth", 1 }, { "Cloud", "Texture", 3 }, { "Kick", "Non-Tonal/Digital Drums/Kicks", 1 },
                { "Groove", "Non-Tonal/Digital Loops/Drum Loops", 1 },
            };
            for (const auto& r : rows)
            {
                Def d;
                d.name = r.name;
                d.folder = r.folder;
                d.type = r.type;
                // The generator holds a pointer into calls. std::map keeps its elements in place
                // when others are inserted, so the pointer stays valid as rows are added. A copied
                // CountingLibrary would still count into the original's map.
                auto* counter = &calls[d.name];
                d.generate = [counter] { ++*counter; return std::vector<float> (400, 0.25f); };
                defs.push_back (d);
            }
        }

        int total() const
        {
            int n = 0;
            for (const auto& c : calls)
                n += c.second;
            return n;
        }

        void reset() { for (auto& c : calls) c.second = 0; }

        std::map<juce::String, int> calls;
        std::vector<Def> defs;
    };

    // Built from folder() on each call rather than cached, since each test sets its own content
    // root.
    juce::File marker() { return folder().getChildFile (".version"); }
}

TEST (FactorySamples, TheLibraryListsBothHalvesByType)
{
    const auto& all = allEntries();
    ASSERT_EQ (all.size(), 105u);
    EXPECT_EQ (all[0].name, "Kick 808");
    EXPECT_EQ (all[26].name, "Kick 808 Long");

    EXPECT_TRUE (entriesOfType (0).empty());
    EXPECT_TRUE (entriesOfType (2).empty());
    // 89 + 8 + 8 = 105, so types 1, 3 and 4 account for the whole list.
    EXPECT_EQ (entriesOfType (1).size(), 89u);
    EXPECT_EQ (entriesOfType (3).size(), 8u);
    EXPECT_EQ (entriesOfType (4).size(), 8u);
    EXPECT_EQ (entriesOfType (3)[0].name, "Glass Cloud");

    EXPECT_EQ (typeFolder (3), "Granular");
    EXPECT_EQ (typeFolder (4), "Spectral");
    // A type without a folder of its own falls back to the one type 1 uses.
    EXPECT_EQ (typeFolder (7), "Sample");
}

TEST (FactorySamples, FilesLandInTypeOrNonTonalFolders)
{
    ScopedContentRoot root ("factory-samples", "paths");
    const auto samples = folder();
    EXPECT_EQ (samples.getFileName(), "Samples");

    Entry cloud { "Glass Cloud", "Texture", 3, {} };
    EXPECT_EQ (fileFor (cloud), samples.getChildFile ("Granular").getChildFile ("Glass Cloud.wav"));

    // A non-tonal folder wins over the type, and each "/" is a sub-folder.
    for (auto type : { 1, 3, 4 })
    {
        Entry kick { "Kick Deep", "Non-Tonal/Digital Drums/Kicks", type, {} };
        EXPECT_EQ (fileFor (kick), samples.getChildFile ("Non-Tonal").getChildFile ("Digital Drums").getChildFile ("Kicks")
                                      .getChildFile ("Kick Deep.wav")) << type;
    }

    // The lower-case prefix does not count as non-tonal, so type 1 picks the folder and "x" leaves
    // no trace in the path.
    Entry lower { "Odd", "non-tonal/x", 1, {} };
    EXPECT_EQ (fileFor (lower), samples.getChildFile ("Sample").getChildFile ("Odd.wav")) << "the prefix is case-sensitive";
}

TEST (FactorySamples, WrittenWavsArePeakNormalisedAndFadedOnlyWhenAsked)
{
    ScopedContentRoot root ("factory-samples", "writer");
    const auto file = folder().getChildFile ("t").getChildFile ("x.wav");
    const auto step = 1.0f / 32768.0f;

    // The expected fade is a quarter of the length, capped at 1323 samples, which is 30 ms at
    // 44100 Hz. So 100 samples give 25, 3 give 0 by integer division, and 20000 give 1323 instead
    // of 5000.
    struct Case { size_t length; bool fade; size_t fadeLength; };
    for (const auto& c : { Case { 100, true, 25 }, Case { 100, false, 0 }, Case { 3, true, 0 }, Case { 20000, true, 1323 } })
    {
        // A constant beyond full scale shows that the peak is scaled down before conversion to 16
        // bits, and that the sign survives: -2.0 becomes -0.85.
        std::vector<float> input (c.length, -2.0f);
        ASSERT_TRUE (writeWav (file, input, c.fade));

        double rate = 0;
        int channels = 0, bits = 0;
        const auto back = readWav (file, &rate, &channels, &bits);
        ASSERT_EQ (back.size(), c.length);
        EXPECT_EQ (rate, 44100.0);
        EXPECT_EQ (channels, 1);
        EXPECT_EQ (bits, 16);

        const auto n = c.length;
        for (size_t i = 0; i < n; ++i)
        {
            // The ramp stops one step short of zero. With 100 samples and a fade of 25, sample 75
            // still has gain 1, sample 76 has 24/25 and the last, 99, has 1/25.
            const auto gain = c.fadeLength > 0 && i + c.fadeLength > n ? (float) (n - i) / (float) c.fadeLength : 1.0f;
            ASSERT_NEAR (back[i], -0.85f * gain, step) << "length " << n << " sample " << i;
        }
    }

    // A peak of zero must not be divided by, or the samples would no longer be plain zeros.
    ASSERT_TRUE (writeWav (file, std::vector<float> (500, 0.0f), true));
    for (auto s : readWav (file))
        ASSERT_EQ (s, 0.0f) << "silence stays silent";

    // Plain RIFF/WAVE PCM with no cue or loop chunk.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (juce::String::createStringFromData (b, 4), "RIFF");
    EXPECT_EQ (juce::String::createStringFromData (b + 8, 4), "WAVE");
    const auto* end = b + bytes.getSize();
    const std::string fmtId = "fmt ";
    const auto* fmt = std::search (b, end, fmtId.begin(), fmtId.end());
    // Guards the reads below, which go up to fmt[23]; it also fails when the chunk is not found,
    // as fmt is then end. The fields start at offset 8, after the four-byte id and the four-byte
    // size, and are little-endian.
    ASSERT_LT (fmt + 24, end);
    EXPECT_EQ (fmt[8] | (fmt[9] << 8), 1) << "PCM";
    EXPECT_EQ (fmt[10] | (fmt[11] << 8), 1) << "channels";
    EXPECT_EQ (fmt[12] | (fmt[13] << 8) | (fmt[14] << 16), 44100);
    EXPECT_EQ (fmt[22] | (fmt[23] << 8), 16);
    // The file still holds the 500 silent samples, so the audio bytes are zeros and cannot look
    // like a chunk id by chance.
    for (const std::string chunk : { "cue ", "smpl", "LIST", "bext" })
        EXPECT_EQ (std::search (b, end, chunk.begin(), chunk.end()), end) << chunk;
}

TEST (FactorySamples, TheInstallerRendersOnlyWhatIsNeeded)
{
    ScopedContentRoot root ("factory-samples", "installer");
    CountingLibrary library;
    const auto& defs = library.defs;

    ensureInstalled (defs);
    EXPECT_EQ (library.total(), 4) << "no marker: everything";
    EXPECT_EQ (marker().loadFileAsString(), "2");
    for (const auto& d : defs)
        EXPECT_TRUE (fileFor (d).existsAsFile()) << d.name;

    // The cases run in order on one root. Each relies on the pass before it having left a complete
    // set of files, so that the marker text and the deleted file alone explain the count.
    struct Case { const char* markerText; const char* deleted; int expectedCalls; const char* what; };
    const Case cases[] = {
        { "2", nullptr, 0, "current and complete" },
        { "2\r\n", nullptr, 0, "a line end is trimmed" },
        { "  2 \n", nullptr, 0, "spaces are trimmed" },
        { "1", nullptr, 4, "an old marker renders everything" },
        { "2", "Cloud", 1, "a missing file alone" },
        { "20", nullptr, 4, "other text is not current" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (marker().replaceWithText (c.markerText));
        if (c.deleted != nullptr)
            for (const auto& d : defs)
                if (d.name == c.deleted)
                {
                    ASSERT_TRUE (fileFor (d).deleteFile());
                }
        // Must come after the setup and before the pass, so that the count belongs to this case
        // alone.
        library.reset();

        ensureInstalled (defs);
        EXPECT_EQ (library.total(), c.expectedCalls) << c.what;
        if (c.deleted != nullptr)
        {
            EXPECT_EQ (library.calls[c.deleted], 1) << c.what;
        }
        // Trimmed so that the check holds whether or not a pass that found the marker current
        // wrote it again.
        EXPECT_EQ (marker().loadFileAsString().trim(), "2") << c.what;
    }

    // Without a marker every file is rendered again, even those present.
    ASSERT_TRUE (marker().deleteFile());
    library.reset();
    ensureInstalled (defs);
    EXPECT_EQ (library.total(), 4);

    // Only the loop stays unfaded: its last sample keeps the full level.
    const auto loop = readWav (fileFor (defs[3]));
    const auto shot = readWav (fileFor (defs[2]));
    ASSERT_EQ (loop.size(), 400u);
    // The generator's constant 0.25 is normalised to 0.85. The kick has 400 samples, so its fade
    // is 100 long and its last sample has gain 1/100, which is 0.0085.
    EXPECT_NEAR (loop.back(), 0.85f, 1.0f / 32768.0f);
    EXPECT_NEAR (shot.back(), 0.85f / 100.0f, 1.0f / 32768.0f);
}

TEST (FactorySamples, AFailedWriteLeavesNoFileAndIsRetriedAtTheNextStart)
{
    ScopedContentRoot root ("factory-samples", "failure");
    CountingLibrary library;

    // A non-empty folder where the file should go cannot be replaced.
    const auto blocked = fileFor (library.defs[0]);
    ASSERT_TRUE (blocked.getChildFile ("keep").create().wasOk());

    EXPECT_TRUE (ensureInstalled (library.defs).contains (folder().getFullPathName()));
    EXPECT_TRUE (blocked.isDirectory());
    // Tone is the one sound of the four that goes into this folder, and its path is a directory
    // here, so any file found would be a leftover of the failed write.
    EXPECT_EQ (blocked.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 0)
        << "no partial file";
    EXPECT_EQ (blocked.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file";
    // The marker is written despite the failure. That is why the later retry renders one missing
    // file and not the whole library.
    EXPECT_EQ (marker().loadFileAsString(), "2");

    ASSERT_TRUE (blocked.deleteRecursively());
    library.reset();
    // The obstacle is gone, yet nothing is rendered: the failure remembered for this process holds
    // the installer back until forgetAll() clears it.
    EXPECT_EQ (ensureInstalled (library.defs), "") << "reported once";
    EXPECT_EQ (library.total(), 0) << "not rendered again in the same process";

    FactoryUpkeepFailures::forgetAll(); // as at the next start
    EXPECT_EQ (ensureInstalled (library.defs), "");
    EXPECT_EQ (library.total(), 1) << "the failed file alone is rendered next time";
    EXPECT_TRUE (blocked.existsAsFile());
}

TEST (FactorySamples, AFolderThatCannotBeWrittenCostsOnePassPerProcess)
{
    // A full or read-only disk: either the marker or every file cannot be written.
    struct Case { const char* what; bool blockFolder; };
    for (const auto& c : { Case { "marker", false }, Case { "folder", true } })
    {
        ScopedContentRoot root ("factory-samples", juce::String ("blocked-") + c.what);
        CountingLibrary library;
        // replaceWithText needs an existing parent folder to write the blocking file into.
        if (c.blockFolder)
            folder().getParentDirectory().createDirectory();
        if (c.blockFolder)
            ASSERT_TRUE (folder().replaceWithText ("a file where the folder goes"));
        else
            ASSERT_TRUE (marker().getChildFile ("keep").create().wasOk());

        EXPECT_TRUE (ensureInstalled (library.defs).isNotEmpty()) << c.what;
        // Four renders in both cases: without a readable marker everything counts as due, even if
        // no file can be stored afterwards.
        EXPECT_EQ (library.total(), 4) << c.what;

        library.reset();
        EXPECT_EQ (ensureInstalled (library.defs), "") << c.what << ": reported once";
        EXPECT_EQ (ensureInstalled (library.defs), "") << c.what;
        EXPECT_EQ (library.total(), 0) << c.what << ": no render on later requests";
    }
}

TEST (FactorySamplesTool, WritesANamedDefinitionToAWav)
{
    ScopedContentRoot root ("factory-samples", "tool");
    const auto out = folder().getChildFile ("trap.wav");
    folder().createDirectory();

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TAVRIN_FACTORY_WAV_EXE, "Trap 140 BPM", out.getFullPathName() }));
    // Reading the output until it ends keeps the tool from stalling on a full pipe, so it comes
    // before the wait.
    tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u);

    double rate = 0;
    int channels = 0;
    const auto back = readWav (out, &rate, &channels);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (channels, 1);
    // Eight beats at 140 BPM: one beat is 44100 * 60 / 140 = 18900 samples, and 8 * 18900 =
    // 151200.
    ASSERT_EQ (back.size(), 151200u);

    // Scaled to the same peak, the file matches the render within one 16-bit step.
    const auto render = [] {
        for (const auto& d : allEntries())
            if (d.name == "Trap 140 BPM")
                return d.generate();
        return std::vector<float>();
    }();
    ASSERT_EQ (render.size(), back.size());
    const auto peakOf = [] (const std::vector<float>& x) {
        float p = 0;
        for (auto s : x) p = std::max (p, std::abs (s));
        return p;
    };
    // Both signals are brought to a peak of 0.85 because the raw render may have any level. A fade
    // at the end of the file would show up as a difference here.
    const auto scaleRender = 0.85f / peakOf (render), scaleBack = 0.85f / peakOf (back);
    float worst = 0;
    for (size_t i = 0; i < back.size(); ++i)
        worst = std::max (worst, std::abs (back[i] * scaleBack - render[i] * scaleRender));
    EXPECT_LE (worst, 1.0f / 32768.0f);

    juce::ChildProcess unknown;
    ASSERT_TRUE (unknown.start (juce::StringArray { TAVRIN_FACTORY_WAV_EXE, "No Such Sound", out.getFullPathName() }));
    unknown.readAllProcessOutput();
    ASSERT_TRUE (unknown.waitForProcessToFinish (60000));
    EXPECT_EQ (unknown.getExitCode(), 2u);
}

} // namespace factorySamplesTest
