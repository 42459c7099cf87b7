#pragma once

#include "sequencer/clip/ClipBankState.h"

/** Clip files (".tavrinclip", a "CLIP" tree) and clip bank files (".tavrinclipbank", a
    "TavrinClipBank" tree) on disk.

    A file is the XML text of its value tree in JUCE's default text format (declaration,
    60-column wrapping, "\r\n" line ends). Every function runs on the message thread, returns
    an empty string on success or an error text made of a fixed phrase and the file name,
    and leaves its output untouched on failure. Reading never follows references out of the
    file: documents with a DTD are refused, as are files over maxFileBytes and documents
    nested deeper or holding more elements than any clip file does.
*/
namespace ClipAdv
{
    /** Largest clip or bank file read, in bytes. */
    constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;
    /** Deepest element nesting a readable file may have. */
    constexpr int maxXmlDepth = 32;
    /** Most elements a readable file may hold: more than a bank this writer makes within
        maxFileBytes, far fewer than the millions of empty elements that fit there. */
    constexpr int maxXmlElements = 1 << 20;

    /** File extensions, with the dot. */
    inline constexpr const char* clipFileExtension = ".tavrinclip";
    inline constexpr const char* clipBankFileExtension = ".tavrinclipbank";

    /** [message] Writes a tree as an XML file, replacing it through a temporary file and
        creating missing parent folders. Allocates. */
    juce::String writeTreeFile (const juce::File& file, const juce::ValueTree& tree);

    /** [message] Reads an XML file into a value tree of any type. Allocates. */
    juce::String readTreeFile (const juce::File& file, juce::ValueTree& tree);

    /** [message] Writes clipToTree of the clip. */
    juce::String writeClipFile (const juce::File& file, const Clip& clip);

    /** [message] Reads a clip file with the clip velocity ceiling; the root's type is not
        checked, whatever it lacks takes its default. */
    juce::String readClipFile (const juce::File& file, Clip& clip);

    /** [message] Writes bankToTree of the twelve clips. */
    juce::String writeClipBankFile (const juce::File& file, const ClipArray& clips);

    /** [message] Reads a bank file's tree, to be installed with clipsFromBankTree (its root's
        type is not checked); the bank takes the file's name without extension. */
    juce::String readClipBankFile (const juce::File& file, juce::ValueTree& bankTree);
}
