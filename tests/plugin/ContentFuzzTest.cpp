/*
 * Feeds randomly damaged bytes to the audio reader, the SFZ loader and the table document decoder.
 * Each test builds valid seeds once, then repeats rounds of mutate, load and check until the time
 * budget runs out. The generators have fixed seeds, so the sequence of mutations repeats from run
 * to run, but how far a run gets along it depends on the speed of the machine.
 */
#include "content/AudioFileReader.h"
#include "content/Base64Block.h"
#include "content/ContentFixtures.h"
#include "content/SfzReader.h"
#include "content/TableDocument.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

#include <chrono>

namespace contentFuzzTest
{

// Mutated files and texts through the loaders, for a bounded time: whatever the bytes,
// every call returns, quickly, without crashing.

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto budget = std::chrono::milliseconds (1500);

    /** A copy of bytes with a few random changes: flipped bytes, planted 32-bit values
        (lengths, rates, counts), or a cut. */
    juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random)
    {
        auto bytes = original;
        const auto size = (int) bytes.getSize();
        const auto edits = 1 + random.nextInt (4);

        // The size is taken once before the loop and must stay true for each edit. The guard keeps
        // size - 4 positive, as nextInt needs a range above zero; smaller inputs come back
        // unchanged.
        for (int e = 0; e < edits && size > 4; ++e)
        {
            switch (random.nextInt (4))
            {
                case 0:
                    bytes[(size_t) random.nextInt (size)] = (char) random.nextInt (256);
                    break;
                case 1:
                {
                    // Values at the edges of signed and unsigned 32-bit arithmetic, where a length
                    // or count read from a header is most likely to overflow or turn negative.
                    const juce::uint32 values[] = { 0u, 1u, 0x7fffffffu, 0xffffffffu, 0x80000000u, (juce::uint32) random.nextInt() };
                    const auto value = values[random.nextInt (6)];
                    const auto at = random.nextInt (size - 4);
                    // Written lowest byte first, the order WAV headers use: 0x7fffffff becomes ff
                    // ff ff 7f. With 5 bytes the only start is 0, so bytes 0 to 3 change.
                    for (int i = 0; i < 4; ++i)
                        bytes[(size_t) (at + i)] = (char) (value >> (8 * i));
                    break;
                }
                case 2:
                    // The new length is 0 to size - 1, so the result may be empty. It returns at
                    // once because size no longer matches and a further edit could write past the
                    // end.
                    bytes.setSize ((size_t) random.nextInt (size));
                    return bytes;
                default:
                    // Flipping one bit is sure to change the byte, while the random byte in case 0
                    // may equal the old one.
                    bytes[(size_t) random.nextInt (size)] ^= (char) (1 << random.nextInt (8));
                    break;
            }
        }
        return bytes;
    }

    // Repeats body until the budget is spent and returns the finished rounds. The clock is read
    // only between rounds, so a slow body overruns the budget and one that hangs is not
    // interrupted.
    template <typename Body>
    int runFor (Body&& body)
    {
        const auto start = Clock::now();
        int rounds = 0;
        while (Clock::now() - start < budget)
        {
            body();
            ++rounds;
        }
        return rounds;
    }
}

TEST (ContentFuzz, MutatedAudioFilesNeverCrashTheReader)
{
    const auto dir = ContentFixtures::folder ("fuzz-audio");
    const auto wav = dir.getChildFile ("seed.wav"), flac = dir.getChildFile ("seed.flac");
    const auto tone = ContentFixtures::sine (3000, 440.0, 44100.0);
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { tone, tone }, 44100.0));
    ASSERT_TRUE (ContentFixtures::writeFlac (flac, { tone, tone }, 44100.0));
    const juce::MemoryBlock seeds[] = { ContentFixtures::bytesOf (wav), ContentFixtures::bytesOf (flac) };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::Random random (1234);
    // One file is overwritten in each round. FLAC bytes land under this name too, so extension and
    // content can disagree.
    const auto target = dir.getChildFile ("mutant.wav");

    const auto rounds = runFor ([&]
    {
        const auto bytes = mutate (seeds[random.nextInt (2)], random);
        target.replaceWithData (bytes.getData(), bytes.getSize());

        std::vector<float> samples, side;
        double rate = 0.0;
        const auto start = Clock::now();
        if (AudioFileReader::read (formats, target, samples, rate, 600.0, &side))
        {
            // The limit is 4,194,304 samples against 3000 in the seeds, so a planted huge length
            // must not turn into a huge result.
            EXPECT_LE (samples.size(), (size_t) 1 << 22);
            EXPECT_TRUE (side.empty() || side.size() == samples.size());
        }
        EXPECT_LT (Clock::now() - start, std::chrono::seconds (2));
    });
    // More than 20 rounds in 1500 ms means about 71 ms per round at most on average; fewer would
    // leave the loaders hardly tested.
    EXPECT_GT (rounds, 20);
}

TEST (ContentFuzz, MutatedInstrumentsAndDocumentsNeverCrashTheLoaders)
{
    const auto dir = ContentFixtures::folder ("fuzz-sfz");
    // This sample is never mutated, so a region that survives the damage still has a readable file
    // to load.
    ASSERT_TRUE (ContentFixtures::writeWav (dir.getChildFile ("a.wav"), { ContentFixtures::sine (500, 440.0, 44100.0) }, 44100.0));
    const juce::String instrument ("<control> default_path=./\n<group> lovel=10 hivel=100\n"
                                   "<region> sample=a.wav key=c#4 // note\n<region> sample=a.wav lokey=c3 hikey=200 pitch_keycenter=db3\n");
    const juce::MemoryBlock sfzSeed (instrument.toRawUTF8(), instrument.getNumBytesAsUTF8());

    // 44100 / 2048 is about 21.53 Hz, so each 2048-sample frame holds one full cycle.
    std::vector<std::vector<float>> frames (3, ContentFixtures::sine (2048, 21.53, 44100.0));
    const auto document = encodeTableDocument (frames, "Seed");
    juce::MemoryBlock compressedSeed;
    // The bytes behind the Base64 text are mutated and then encoded again. The text stays valid
    // Base64, so the damage gets past that layer to the decoding behind it.
    ASSERT_TRUE (Base64Block::decode (document, compressedSeed, 1u << 24));

    TavrinAudioProcessor p;
    juce::Random random (99);
    const auto sfz = dir.getChildFile ("mutant.sfz");

    const auto rounds = runFor ([&]
    {
        const auto text = mutate (sfzSeed, random);
        sfz.replaceWithData (text.getData(), text.getSize());
        const auto error = p.oscillatorContent().loadSfz (0, sfz);
        // The file exists in each round, so a load either succeeds or finds nothing playable; any
        // other message fails the test.
        EXPECT_TRUE (error.isEmpty() || error.startsWith ("No playable regions found in "));

        std::vector<std::vector<float>> decoded;
        juce::String name;
        const auto compressed = mutate (compressedSeed, random);
        if (decodeTableDocument (Base64Block::encode (compressed.getData(), compressed.getSize()), decoded, name))
        {
            EXPECT_TRUE (! decoded.empty() && decoded.size() <= 256u);
        }

        auto mutatedText = document;
        for (int i = 0; i < 3; ++i)
        {
            // Swaps one character for a printable one, codes 32 to 126. The length stays the same,
            // so the next position is in range too. This time the Base64 text itself is damaged.
            const auto at = random.nextInt (mutatedText.length());
            mutatedText = mutatedText.substring (0, at) + juce::String::charToString ((juce::juce_wchar) (32 + random.nextInt (95)))
                        + mutatedText.substring (at + 1);
        }
        // The result is ignored because a changed text may still decode; the call only has to
        // return.
        decodeTableDocument (mutatedText, decoded, name);
    });
    EXPECT_GT (rounds, 20);
}

} // namespace contentFuzzTest
