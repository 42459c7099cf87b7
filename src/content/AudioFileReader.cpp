#include "content/AudioFileReader.h"

#include "content/AudioCleaning.h"
#include "platform/SafeFile.h"

#include <sys/stat.h>

#include <cmath>

namespace AudioFileReader
{
namespace
{
    constexpr int chunkFrames = 16384;

    /** Metadata chunks are small; a decoder handed a chunk length of gigabytes may try to
        allocate all of it before it notices the file is shorter. */
    constexpr juce::int64 maxMetadataChunkBytes = 8 << 20;
    constexpr int maxChunksWalked = 100000;

    juce::uint32 readTag (juce::InputStream& in)
    {
        char tag[4] {};
        return in.read (tag, 4) == 4 ? juce::ByteOrder::bigEndianInt (tag) : 0u;
    }

    constexpr juce::uint32 tagOf (const char (&text)[5]) noexcept
    {
        return ((juce::uint32) (juce::uint8) text[0] << 24) | ((juce::uint32) (juce::uint8) text[1] << 16)
             | ((juce::uint32) (juce::uint8) text[2] << 8) | (juce::uint32) (juce::uint8) text[3];
    }

    /** Walks the chunks of a RIFF (little-endian lengths) or AIFF (big-endian) file up to its
        audio chunk: false when a chunk before it claims more bytes than the file holds or an
        implausibly large metadata block. Files of other formats pass. */
    bool chunkHeadersAreSane (const juce::File& file, juce::int64 maxBytes)
    {
        const auto stream = SafeFile::openStream (file, maxBytes);
        if (stream == nullptr)
            return false;
        auto& in = *stream;

        const auto total = in.getTotalLength();
        const auto outer = readTag (in);
        in.readInt();
        const auto kind = readTag (in);

        const auto riff = (outer == tagOf ("RIFF") || outer == tagOf ("RF64") || outer == tagOf ("BW64")) && kind == tagOf ("WAVE");
        const auto aiff = outer == tagOf ("FORM") && (kind == tagOf ("AIFF") || kind == tagOf ("AIFC"));
        if (! riff && ! aiff)
            return true;

        const auto audioTag = riff ? tagOf ("data") : tagOf ("SSND");
        juce::int64 position = 12;

        for (int walked = 0; walked < maxChunksWalked && position + 8 <= total; ++walked)
        {
            in.setPosition (position);
            const auto tag = readTag (in);
            const auto length = (juce::int64) (juce::uint32) (riff ? in.readInt() : in.readIntBigEndian());

            if (tag == audioTag)
                return true; // its length is bounded while reading

            if (length > total - (position + 8))
                return false;

            // RF64's size chunk is fixed; every other chunk before the audio is metadata.
            if (length > maxMetadataChunkBytes)
                return false;

            position += 8 + length + (length & 1);
        }

        return true;
    }

    bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        const auto name = reader.getFormatName();
        return name.startsWithIgnoreCase ("WAV") || name.startsWithIgnoreCase ("AIFF");
    }

    /** The most frames the file can really hold: its bytes over the frame size for plain
        sample formats, a generous multiple of its bytes for compressed ones. */
    juce::int64 frameBound (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
    {
        if (isUncompressed (reader))
        {
            const auto bytesPerFrame = (juce::int64) reader.numChannels * juce::jmax (1, (int) reader.bitsPerSample / 8);
            return fileBytes / juce::jmax ((juce::int64) 1, bytesPerFrame) + 1;
        }

        return fileBytes * maxFramesPerCompressedByte;
    }

    std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                         juce::int64 maxBytes)
    {
        // The format named by the extension first, then every format offered the content;
        // each through a stream that only a regular file of bounded size opens.
        for (auto* format : formats)
            if (format->canHandleFile (file))
                if (auto stream = SafeFile::openStream (file, maxBytes))
                    if (auto* reader = format->createReaderFor (stream.release(), true))
                        return std::unique_ptr<juce::AudioFormatReader> (reader);

        if (auto stream = SafeFile::openStream (file, maxBytes))
            return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));

        return {};
    }
}

bool isRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    return SafeFile::isRegular (file, maxBytes);
}

juce::int64 framesInFile (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    return frameBound (reader, fileBytes);
}

std::unique_ptr<juce::AudioFormatReader> openChecked (juce::AudioFormatManager& formats, const juce::File& file,
                                                      juce::int64 maxBytes)
{
    if (! isRegularFile (file, maxBytes) || ! chunkHeadersAreSane (file, maxBytes))
        return {};

    auto reader = openReader (formats, file, maxBytes);
    if (reader == nullptr)
        return {};

    const auto rate = reader->sampleRate;
    const auto channels = (juce::int64) reader->numChannels;
    if (! std::isfinite (rate) || rate <= 0.0 || rate > maxSampleRate)
        return {};
    if (channels < 1 || channels > maxChannels || reader->lengthInSamples < 1)
        return {};

    return reader;
}

bool read (juce::AudioFormatManager& formats, const juce::File& file,
           std::vector<float>& samples, double& sampleRate, double maxSeconds,
           std::vector<float>* side, int* damagedValues)
{
    samples.clear();
    if (side != nullptr)
        side->clear();
    if (damagedValues != nullptr)
        *damagedValues = 0;

    const auto reader = openChecked (formats, file);
    if (reader == nullptr)
        return false;

    const auto rate = reader->sampleRate;
    const auto channels = (int) reader->numChannels;

    if (! std::isfinite (maxSeconds) || maxSeconds <= 0.0)
        return false;

    const auto limit = (juce::int64) (maxSeconds * rate);
    const auto total = juce::jmin (reader->lengthInSamples, limit, frameBound (*reader, file.getSize()));
    if (total < 1)
        return false;

    const auto splitSides = side != nullptr && channels >= 2;
    const auto channelScale = 1.0f / (float) channels;

    juce::AudioBuffer<float> chunk (channels, (int) juce::jmin ((juce::int64) chunkFrames, total));

    // Plain sample formats hold exactly what their header says; a compressed header may lie,
    // so its storage grows with what really decodes.
    const auto uncompressed = isUncompressed (*reader);
    const auto reserve = uncompressed ? total : juce::jmin (total, file.getSize() * 16);
    samples.reserve ((size_t) reserve);
    if (splitSides)
        side->reserve ((size_t) reserve);

    // A decoder that has run out of input pads with zeros up to the claimed length: once the
    // file is consumed, a long run of exact zeros is taken as the end of the real audio.
    const auto paddingLimit = juce::jmax ((juce::int64) 65536, (juce::int64) (10.0 * rate));
    juce::int64 zeroRun = 0;

    float sidePeak = 0.0f;

    for (juce::int64 position = 0; position < total;)
    {
        const auto count = (int) juce::jmin ((juce::int64) chunk.getNumSamples(), total - position);
        if (! reader->read (chunk.getArrayOfWritePointers(), channels, position, count))
            break;

        auto damaged = 0;
        for (int ch = 0; ch < channels; ++ch)
            damaged += AudioCleaning::clean (chunk.getWritePointer (ch), (size_t) count);
        if (damagedValues != nullptr)
            *damagedValues += damaged;

        if (! uncompressed && reader->input != nullptr && reader->input->isExhausted())
        {
            auto silent = true;
            for (int ch = 0; ch < channels && silent; ++ch)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (chunk.getReadPointer (ch), count);
                silent = range.getStart() == 0.0f && range.getEnd() == 0.0f;
            }

            zeroRun = silent ? zeroRun + count : 0;
            if (zeroRun >= paddingLimit)
            {
                const auto keep = samples.size() - (size_t) juce::jmin ((juce::int64) samples.size(), zeroRun - count);
                samples.resize (keep);
                if (splitSides)
                    side->resize (keep);
                break;
            }
        }

        if (splitSides)
        {
            const auto* l = chunk.getReadPointer (0);
            const auto* r = chunk.getReadPointer (1);
            for (int i = 0; i < count; ++i)
            {
                const auto s = (l[i] - r[i]) * 0.5f;
                samples.push_back ((l[i] + r[i]) * 0.5f);
                side->push_back (s);
                sidePeak = juce::jmax (sidePeak, std::abs (s));
            }
        }
        else
        {
            const auto start = samples.size();
            samples.resize (start + (size_t) count, 0.0f);
            auto* out = samples.data() + start;
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto* in = chunk.getReadPointer (ch);
                for (int i = 0; i < count; ++i)
                    out[i] += in[i];
            }
            if (channels > 1)
                juce::FloatVectorOperations::multiply (out, channelScale, count);
        }

        position += count;
    }

    if (splitSides && sidePeak < 1.0e-5f)
    {
        side->clear();
        side->shrink_to_fit();
    }

    if (samples.empty())
        return false;

    sampleRate = rate;
    return true;
}

juce::String fileName (const juce::String& path)
{
    const auto slash = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (slash + 1);
}

juce::String fileNameWithoutExtension (const juce::String& path)
{
    const auto name = fileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}
}
