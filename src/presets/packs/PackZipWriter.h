#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  Writes a standard zip archive while streaming each file from disk, so an archive of
    large samples never holds more than one buffer of a sample in memory. Each entry's
    local header is written first and its checksum and sizes are filled in once the data is
    out, so the target must be seekable. Files are read through symbolic links (the archive
    holds their content, never a link). No zip64: an entry or archive past 4 GB fails.
*/
class PackZipWriter
{
public:
    PackZipWriter() = default;

    /** Adds a file, read when the archive is written; its modification time is kept.
        level: 0 stores, 1..9 deflates. */
    void addFile (const juce::File& file, int level, const juce::String& name);

    /** Adds bytes held in memory. */
    void addData (juce::MemoryBlock data, int level, const juce::String& name, juce::Time time);

    /** [message] or [worker] Writes every entry and the directory; false when a file cannot
        be read, the target fails or a size passes the zip limits. */
    [[nodiscard]] bool writeTo (juce::FileOutputStream& target);

private:
    struct Item
    {
        juce::File file;
        juce::MemoryBlock data;
        int level = 0;
        juce::String name;
        juce::Time time;
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0, size = 0, headerOffset = 0;
    };

    bool writeItem (Item& item, juce::FileOutputStream& target, juce::int64 start);
    static void writeHeaderFields (juce::OutputStream& out, const Item& item);

    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PackZipWriter)
};
