#include "sequencer/clip/ClipFiles.h"

#include <algorithm>
#include <string_view>

namespace ClipAdv
{
    namespace
    {
        /** Skips past the first occurrence of terminator at or after pos; npos when absent. */
        size_t skipPast (std::string_view text, size_t pos, std::string_view terminator)
        {
            const auto found = text.find (terminator, pos);
            return found == std::string_view::npos ? found : found + terminator.size();
        }

        /** JUCE's XML reader recurses once per nesting level, expands entities from an
            embedded DTD (recursively, and from files next to the document when reading a
            file) and builds every element before the clip reader can cap anything, so
            hostile text is screened before it reaches the reader. */
        bool isPlainShallowXml (std::string_view text)
        {
            int depth = 0, elements = 0;
            size_t pos = 0;

            while ((pos = text.find ('<', pos)) != std::string_view::npos)
            {
                const auto rest = text.substr (pos);

                if (rest.rfind ("<!--", 0) == 0)
                    pos = skipPast (text, pos + 4, "-->");
                else if (rest.rfind ("<![CDATA[", 0) == 0)
                    pos = skipPast (text, pos + 9, "]]>");
                else if (rest.rfind ("<?", 0) == 0)
                    pos = skipPast (text, pos + 2, "?>");
                else if (rest.rfind ("<!", 0) == 0)
                    return false;
                else if (rest.rfind ("</", 0) == 0)
                {
                    depth = std::max (0, depth - 1);
                    pos = skipPast (text, pos + 2, ">");
                }
                else
                {
                    // An opening tag: find its end outside quoted attribute values.
                    char quote = 0;
                    auto end = pos + 1;
                    for (; end < text.size(); ++end)
                    {
                        const auto c = text[end];
                        if (quote != 0)
                            quote = (c == quote) ? 0 : quote;
                        else if (c == '"' || c == '\'')
                            quote = c;
                        else if (c == '>')
                            break;
                    }

                    if (end >= text.size())
                        return true; // truncated: the reader reports it

                    if (++elements > maxXmlElements)
                        return false;

                    if (text[end - 1] != '/' && ++depth > maxXmlDepth)
                        return false;

                    pos = end + 1;
                }

                if (pos == std::string_view::npos)
                    return true;
            }

            return true;
        }

        juce::String readFailure (const juce::File& file, const char* kind)
        {
            return juce::String ("The file is damaged or not a ") + kind + ": " + file.getFileName();
        }

        juce::String readTreeFileOfKind (const juce::File& file, juce::ValueTree& tree, const char* kind)
        {
            if (! file.existsAsFile())
                return "Could not open the file " + file.getFileName();

            if (file.getSize() > maxFileBytes)
                return "The file is too large: " + file.getFileName();

            juce::MemoryBlock data;
            if (! file.loadFileAsData (data))
                return "Could not open the file " + file.getFileName();

            const std::string_view bytes (static_cast<const char*> (data.getData()), data.getSize());
            if (! isPlainShallowXml (bytes))
                return readFailure (file, kind);

            // Parsed from text, never from the file, so nothing outside the file is read.
            const auto xml = juce::XmlDocument::parse (data.toString());
            if (xml == nullptr)
                return readFailure (file, kind);

            auto parsed = juce::ValueTree::fromXml (*xml);
            if (! parsed.isValid())
                return readFailure (file, kind);

            tree = std::move (parsed);
            return {};
        }
    }

    juce::String writeTreeFile (const juce::File& file, const juce::ValueTree& tree)
    {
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
