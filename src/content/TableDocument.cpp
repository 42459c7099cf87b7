/*
 * Packs a wavetable's name and frames into compressed text and unpacks them again. Encoding builds
 * the whole payload in memory, compresses it and turns it into text. Decoding reverses these steps
 * but inflates only as much as it needs, checking the name's length and the frame count before it
 * goes on. Both directions must agree on field order, byte order and frame size.
 */
#include "content/TableDocument.h"

#include "content/AudioCleaning.h"
#include "content/Base64Block.h"

namespace
{
    constexpr int frameSamples = 2048;
    constexpr int frameBytes = frameSamples * 4;

    /** Far above what level 6 makes of the largest payload, which barely grows even when
        it does not compress. */
    constexpr size_t maxCompressedBytes = 8u << 20;

    // A stream may deliver fewer bytes than asked for, so this reads on until all have arrived; a
    // result of 0 or less before then is a failure.
    bool readFully (juce::InputStream& in, void* dest, int numBytes)
    {
        auto* out = static_cast<char*> (dest);
        while (numBytes > 0)
        {
            const auto got = in.read (out, numBytes);
            if (got <= 0)
                return false;
            out += got;
            numBytes -= got;
        }
        return true;
    }
}

juce::String encodeTableDocument (const std::vector<std::vector<float>>& frames, const juce::String& name)
{
    // An empty list is written with a count of 0, which decodeTableDocument refuses.
    const auto count = (int) juce::jmin (frames.size(), (size_t) maxTableDocumentFrames);

    juce::MemoryOutputStream payload;
    payload.preallocate ((size_t) name.getNumBytesAsUTF8() + 5 + (size_t) count * frameBytes);
    payload.write (name.toRawUTF8(), name.getNumBytesAsUTF8());
    payload.writeByte (0);
    payload.writeInt (count);

    std::vector<float> frame ((size_t) frameSamples);
    for (int f = 0; f < count; ++f)
    {
        const auto& source = frames[(size_t) f];
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (source.begin(), juce::jmin (source.size(), frame.size()), frame.begin());
        for (auto v : frame)
            payload.writeFloat (v);
    }

    juce::MemoryOutputStream compressed;
    {
        // The compressor has to be finished before compressed is read, or the end of the zlib
        // stream would be missing; flush and the inner scope see to that.
        juce::GZIPCompressorOutputStream zip (compressed, 6);
        zip.write (payload.getData(), payload.getDataSize());
        zip.flush();
    }

    return Base64Block::encode (compressed.getData(), compressed.getDataSize());
}

bool decodeTableDocument (const juce::String& text, std::vector<std::vector<float>>& frames, juce::String& name)
{
    frames.clear();
    name.clear();

    juce::MemoryBlock compressed;
    if (! Base64Block::decode (text, compressed, maxCompressedBytes) || compressed.isEmpty())
        return false;

    // Reads the block in place without copying it, so compressed must outlive both streams.
    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    // Read step by step, so a stream that inflates without end stops at what a document holds.
    juce::MemoryOutputStream nameBytes;
    for (;;)
    {
        char c = 0;
        if (in.read (&c, 1) != 1)
            return false;
        // The end byte is tested before the limit, so a name of exactly 4096 bytes is accepted.
        if (c == 0)
            break;
        if (nameBytes.getDataSize() >= (size_t) maxTableDocumentNameBytes)
            return false;
        nameBytes.writeByte (c);
    }
    name = juce::String::fromUTF8 (static_cast<const char*> (nameBytes.getData()), (int) nameBytes.getDataSize());

    char countBytes[4] {};
    if (! readFully (in, countBytes, 4))
        return false;

    const auto count = (int) juce::ByteOrder::littleEndianInt (countBytes);
    // Checked before the frames are allocated, which limits them to 256 × 8192 bytes, or 2 MiB. A
    // count with its top bit set turns negative and fails the first test.
    if (count < 1 || count > maxTableDocumentFrames)
        return false;

    frames.assign ((size_t) count, std::vector<float> ((size_t) frameSamples, 0.0f));
    std::vector<char> bytes ((size_t) frameBytes);

    for (auto& frame : frames)
    {
        if (! readFully (in, bytes.data(), frameBytes))
            return false;

        for (int i = 0; i < frameSamples; ++i)
        {
            const auto bits = juce::ByteOrder::littleEndianInt (bytes.data() + 4 * i);
            // Copying the bits avoids reading the integer through a float pointer, and
            // littleEndianInt has already put them in the machine's own order.
            std::memcpy (&frame[(size_t) i], &bits, 4);
        }

        // A damaged state may carry NaN or infinity: they play as silence.
        AudioCleaning::clean (frame.data(), frame.size());
    }

    return true;
}

juce::Identifier tableDocumentKey (int oscillator)
{
    return "osc" + juce::String (oscillator + 1) + "TableDoc";
}
