/*
 * Checks that a wavetable's frames and name survive being written as document text, and that
 * damaged or oversized texts are refused. The payload is the name with its terminating zero, a
 * four-byte count and then 8192 bytes per frame; it is compressed with zlib and turned into
 * characters by Base64Block. The helpers build or open that layout by hand, so a test can make
 * payloads the encoder would not write and can measure its output without relying on the decoder.
 */
#include "content/Base64Block.h"
#include "content/TableDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace tableDocumentTest
{

namespace
{
    std::vector<float> sawFrame()
    {
        // Each value is a multiple of 1/1024, so the floats are exact and can be compared for
        // equality.
        std::vector<float> frame (2048);
        for (int i = 0; i < 2048; ++i)
            frame[(size_t) i] = -1.0f + 2.0f * (float) i / 2048.0f;
        return frame;
    }

    /** The document text of raw payload bytes, compressed as the writer does. */
    juce::String documentOf (const juce::MemoryBlock& payload)
    {
        juce::MemoryOutputStream compressed;
        {
            // The inner scope matters: the zip stream writes its last bytes when it is destroyed,
            // and only then is the compressed data complete enough to encode.
            juce::GZIPCompressorOutputStream zip (compressed, 6);
            zip.write (payload.getData(), payload.getSize());
        }
        return Base64Block::encode (compressed.getData(), compressed.getDataSize());
    }

    // Count and frameBytes are independent, so a payload can promise more or fewer frames than it
    // carries. The count is written low byte first.
    juce::MemoryBlock payloadOf (const char* name, int count, size_t frameBytes)
    {
        juce::MemoryOutputStream out;
        out.write (name, std::strlen (name) + 1);
        out.writeInt (count);
        for (size_t i = 0; i < frameBytes; ++i)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock inflate (const juce::String& document)
    {
        juce::MemoryBlock compressed;
        // An EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_TRUE (Base64Block::decode (document, compressed, 1u << 24));
        juce::MemoryInputStream source (compressed, false);
        juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryBlock payload;
        in.readIntoMemoryBlock (payload);
        return payload;
    }
}

TEST (TableDocument, OneSawFrameRoundTripsBitForBit)
{
    std::vector<std::vector<float>> frames { sawFrame() };
    // The float next above 0.25 differs only in its last bit, and -0.0f compares equal to 0.0f, so
    // these two samples show up any rounding or lost sign.
    frames[0][7] = std::nextafter (0.25f, 1.0f);
    frames[0][8] = -0.0f;

    const auto document = encodeTableDocument (frames, "Saw");
    EXPECT_EQ (inflate (document).getSize(), 8200u) << "name, 0, count, one frame";
    EXPECT_TRUE (document.containsChar ('.'));

    std::vector<std::vector<float>> decoded;
    juce::String name;
    ASSERT_TRUE (decodeTableDocument (document, decoded, name));
    EXPECT_EQ (name, "Saw");
    ASSERT_EQ (decoded.size(), 1u);
    // The bytes are compared because == on floats would let a lost minus sign on zero pass.
    EXPECT_EQ (std::memcmp (decoded[0].data(), frames[0].data(), 8192), 0);
    EXPECT_TRUE (std::signbit (decoded[0][8]));
}

TEST (TableDocument, NonAsciiNamesAndManyFramesSurvive)
{
    const auto name = juce::String (L"Gl\u00f6ckchen \u00e9t\u00e9 \u6ce2");
    // 256 is the highest count tested as accepted; 257 is refused below. Frame f is marked at
    // sample f, where the saw is at most about -0.75, so swapped or repeated frames would differ.
    std::vector<std::vector<float>> frames (256, sawFrame());
    for (size_t f = 0; f < frames.size(); ++f)
        frames[f][f] = 0.75f;

    std::vector<std::vector<float>> decoded;
    juce::String decodedName;
    ASSERT_TRUE (decodeTableDocument (encodeTableDocument (frames, name), decoded, decodedName));
    EXPECT_EQ (decodedName, name);
    EXPECT_EQ (decoded, frames);
}

TEST (TableDocument, RefusesBadCountsShortFramesAndOtherTexts)
{
    std::vector<std::vector<float>> frames;
    juce::String name;

    struct Case { const char* what; juce::String text; bool accepted; };
    // Each refused payload breaks one thing: 257 frames come with all their bytes, so only the
    // count is at fault. "T\0\1\0" holds the name, its zero and just two of the four count bytes.
    // The twenty-digit length does not fit in 64 bits, and ABCD can stand for three bytes at most,
    // far from 5000000.
    const Case cases[] = {
        { "K = 1", documentOf (payloadOf ("T", 1, 8192)), true },
        { "trailing bytes ignored", documentOf (payloadOf ("T", 1, 9000)), true },
        { "K = 0", documentOf (payloadOf ("T", 0, 8192)), false },
        { "K = 257", documentOf (payloadOf ("T", 257, 257 * 8192)), false },
        { "K = -1", documentOf (payloadOf ("T", -1, 8192)), false },
        { "last frame one byte short", documentOf (payloadOf ("T", 2, 2 * 8192 - 1)), false },
        { "count cut short", documentOf (juce::MemoryBlock ("T\0\1\0", 4)), false },
        { "RFC 4648 text", juce::Base64::toBase64 ("some table bytes"), false },
        { "not zlib", Base64Block::encode ("plainly not compressed", 22), false },
        { "empty", juce::String(), false },
        { "huge count", "99999999999999999999." + juce::String::repeatedString ("A", 40), false },
        { "count beyond the characters", "5000000.ABCD", false },
    };

    // The outputs are reused between cases, so later texts are decoded into already filled
    // variables; only the returned result is checked.
    for (const auto& c : cases)
        EXPECT_EQ (decodeTableDocument (c.text, frames, name), c.accepted) << c.what;
}

TEST (TableDocument, InflationStopsAtWhatADocumentHolds)
{
    // 200 MB of one byte compress to a few hundred kilobytes: the name never ends.
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zip (compressed, 9);
        const std::vector<char> block (1 << 20, 'x');
        for (int i = 0; i < 200; ++i)
            zip.write (block.data(), block.size());
    }
    const auto bomb = Base64Block::encode (compressed.getData(), compressed.getDataSize());

    std::vector<std::vector<float>> frames;
    juce::String name;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (decodeTableDocument (bomb, frames, name));
    // A decoder that inflated everything and then failed would also return false, so the time is
    // bounded too. This is wall-clock time and includes any load on the machine.
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (200));
}

TEST (TableDocument, KeyNamesTheOscillator)
{
    // The argument counts oscillators from 0, while the key counts them from 1.
    EXPECT_EQ (tableDocumentKey (0).toString(), "osc1TableDoc");
    EXPECT_EQ (tableDocumentKey (2).toString(), "osc3TableDoc");
}

} // namespace tableDocumentTest
