/*
 * Packs real files, a symbolic link and in-memory blocks into a zip, then opens the result with
 * juce::ZipFile to compare content, size and times. Entries are first queued on a PackZipWriter
 * with a compression level and a path, and a single writeTo call then produces the archive. The
 * output stream is closed before the archive is opened for reading. A second test writes thousands
 * of tiny entries against a time limit.
 */
#include "presets/packs/PackFixtures.h"
#include "presets/packs/PackZipWriter.h"

namespace packZipWriterTest
{

TEST (PackZipWriter, JuceReadsBackStoredDeflatedAndLinkedFiles)
{
    const auto dir = TestFolders::root().getChildFile ("packs/zipwriter");
    dir.deleteRecursively();
    dir.createDirectory();

    // The fixed seed gives the same bytes on each run. Random bytes hardly deflate, which the size
    // check further down relies on.
    juce::Random random (5);
    juce::MemoryBlock noise (300000);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    const auto sample = dir.getChildFile ("noise.bin");
    ASSERT_TRUE (sample.replaceWithData (noise.getData(), noise.getSize()));
    const auto link = dir.getChildFile ("link.wav");
    ASSERT_TRUE (sample.createSymbolicLink (link, true));
    // Zip stores times in two-second steps, so an even number of seconds comes back unchanged.
    const auto when = juce::Time (2024, 4, 1, 12, 30, 20);
    ASSERT_TRUE (sample.setLastModificationTime (when));

    const auto text = juce::String::repeatedString ("preset text ", 5000);
    PackZipWriter writer;
    writer.addFile (sample, 6, "Samples/noise.bin");
    writer.addFile (link, 6, "Samples/link.wav");
    writer.addData (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 9, "Presets/Ü.tavrin", when);
    // Level 0 asks for no compression, and the explicit length 3 leaves out the string's
    // terminating zero.
    writer.addData (juce::MemoryBlock ("png", 3), 0, "artwork.png", when);

    const auto archive = dir.getChildFile ("out.zip");
    {
        // The inner scope destroys the stream, which flushes its buffer, before ZipFile reads the
        // same file.
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (writer.writeTo (out));
    }

    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 4);
    // A missing entry or a failed stream gives an empty block, so the comparison fails instead of
    // the test crashing.
    const auto read = [&] (const juce::String& name)
    {
        juce::MemoryBlock data;
        if (const auto* entry = zip.getEntry (name, false))
            if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
                in->readIntoMemoryBlock (data);
        return data;
    };
    EXPECT_EQ (read ("Samples/noise.bin"), noise);
    EXPECT_EQ (read ("Samples/link.wav"), noise) << "a link is stored with its target's content";
    EXPECT_EQ (read ("Presets/Ü.tavrin").toString(), text);
    EXPECT_EQ (read ("artwork.png").toString(), "png");
    // The two noise copies take about 600000 bytes and 2000 are left for the rest. Stored as it
    // is, the text would add 12 * 5000 = 60000 bytes and break the limit.
    EXPECT_LT (archive.getSize(), 2 * (juce::int64) noise.getSize() + 2000) << "the text deflates";

    const auto* entry = zip.getEntry ("Samples/noise.bin", false);
    EXPECT_EQ (entry->uncompressedSize, (juce::int64) noise.getSize());
    EXPECT_EQ (entry->fileTime.getMinutes(), 30);
    EXPECT_EQ (entry->fileTime.getSeconds(), 20);

    // A file that vanished before writing fails the whole archive.
    PackZipWriter broken;
    // Queueing a missing file reports nothing here; the failure comes out of writeTo.
    broken.addFile (dir.getChildFile ("gone.wav"), 6, "Samples/gone.wav");
    juce::FileOutputStream out (dir.getChildFile ("broken.zip"));
    EXPECT_FALSE (broken.writeTo (out));
}

TEST (PackZipWriter, ManySmallEntriesAreWrittenQuickly)
{
    // Seconds where a flush per entry reached the disk; unoptimised and sanitizer builds
    // do the same work several times slower.
#if defined (NDEBUG) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    constexpr double limitSeconds = 1.5;
#else
    constexpr double limitSeconds = 20.0;
#endif
    const auto dir = TestFolders::root().getChildFile ("packs/zipwriter-many");
    dir.deleteRecursively();
    dir.createDirectory();

    constexpr int entries = 20000;
    PackZipWriter writer;
    for (int i = 0; i < entries; ++i)
    {
        const auto text = "<TavrinPreset name='P" + juce::String (i) + "'/>";
        // Even entries use level 6 and odd ones level 0, so both ways of writing are timed.
        writer.addData (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), i % 2 == 0 ? 6 : 0,
                        "Presets/P" + juce::String (i) + ".tavrin", juce::Time::getCurrentTime());
    }

    const auto archive = dir.getChildFile ("many.zip");
    // Timing starts after the entries are queued and ends after the stream is closed, so it covers
    // the final flush too.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    {
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (writer.writeTo (out));
    }
    EXPECT_LT ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, limitSeconds);

    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), entries);
    // Index 0 was added with level 6, 1 and 19999 with level 0. Reading by index also shows that
    // the entries keep the order in which they were added.
    for (const auto i : { 0, 1, entries - 1 })
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        ASSERT_NE (in, nullptr);
        EXPECT_EQ (in->readEntireStreamAsString(), "<TavrinPreset name='P" + juce::String (i) + "'/>");
    }
}

} // namespace packZipWriterTest
