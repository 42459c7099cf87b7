/*
 * Checks bounded reading of files and zip entries. Callers state a maximum size, and anything
 * larger, missing or not a regular file is refused with false or a null pointer, plus an error
 * text where one is asked for. Each test builds its own files through scratch(), including pipes,
 * device links and an altered archive.
 */
#include "platform/SafeFile.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace safeFileTest
{

namespace
{
    // Returns a path with nothing at it, clearing what an earlier run left. mkfifo and symlink
    // fail on an existing name, and the "not found" check relies on the empty path.
    juce::File scratch (const juce::String& name)
    {
        const auto folder = TestFolders::root().getChildFile ("SafeFile");
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.deleteRecursively();
        return file;
    }
}

TEST (SafeFile, ReadsRegularFilesUpToTheirBound)
{
    const auto file = scratch ("small.txt");
    ASSERT_TRUE (file.replaceWithText ("hello"));

    juce::MemoryBlock data;
    juce::String error;
    // The bound is inclusive: "hello" is 5 bytes, so 5 passes and 4 fails.
    EXPECT_TRUE (SafeFile::readBytes (file, 5, data, &error));
    EXPECT_EQ (data.toString(), "hello");

    EXPECT_FALSE (SafeFile::readBytes (file, 4, data, &error));
    EXPECT_TRUE (error.startsWith ("larger than")) << error;
    // The block still held "hello" from the read before, so a size of 0 shows that a refused read
    // empties the caller's data.
    EXPECT_EQ (data.getSize(), 0u);

    juce::String text;
    EXPECT_TRUE (SafeFile::readText (file, 100, text));
    EXPECT_EQ (text, "hello");

    const auto stream = SafeFile::openStream (file, 100);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->readEntireStreamAsString(), "hello");

    EXPECT_FALSE (SafeFile::readBytes (scratch ("missing.txt"), 100, data, &error));
    EXPECT_EQ (error, "not found");
}

// Reading /dev/zero has no end, and opening a pipe without a writer can block, so the file type
// has to be settled before any ordinary read.
TEST (SafeFile, SpecialFilesAndLinksToThemAreRefusedAtOnce)
{
    const auto fifo = scratch ("pipe.txt");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = scratch ("zero.txt");
    // The link has an ordinary name, so the check must look at what it points to.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    const auto random = scratch ("random.txt");
    ASSERT_EQ (::symlink ("/dev/urandom", random.getFullPathName().toRawUTF8()), 0);
    const auto folder = scratch ("folder.txt");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& file : { fifo, zero, random, folder })
    {
        const auto started = std::chrono::steady_clock::now();
        juce::MemoryBlock data;
        juce::String error;
        EXPECT_FALSE (SafeFile::readBytes (file, 1 << 20, data, &error)) << file.getFileName();
        EXPECT_EQ (error, "not a regular file") << file.getFileName();
        EXPECT_EQ (SafeFile::openStream (file, 1 << 20), nullptr);
        EXPECT_EQ (SafeFile::openZip (file, 1 << 20), nullptr);
        EXPECT_FALSE (SafeFile::isRegular (file, 1 << 20));
        // The limit covers all four calls together, so none of them may wait for data.
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (100)) << file.getFileName();
    }
}

TEST (SafeFile, ZipEntriesAreReadNoFurtherThanTheyDeclare)
{
    // An entry whose header declares 10 bytes while its data inflates to 100 000.
    const auto archive = scratch ("bomb.zip");
    {
        // The inner scope closes the output stream, so the archive is fully written before it is
        // read back below.
        juce::ZipFile::Builder builder;
        juce::MemoryBlock big (100000, true);
        // The builder takes ownership of the stream, and true makes the stream keep its own copy
        // of the data, so neither depends on the local block.
        builder.addEntry (new juce::MemoryInputStream (big, true), 9, "big.bin", juce::Time());
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (archive.loadFileAsData (bytes));
    // The central directory is at the end: its 32-bit uncompressed size sits 24 bytes into
    // the record, which starts with the signature 0x02014b50.
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    auto patched = false;
    // 46 bytes is the fixed part of a central directory record; the bound keeps the reads at i and
    // i + 24 inside the data.
    for (size_t i = 0; i + 46 < bytes.getSize(); ++i)
    {
        // Both the signature and the old size must match, so a chance run of the same four bytes
        // elsewhere is not patched.
        if (juce::ByteOrder::littleEndianInt (data + i) != 0x02014b50
            || juce::ByteOrder::littleEndianInt (data + i + 24) != 100000)
            continue;
        // 10 as a 32-bit little-endian number, the byte order zip files use.
        const juce::uint8 ten[] = { 10, 0, 0, 0 };
        std::memcpy (data + i + 24, ten, 4);
        patched = true;
    }
    // Without a patched record the checks below would run on an ordinary archive.
    ASSERT_TRUE (patched);
    ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto zip = SafeFile::openZip (archive, 1 << 20);
    ASSERT_NE (zip, nullptr);
    ASSERT_EQ (zip->getNumEntries(), 1);
    EXPECT_EQ (zip->getEntry (0)->uncompressedSize, 10);

    juce::MemoryBlock entry;
    EXPECT_TRUE (SafeFile::readZipEntry (*zip, 0, 1 << 20, entry));
    // Reading stops at the declared 10 bytes although the data would inflate to 100 000, so the
    // declared size can be used to limit memory.
    EXPECT_EQ (entry.getSize(), 10u);
    EXPECT_FALSE (SafeFile::readZipEntry (*zip, 0, 9, entry)) << "declared larger than the cap";
    EXPECT_FALSE (SafeFile::readZipEntry (*zip, 1, 1 << 20, entry)) << "no such entry";
}

} // namespace safeFileTest
