/*
 * Checks the audio file reader against real files that each test writes into its own folder: the
 * mid and side split, detection by content, the length limit, refusal of unusable files, and
 * damaged headers. The tests that read go through the Reader helper, which holds the registered
 * formats and the results of the latest read. The damaged files are made by patching or splicing
 * the bytes of a good WAV. The last test covers path names alone and needs no files.
 */
#include "content/AudioFileReader.h"
#include "content/ContentFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace audioFileReaderTest
{

namespace
{
    // Keeps one format manager and one set of outputs, so a test can read several files in a row
    // and inspect the latest result.
    struct Reader
    {
        Reader() { formats.registerBasicFormats(); }

        bool read (const juce::File& file, double seconds, bool withSide)
        {
            // Cleared before each read, so that values left by an earlier file cannot pass for the
            // result of a failed one.
            samples.clear();
            side.clear();
            rate = 0.0;
            return AudioFileReader::read (formats, file, samples, rate, seconds, withSide ? &side : nullptr);
        }

        juce::AudioFormatManager formats;
        std::vector<float> samples, side;
        double rate = 0.0;
    };

    /** Offset of a chunk's tag in RIFF bytes, or -1. */
    int findChunk (const juce::MemoryBlock& bytes, const char* tag)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        // The search starts after the 12 bytes of the RIFF header and goes byte by byte rather
        // than from chunk to chunk. The bound leaves room for the tag and its 4-byte size.
        for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
            if (std::memcmp (data + i, tag, 4) == 0)
                return (int) i;
        return -1;
    }

    // Overwrites size bytes at offset, lowest byte first, as RIFF stores numbers: 300 in two bytes
    // becomes 0x2c, 0x01. The block is not grown, so the range must lie inside it.
    void putLittleEndian (juce::MemoryBlock& bytes, int offset, juce::uint32 value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes[(size_t) (offset + i)] = (char) ((value >> (8 * i)) & 0xff);
    }
}

TEST (AudioFileReader, StereoSplitsIntoMidAndSideOnlyWhenTheChannelsDiffer)
{
    const auto dir = ContentFixtures::folder ("reader-stereo");
    const auto tone = ContentFixtures::sine (1000, 440.0, 44100.0);
    auto other = tone;
    // A single differing sample is enough to make the file count as true stereo.
    other[500] += 0.01f;

    Reader r;
    const auto equal = dir.getChildFile ("equal.wav"), differ = dir.getChildFile ("differ.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (equal, { tone, tone }, 44100.0, 24));
    ASSERT_TRUE (ContentFixtures::writeWav (differ, { tone, other }, 44100.0, 24));

    ASSERT_TRUE (r.read (equal, 10.0, true));
    EXPECT_EQ (r.samples.size(), 1000u);
    // The side was asked for, yet it stays empty because both channels are identical.
    EXPECT_TRUE (r.side.empty());
    EXPECT_DOUBLE_EQ (r.rate, 44100.0);

    ASSERT_TRUE (r.read (differ, 10.0, true));
    ASSERT_EQ (r.side.size(), 1000u);
    // Side is (left - right) / 2 and mid is (left + right) / 2, so a right channel that is 0.01
    // higher gives -0.005 and tone + 0.005.
    EXPECT_NEAR (r.side[500], -0.005f, 1.0e-4f);
    EXPECT_NEAR (r.samples[500], tone[500] + 0.005f, 1.0e-4f);
}

TEST (AudioFileReader, FourChannelsAverageWithoutSideAndUseTheFirstTwoWithIt)
{
    const auto dir = ContentFixtures::folder ("reader-quad");
    const auto file = dir.getChildFile ("quad.wav");
    // Without side, the mean of all four is (0.4 + 0.2 - 0.2 + 0.0) / 4 = 0.1. With side, only the
    // first two count: mid (0.4 + 0.2) / 2 = 0.3 and side (0.4 - 0.2) / 2 = 0.1.
    const std::vector<std::vector<float>> channels { std::vector<float> (64, 0.4f), std::vector<float> (64, 0.2f),
                                                     std::vector<float> (64, -0.2f), std::vector<float> (64, 0.0f) };
    ASSERT_TRUE (ContentFixtures::writeWav (file, channels, 48000.0, 24));

    Reader r;
    ASSERT_TRUE (r.read (file, 10.0, false));
    EXPECT_NEAR (r.samples[10], 0.1f, 1.0e-4f);
    EXPECT_TRUE (r.side.empty());

    ASSERT_TRUE (r.read (file, 10.0, true));
    EXPECT_NEAR (r.samples[10], 0.3f, 1.0e-4f);
    ASSERT_EQ (r.side.size(), 64u);
    EXPECT_NEAR (r.side[10], 0.1f, 1.0e-4f);
}

TEST (AudioFileReader, ReadsByContentWhateverTheName)
{
    const auto dir = ContentFixtures::folder ("reader-content");
    const auto tone = ContentFixtures::sine (4000, 220.0, 48000.0);

    const auto dat = dir.getChildFile ("take.dat");
    ASSERT_TRUE (ContentFixtures::writeWav (dat, { tone }, 48000.0));
    // The extension names another format that is also registered, so picking the reader by name
    // would choose the wrong one.
    const auto flacNamedWav = dir.getChildFile ("really-flac.wav");
    ASSERT_TRUE (ContentFixtures::writeFlac (flacNamedWav, { tone }, 48000.0));

    Reader r;
    for (const auto& file : { dat, flacNamedWav })
    {
        ASSERT_TRUE (r.read (file, 10.0, false)) << file.getFileName();
        EXPECT_EQ (r.samples.size(), 4000u) << file.getFileName();
        // The tolerance leaves room for the 16-bit rounding of the default bit depth, about
        // 0.00003 per step.
        EXPECT_NEAR (r.samples[100], tone[100], 1.0e-3f) << file.getFileName();
    }
}

TEST (AudioFileReader, StopsAtTheLimitAndRefusesEmptyFiles)
{
    const auto dir = ContentFixtures::folder ("reader-limits");
    const auto longFile = dir.getChildFile ("long.wav");
    // 5000 samples at 1000 Hz last 5 seconds, so a limit of 2 seconds must give 2000 samples.
    ASSERT_TRUE (ContentFixtures::writeWav (longFile, { std::vector<float> (5000, 0.25f) }, 1000.0));

    Reader r;
    ASSERT_TRUE (r.read (longFile, 2.0, false));
    EXPECT_EQ (r.samples.size(), 2000u);

    const auto noAudio = dir.getChildFile ("no-audio.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (noAudio, { std::vector<float>() }, 44100.0));
    const auto zeroBytes = dir.getChildFile ("zero.wav");
    ASSERT_TRUE (zeroBytes.create().wasOk());
    const auto text = dir.getChildFile ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));

    // Covers a valid header with no samples, a file of zero bytes, plain text, a path that does
    // not exist and a folder.
    for (const auto& file : { noAudio, zeroBytes, text, dir.getChildFile ("missing.wav"), dir })
        EXPECT_FALSE (r.read (file, 10.0, true)) << file.getFileName();
}

TEST (AudioFileReader, NeverOpensAFifo)
{
    const auto dir = ContentFixtures::folder ("reader-fifo");
    const auto fifo = dir.getChildFile ("pipe.wav");
    // Mode 0600 gives the owner access, so a refusal does not come from the file permissions.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    Reader r;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (r.read (fifo, 10.0, false));
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (2)) << "a FIFO with no writer blocks its opener";
    EXPECT_FALSE (AudioFileReader::isRegularFile (fifo));
}

TEST (AudioFileReader, CorruptHeadersGiveTheReadErrorOrOnlyTheRealAudio)
{
    const auto dir = ContentFixtures::folder ("reader-corrupt");
    const auto good = dir.getChildFile ("good.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (good, { std::vector<float> (3000, 0.25f), std::vector<float> (3000, 0.25f) }, 44100.0));
    const auto original = ContentFixtures::bytesOf (good);
    // Offsets count from the chunk's tag: size at 4, channel count at 10 and sample rate at 12 in
    // "fmt ", and the audio length at 4 in "data".
    const auto fmt = findChunk (original, "fmt ");
    const auto data = findChunk (original, "data");
    ASSERT_GT (fmt, 0);
    ASSERT_GT (data, 0);

    // One header field to overwrite, and whether the file should still be readable afterwards.
    struct Case { const char* name; int offset; juce::uint32 value; int size; bool reads; };
    const Case cases[] = {
        { "rate 0", fmt + 12, 0u, 4, false },
        { "rate 4 GHz", fmt + 12, 0xfffffff0u, 4, false },
        { "300 channels", fmt + 10, 300u, 2, false },
        { "huge data length", data + 4, 0xfffffff0u, 4, true },
        { "huge fmt chunk", fmt + 4, 0x7ffffff0u, 4, false },
    };

    Reader r;
    for (const auto& c : cases)
    {
        // Each case patches a new copy, so the damage does not add up from case to case.
        auto bytes = original;
        putLittleEndian (bytes, c.offset, c.value, c.size);
        const auto file = dir.getChildFile ("corrupt.wav");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        EXPECT_EQ (r.read (file, 600.0, true), c.reads) << c.name;
        // A stereo 16-bit frame takes 4 bytes, so the file size divided by 4 bounds the frames,
        // whatever length the header claims.
        EXPECT_LE (r.samples.size(), bytes.getSize() / 4 + 1) << c.name << ": no more than the file's bytes hold";
    }

    // A metadata chunk claiming gigabytes ahead of the audio.
    juce::MemoryOutputStream patched;
    // Splices in a bare chunk header, tag and size without a body, just before the "data" tag, so
    // the claimed size runs far past the end of the file.
    patched.write (original.getData(), (size_t) data);
    patched.write ("smpl", 4);
    patched.writeInt ((int) 0xfffffff0u);
    patched.write (static_cast<const char*> (original.getData()) + data, original.getSize() - (size_t) data);
    const auto smpl = dir.getChildFile ("smpl.wav");
    ASSERT_TRUE (smpl.replaceWithData (patched.getData(), patched.getDataSize()));
    EXPECT_FALSE (r.read (smpl, 600.0, true));
}

TEST (AudioFileReader, NamesFromPaths)
{
    struct Case { const char* path; const char* name; const char* base; };
    // Both slash styles separate folders, only the last dot starts an extension, and a name whose
    // only dot comes first is kept whole.
    const Case cases[] = {
        { "/samples/C4 piano.WAV", "C4 piano.WAV", "C4 piano" },
        { "/samples/.wav", ".wav", ".wav" },
        { "C:\\kits\\kick.01.aif", "kick.01.aif", "kick.01" },
        { "/samples/noext", "noext", "noext" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (AudioFileReader::fileName (c.path), juce::String (c.name)) << c.path;
        EXPECT_EQ (AudioFileReader::fileNameWithoutExtension (c.path), juce::String (c.base)) << c.path;
    }
}

} // namespace audioFileReaderTest
