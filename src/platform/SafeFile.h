#pragma once

#include <juce_core/juce_core.h>

/*  Opening files that come from users, states, packs and instrument files. Such a path may
    name a FIFO, a device or a link to one (reading /dev/zero never ends, opening a FIFO
    waits for a writer), or a file far larger than any document the program reads. Every
    reader goes through here: only regular files (after links) of at most the caller's size
    are read, the file is opened without blocking and checked again on the open descriptor,
    and never more than the size it had when opened is read.
*/
namespace SafeFile
{
    /** True when the path names a regular file (after links) of at most maxBytes bytes.
        Never opens the file. [any] */
    bool isRegular (const juce::File& file, juce::int64 maxBytes);

    /** Reads the whole of a regular file of at most maxBytes bytes into data. On failure
        data is emptied and error (when given) says why in a short phrase: "not found",
        "not a regular file", "larger than N MB", "could not be read".
        [message] or [worker]; allocates. */
    bool readBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data,
                    juce::String* error = nullptr);

    /** The same for a text file, decoded as JUCE decodes files (UTF-8 or UTF-16 with a byte
        order mark, else UTF-8). */
    bool readText (const juce::File& file, juce::int64 maxBytes, juce::String& text,
                   juce::String* error = nullptr);

    /** An input stream on a regular file of at most maxBytes bytes; null (error set) when
        the path names anything else. The stream reads the file as it was opened. */
    std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxBytes,
                                                   juce::String* error = nullptr);

    /** A zip archive read through openStream: null (error set) for anything but a regular
        file of at most maxBytes bytes. */
    std::unique_ptr<juce::ZipFile> openZip (const juce::File& file, juce::int64 maxBytes,
                                            juce::String* error = nullptr);

    /** Reads one archive entry of at most maxBytes, never more than the size its header
        declares (a damaged or hostile entry may inflate to far more). False when the entry
        is missing, declared larger than maxBytes, or cannot be read. */
    bool readZipEntry (juce::ZipFile& zip, int index, juce::int64 maxBytes, juce::MemoryBlock& data);
}
