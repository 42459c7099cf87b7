/*
 * Builds a zip archive from queued entries, each backed by a file or a block of memory. Nothing is
 * read or compressed until writeTo, which writes every entry as header plus data, then the central
 * directory and the end record. Checksum and sizes are known only once an entry's data has passed
 * through, so writeItem goes back and overwrites its header, which needs a target that can seek.
 * The values it leaves in the items are what the directory is then written from.
 */
#include "presets/packs/PackZipWriter.h"

#include <zlib.h>

namespace
{
    // Largest value the 32-bit size and offset fields can hold; the zip64 extension is not
    // written.
    constexpr juce::int64 zipLimit = 0xffffffffLL;
    constexpr int bufferBytes = 1 << 16;

    /** Passes bytes on to another stream and counts them. A flush stops here: the
        deflater flushes at the end of every entry, and a file stream's flush is a sync to
        disk, which made an archive of many small entries take seconds; writeTo flushes the
        archive once when it is complete. */
    struct CountingStream : juce::OutputStream
    {
        explicit CountingStream (juce::OutputStream& t) : target (t) {}

        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return written; }
        bool write (const void* data, size_t bytes) override
        {
            written += (juce::int64) bytes;
            return target.write (data, bytes);
        }

        juce::OutputStream& target;
        juce::int64 written = 0;
    };
}

// Only the modification time is read now. The file is opened in writeItem, so it must still be
// there when writeTo runs.
void PackZipWriter::addFile (const juce::File& file, int level, const juce::String& name)
{
    Item item;
    item.file = file;
    item.level = level;
    item.name = name;
    item.time = file.getLastModificationTime();
    items.push_back (std::move (item));
}

// The item's file stays default, which is how writeItem knows to read from memory.
void PackZipWriter::addData (juce::MemoryBlock data, int level, const juce::String& name, juce::Time time)
{
    Item item;
    item.data = std::move (data);
    item.level = level;
    item.name = name;
    item.time = time;
    items.push_back (std::move (item));
}

// Local headers and directory records share this run of fields, in this order. It takes 26 bytes
// whatever the values, so a second pass covers the first exactly.
void PackZipWriter::writeHeaderFields (juce::OutputStream& out, const Item& item)
{
    const auto& t = item.time;
    out.writeShort (20);                     // version needed: deflate
    out.writeShort ((short) (1 << 11));      // names are UTF-8
    out.writeShort (item.level > 0 ? 8 : 0);
    // DOS time in two-second steps: 13:45:31 gives 15 + 1440 + 26624 = 28079.
    out.writeShort ((short) ((t.getSeconds() / 2) + (t.getMinutes() << 5) + (t.getHours() << 11)));
    // getMonth counts from 0, hence the + 1. Years before 1980 are stored as 1980.
    out.writeShort ((short) (t.getDayOfMonth() + ((t.getMonth() + 1) << 5) + (juce::jmax (0, t.getYear() - 1980) << 9)));
    out.writeInt ((int) item.crc);
    out.writeInt ((int) (juce::uint32) item.compressedSize);
    out.writeInt ((int) (juce::uint32) item.size);
    out.writeShort ((short) item.name.getNumBytesAsUTF8());
    out.writeShort (0);                      // extra field length
}

bool PackZipWriter::writeItem (Item& item, juce::FileOutputStream& target, juce::int64 start)
{
    // Relative to the archive's start, as the target may already hold bytes before it.
    item.headerOffset = target.getPosition() - start;
    target.writeInt (0x04034b50);
    const auto fieldsAt = target.getPosition();
    writeHeaderFields (target, item); // checksum and sizes filled in below
    target.write (item.name.toRawUTF8(), item.name.getNumBytesAsUTF8());

    std::unique_ptr<juce::InputStream> source;
    if (item.file != juce::File())
        source = item.file.createInputStream();
    else
        source = std::make_unique<juce::MemoryInputStream> (item.data, false);
    if (source == nullptr)
        return false;

    CountingStream counted (target);
    std::unique_ptr<juce::GZIPCompressorOutputStream> deflater;
    // Zip entries hold raw deflate data, without the zlib header and trailer.
    if (item.level > 0)
        deflater = std::make_unique<juce::GZIPCompressorOutputStream> (counted, juce::jlimit (1, 9, item.level),
                                                                        juce::GZIPCompressorOutputStream::windowBitsRaw);
    juce::OutputStream& sink = deflater != nullptr ? static_cast<juce::OutputStream&> (*deflater) : counted;

    juce::HeapBlock<char> buffer (bufferBytes);
    uLong crc = crc32 (0, nullptr, 0);
    item.size = 0;
    for (;;)
    {
        const auto got = source->read (buffer, bufferBytes);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        crc = crc32 (crc, reinterpret_cast<const Bytef*> (buffer.getData()), (uInt) got);
        item.size += got;
        if (item.size > zipLimit || ! sink.write (buffer, (size_t) got))
            return false;
    }
    // A read of 0 also ends the loop when a source stops early; only an exhausted one counts as
    // complete.
    if (! source->isExhausted())
        return false;

    if (deflater != nullptr)
    {
        // Pushes out the compressor's remaining bytes, which must happen before counted.written is
        // taken as the compressed size.
        deflater->flush();
        deflater.reset();
    }

    item.crc = (juce::uint32) crc;
    item.compressedSize = counted.written;
    if (item.compressedSize > zipLimit)
        return false;

    const auto end = target.getPosition();
    if (! target.setPosition (fieldsAt))
        return false;
    writeHeaderFields (target, item);
    // Back to the end, so that the next entry follows this one's data. The status also covers the
    // writes above whose results were not checked.
    return target.setPosition (end) && target.getStatus().wasOk();
}

bool PackZipWriter::writeTo (juce::FileOutputStream& target)
{
    const auto start = target.getPosition();
    for (auto& item : items)
        if (! writeItem (item, target, start))
            return false;

    const auto directoryStart = target.getPosition();
    for (const auto& item : items)
    {
        target.writeInt (0x02014b50);
        target.writeShort (20);              // made by
        writeHeaderFields (target, item);
        target.writeShort (0);               // comment length
        target.writeShort (0);               // disk number
        target.writeShort (0);               // internal attributes
        target.writeInt (0);                 // external attributes
        target.writeInt ((int) (juce::uint32) item.headerOffset);
        target.write (item.name.toRawUTF8(), item.name.getNumBytesAsUTF8());
    }
    const auto directoryEnd = target.getPosition();

    // Each stored offset lies below directoryEnd, so this one test covers them all; the entry
    // count has 16 bits.
    if (directoryEnd - start > zipLimit || items.size() > 0xffff)
        return false;

    target.writeInt (0x06054b50);
    target.writeShort (0);
    target.writeShort (0);
    target.writeShort ((short) items.size());
    target.writeShort ((short) items.size());
    target.writeInt ((int) (directoryEnd - directoryStart));
    target.writeInt ((int) (directoryStart - start));
    target.writeShort (0);
    target.flush();
    return target.getStatus().wasOk();
}
