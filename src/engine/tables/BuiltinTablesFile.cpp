/*
 * Stores the finished factory tables as one flat binary file and loads them back when length,
 * header and checksum all agree. write sums the tables, puts a header in front and swaps a
 * temporary file into place; read rebuilds the header it expects, compares it byte for byte, then
 * loads the tables in the same order and hands them over once the checksum matches. Both take the
 * header layout from headerFor, but the order of the table data is spelled out in each, so the two
 * must change together. Modification times, refreshed by touch, decide which files the clean-up
 * after a write keeps.
 */
#include "engine/tables/BuiltinTablesFile.h"

#include "engine/tables/BuiltinTables.h"
#include "engine/tables/FactoryWavetables.h"
#include "platform/PresetFolders.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    constexpr char fileMagic[8] = { 'T', 'V', 'R', 'N', 'W', 'T', 'B', 'L' };
    constexpr std::uint32_t fileVersion = 1;
    constexpr int filesKept = 4;
    constexpr int maxIdentityBytes = 1024;

    constexpr auto levelFloats = (size_t) BuiltinTables::framesPerTable * (size_t) Wavetable::floatsPerFrame;
    constexpr auto frameFloats = (size_t) BuiltinTables::framesPerTable * (size_t) Wavetable::frameSize;
    constexpr auto tableBytes = (levelFloats + frameFloats) * sizeof (float);
    // Checksum::add takes whole 8-byte words, so with an odd number of floats the last one would
    // go unchecked.
    static_assert ((levelFloats * sizeof (float)) % 8 == 0 && (frameFloats * sizeof (float)) % 8 == 0);

    /** What the header says of the build that wrote the file: every figure its layout
        depends on, and 1.0f's bits for the byte order. */
    struct Layout
    {
        // read compares these fields as raw bytes; six 32-bit values leave no padding whose
        // contents could differ.
        std::uint32_t version = fileVersion;
        std::uint32_t tables = numFactoryWavetables;
        std::uint32_t frames = BuiltinTables::framesPerTable;
        std::uint32_t frameSize = Wavetable::frameSize;
        std::uint32_t floatsPerFrame = Wavetable::floatsPerFrame;
        std::uint32_t one = 0x3f800000u;
    };

    /** A two-sum checksum of 64-bit words (each word added to a sum, and that sum to a
        second): a changed, moved or missing word changes it. */
    struct Checksum
    {
        std::uint64_t a = 1, b = 0;

        void add (const float* values, size_t count) noexcept
        {
            const auto* bytes = reinterpret_cast<const unsigned char*> (values);
            const auto words = count * sizeof (float) / 8;
            for (size_t i = 0; i < words; ++i)
            {
                std::uint64_t w;
                std::memcpy (&w, bytes + 8 * i, 8);
                // Because b adds up the running sums, order counts: words 2 then 3 give a = 6, b =
                // 9, while 3 then 2 give a = 6, b = 10. Overflow wraps modulo 2^64, which unsigned
                // arithmetic defines.
                a += w;
                b += a;
            }
        }

        std::uint64_t value() const noexcept { return a ^ (b * 0x9e3779b97f4a7c15ull); }
    };

    // The checksum goes last, so read can compare everything before it with one memcmp. The length
    // is 8 + 24 + 4 bytes, the identity's own bytes and 8 for the checksum: a 10-byte identity
    // gives 54.
    juce::MemoryBlock headerFor (const juce::String& identity, std::uint64_t checksum)
    {
        juce::MemoryOutputStream out;
        out.write (fileMagic, sizeof (fileMagic));
        const Layout layout;
        out.write (&layout, sizeof (layout));
        const auto id = identity.toStdString();
        const auto idBytes = (std::uint32_t) id.size();
        out.write (&idBytes, sizeof (idBytes));
        out.write (id.data(), id.size());
        out.write (&checksum, sizeof (checksum));
        return out.getMemoryBlock();
    }

    juce::int64 headerBytes (const juce::String& identity)
    {
        return (juce::int64) headerFor (identity, 0).getSize();
    }

    void removeOldFiles (const juce::File& keep)
    {
        auto files = BuiltinTablesFile::folder().findChildFiles (juce::File::findFiles, false, "*.tables");
        std::sort (files.begin(), files.end(), [] (const juce::File& x, const juce::File& y)
                   { return x.getLastModificationTime() > y.getLastModificationTime(); });

        // Another process's temporary file (hidden) is left alone while it may be written.
        const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
        // keep counts as the first kept file although the loop skips it, so at most three others
        // stay: with keep and five more visible files, the two oldest go.
        int kept = 1;
        for (const auto& f : files)
        {
            if (f == keep)
                continue;
            if (f.getFileName().startsWithChar ('.'))
            {
                if (f.getLastModificationTime() < anHourAgo)
                    f.deleteFile();
            }
            else if (kept < filesKept)
                ++kept;
            else
                f.deleteFile();
        }
    }
}

juce::File BuiltinTablesFile::folder()
{
    return getPresetsRoot().getSiblingFile ("Cache");
}

juce::File BuiltinTablesFile::fileFor (const juce::String& identity)
{
    // Two identities could share a hash and so a name; the full identity in the header then makes
    // read refuse the other's file.
    return folder().getChildFile ("Factory Wavetables " + juce::String::toHexString (identity.hashCode64()) + ".tables");
}

bool BuiltinTablesFile::read (const juce::File& file, const juce::String& identity, Tables& tables)
{
    // Cleared before the first check, so that an early return leaves the caller with null
    // pointers.
    tables = {};
    if (identity.isEmpty() || identity.getNumBytesAsUTF8() > (size_t) maxIdentityBytes)
        return false;

    const auto header = headerBytes (identity);
    const auto expected = header + (juce::int64) (tableBytes * (size_t) numFactoryWavetables);
    auto stream = SafeFile::openStream (file, expected);
    // The exact length turns away a truncated or extended file before memory for the tables is
    // allocated.
    if (stream == nullptr || stream->getTotalLength() != expected)
        return false;

    // The header must be this build's, checksum aside.
    juce::MemoryBlock stored;
    if (stream->readIntoMemoryBlock (stored, header) != (size_t) header)
        return false;
    const auto mine = headerFor (identity, 0);
    const auto checksumAt = (size_t) header - sizeof (std::uint64_t);
    if (std::memcmp (stored.getData(), mine.getData(), checksumAt) != 0)
        return false;
    std::uint64_t storedChecksum = 0;
    std::memcpy (&storedChecksum, static_cast<const char*> (stored.getData()) + checksumAt, sizeof (storedChecksum));

    Checksum sum;
    // Filled apart from the caller's array, which receives the tables after the checksum has
    // passed.
    Tables read;
    const auto& catalogue = factoryWavetableCatalogue();
    for (size_t t = 0; t < read.size(); ++t)
    {
        std::vector<float> levels (levelFloats), frames (frameFloats);
        const auto levelBytes = (int) (levelFloats * sizeof (float));
        const auto frameBytes = (int) (frameFloats * sizeof (float));
        if (stream->read (levels.data(), levelBytes) != levelBytes || stream->read (frames.data(), frameBytes) != frameBytes)
            return false;

        // The sum must be taken before the vectors are moved into the table, and levels come
        // before frames as in write.
        sum.add (levels.data(), levels.size());
        sum.add (frames.data(), frames.size());
        read[t] = std::make_unique<Wavetable> (catalogue[t].name, std::move (levels), std::move (frames));
    }

    if (sum.value() != storedChecksum)
        return false;

    tables = std::move (read);
    return true;
}

bool BuiltinTablesFile::write (const juce::File& file, const juce::String& identity, const TableViews& tables)
{
    if (identity.isEmpty() || identity.getNumBytesAsUTF8() > (size_t) maxIdentityBytes)
        return false;

    // The header precedes the data in the file, so the checksum has to be complete before writing
    // starts. A null or wrongly sized table ends the call here, with the disk untouched.
    Checksum sum;
    for (const auto* table : tables)
    {
        if (table == nullptr || table->getLevels().size() != levelFloats || table->getFrames().size() != frameFloats)
            return false;
        sum.add (table->getLevels().data(), levelFloats);
        sum.add (table->getFrames().data(), frameFloats);
    }

    // The temporary file is made beside the target, so the folder must exist first.
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes this stream before the swap, since Windows may refuse to replace
        // or move a file that is still open.
        juce::FileOutputStream out (temp.getFile(), 1 << 20);
        if (! out.openedOk())
            return false;

        const auto header = headerFor (identity, sum.value());
        bool ok = out.write (header.getData(), header.getSize());
        for (const auto* table : tables)
        {
            ok = ok && out.write (table->getLevels().data(), levelFloats * sizeof (float));
            ok = ok && out.write (table->getFrames().data(), frameFloats * sizeof (float));
        }
        // Up to 1 MB may still sit in the buffer, so a full disk may not show until the flush; the
        // status is therefore read after it.
        out.flush();
        if (! ok || out.getStatus().failed())
            return false;
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return false;

    removeOldFiles (file);
    return true;
}

void BuiltinTablesFile::touch (const juce::File& file)
{
    // removeOldFiles sorts by this time, so a file that is read but not rewritten needs the new
    // date to stay among the newest.
    file.setLastModificationTime (juce::Time::getCurrentTime());
}
