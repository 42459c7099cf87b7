/*
 * Moves clips and banks between memory and XML text on disk, with a value tree as the step
 * between. Both typed writers build a tree and hand it to writeTreeFile. The readers share
 * readTreeFileOfKind, which differs between them only in the wording of its error text. Reading
 * goes from cheap to costly: size, then nesting and element count, then parsing, then conversion
 * to a tree.
 */
#include "sequencer/clip/ClipFiles.h"

#include "platform/SafeFile.h"
#include "platform/XmlDepth.h"

namespace ClipAdv
{
    namespace
    {
        juce::String readFailure (const juce::File& file, const char* kind)
        {
            return juce::String ("The file is damaged or not a ") + kind + ": " + file.getFileName();
        }

        juce::String readTreeFileOfKind (const juce::File& file, juce::ValueTree& tree, const char* kind)
        {
            juce::MemoryBlock data;
            juce::String why;
            // The message depends on SafeFile's reason starting with "larger"; if that wording
            // changes, an oversized file is reported as one that could not be opened.
            if (! SafeFile::readBytes (file, maxFileBytes, data, &why))
                return why.startsWith ("larger") ? "The file is too large: " + file.getFileName()
                                                 : "Could not open the file " + file.getFileName();

            // JUCE's XML reader recurses once per nesting level and builds every element
            // before the clip reader can cap anything, so the text is checked first; parsed
            // from text, never from the file, so nothing outside the file is read.
            const auto text = data.toString();
            const auto verdict = XmlDepth::check (text, maxXmlDepth);
            // The element count is tested here because the check is given a depth limit but no
            // element limit.
            if (! verdict.accepted || verdict.elements > maxXmlElements)
                return readFailure (file, kind);

            const auto xml = juce::XmlDocument::parse (text);
            if (xml == nullptr)
                return readFailure (file, kind);

            auto parsed = juce::ValueTree::fromXml (*xml);
            if (! parsed.isValid())
                return readFailure (file, kind);

            // Assigned last, so an early return above leaves the caller's tree alone.
            tree = std::move (parsed);
            return {};
        }
    }

    juce::String writeTreeFile (const juce::File& file, const juce::ValueTree& tree)
    {
        // JUCE gives no XML for an invalid tree, which is reported like a failed write.
        const auto xml = tree.createXml();
        if (xml == nullptr)
            return "Could not write the file " + file.getFileName();

        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory() && folder.createDirectory().failed())
            return "Could not write the file " + file.getFileName();

        if (! xml->writeTo (file))
            return "Could not write the file " + file.getFileName();

        return {};
    }

    juce::String readTreeFile (const juce::File& file, juce::ValueTree& tree)
    {
        return readTreeFileOfKind (file, tree, "value tree file");
    }

    juce::String writeClipFile (const juce::File& file, const Clip& clip)
    {
        return writeTreeFile (file, clipToTree (clip));
    }

    juce::String readClipFile (const juce::File& file, Clip& clip)
    {
        juce::ValueTree tree;
        if (auto error = readTreeFileOfKind (file, tree, "clip file"); error.isNotEmpty())
            return error;

        // The tree is local and the clip is assigned after the error test, so a failed read keeps
        // the old clip.
        clip = clipFromTree (tree, clipVelocityCeiling);
        return {};
    }

    juce::String writeClipBankFile (const juce::File& file, const ClipArray& clips)
    {
        return writeTreeFile (file, bankToTree (clips));
    }

    juce::String readClipBankFile (const juce::File& file, juce::ValueTree& bankTree)
    {
        return readTreeFileOfKind (file, bankTree, "clip bank file");
    }
}
