/*
 * Writes presets as an XML root that carries the descriptive attributes, with the state as its
 * child, and reads them back into library entries. Writing copies the description into the state's
 * own properties first, then builds the document and saves it. Reading has two paths: a caller
 * that wants no state usually costs only the head of the file, while one that asks for it has the
 * whole document parsed and receives the root's first child. Both paths apply the same size limit.
 */
#include "presets/PresetFile.h"

#include "platform/SafeFile.h"
#include "platform/XmlDepth.h"

namespace
{
    /** Bytes read first when only the root's attributes are wanted. */
    constexpr int presetFileHeaderBytes = 64 * 1024;

    bool readsAsTrue (const juce::String& text)
    {
        // An empty text yields the terminating zero here, so a missing attribute reads as false.
        const auto c = text.trimStart()[0];
        return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
    }

    /** Cuts a trailing UTF-8 sequence that the read split in two. */
    size_t completeUtf8Length (const juce::uint8* data, size_t size)
    {
        // Steps back over at most four bytes to the last byte that starts a character and checks
        // whether its whole sequence is present. If the data ends in 0xC3, which starts a two-byte
        // character, one of two bytes is there and the size shrinks by one. Without a starting
        // byte in reach the size stays as it is.
        size_t start = size;
        for (int back = 0; back < 4 && start > 0; ++back)
        {
            --start;
            const auto byte = data[start];
            if ((byte & 0xc0) != 0x80)
            {
                const size_t needed = byte < 0x80 ? 1 : (byte & 0xe0) == 0xc0 ? 2 : (byte & 0xf0) == 0xe0 ? 3 : 4;
                return size - start >= needed ? size : start;
            }
        }
        return size;
    }

    /** The root element alone, its children unread, from the start of the file; null when
        that start does not hold a whole start tag. */
    std::unique_ptr<juce::XmlElement> readRootTag (const juce::File& file, bool& wholeFileRead)
    {
        const auto stream = SafeFile::openStream (file, maxPresetFileBytes);
        if (stream == nullptr)
            return {};
        auto& in = *stream;

        juce::MemoryBlock block;
        in.readIntoMemoryBlock (block, presetFileHeaderBytes);
        // Tells the caller whether the head was the entire file; if so, a failed parse would not
        // be helped by reading more.
        wholeFileRead = in.isExhausted();

        auto* data = static_cast<const juce::uint8*> (block.getData());
        auto size = completeUtf8Length (data, block.getSize());
        // Skips a UTF-8 byte order mark. The size test comes first because a short or empty block
        // has no three bytes to look at.
        if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
        {
            data += 3;
            size -= 3;
        }

        juce::XmlDocument document (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));
        // The argument true makes the parser stop after the outer start tag, so children cut off
        // by the head's limit do not matter.
        return document.getDocumentElement (true);
    }
}

bool isXmlNestingWithin (const char* text, size_t size, int maxDepth)
{
    // The cast to int below would turn a larger size into a wrong or negative length.
    if (size > (size_t) std::numeric_limits<int>::max())
        return false;
    return XmlDepth::check (juce::String::fromUTF8 (text, (int) size), maxDepth).accepted;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* text, size_t size)
{
    return XmlDepth::parse (text, size);
}

std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file, juce::int64 maxBytes)
{
    return XmlDepth::parseFile (file, maxBytes);
}

bool isPresetProperty (const juce::String& name)
{
    // The keys set by writePresetKeys and the "presetFile" property share this prefix; a new
    // preset key must start with it to be recognised here.
    return name.startsWith ("preset");
}

void writePresetKeys (juce::ValueTree& state, const PresetInfo& info)
{
    state.setProperty ("presetName", info.name, nullptr);
    state.setProperty ("presetAuthor", info.author, nullptr);
    state.setProperty ("presetCategory", info.category, nullptr);
    state.setProperty ("presetDesc", info.description, nullptr);
    state.setProperty ("presetTags", info.tags, nullptr);
    state.setProperty ("presetNotes", info.notes, nullptr);

    // The lock is stored as true or not at all, so an unlocked preset must remove what an earlier
    // one left in the state.
    if (info.authorLocked)
        state.setProperty ("presetAuthorLock", true, nullptr);
    else
        state.removeProperty ("presetAuthorLock", nullptr);
}

std::unique_ptr<juce::XmlElement> buildPresetXml (const juce::ValueTree& state, const PresetInfo& info)
{
    auto root = std::make_unique<juce::XmlElement> ("TavrinPreset");
    root->setAttribute ("version", "1");
    root->setAttribute ("name", info.name);
    root->setAttribute ("author", info.author);
    root->setAttribute ("category", info.category);
    root->setAttribute ("description", info.description);
    root->setAttribute ("tags", info.tags);
    root->setAttribute ("notes", info.notes);
    if (info.authorLocked)
        root->setAttribute ("authorLocked", "1");

    if (state.isValid())
        if (auto xml = state.createXml())
            root->addChildElement (xml.release());

    return root;
}

bool writePresetFile (const juce::File& target, juce::ValueTree state, const PresetInfo& info)
{
    // Passing the tree by value copies only the handle, so the keys set here and the property
    // removed below also change the caller's tree.
    writePresetKeys (state, info);
    state.removeProperty ("presetFile", nullptr);

    target.getParentDirectory().createDirectory();

    const auto xml = buildPresetXml (state, info);
    return xml->writeTo (target);
}

juce::String presetFileKey (const juce::File& file, const juce::File& presetsRoot)
{
    // Relative paths use backslashes on Windows; replacing them gives the same key on each
    // platform.
    return file.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
}

bool parsePresetFile (const juce::File& file, const juce::File& presetsRoot, PresetEntry& entry,
                      std::unique_ptr<juce::XmlElement>* state)
{
    if (! SafeFile::isRegular (file, maxPresetFileBytes))
        return false;

    std::unique_ptr<juce::XmlElement> root;
    if (state == nullptr)
    {
        // The scan needs the attributes only: the start tag is read from the head of the
        // file, and the whole file only when the tag does not fit in that head.
        auto wholeFileRead = false;
        root = readRootTag (file, wholeFileRead);
        // Runs when the head gave no root although the file goes on beyond it, as with a start tag
        // longer than 64 KB.
        if (root == nullptr && ! wholeFileRead)
            root = parseXmlFileSafely (file, maxPresetFileBytes);
    }
    else
    {
        root = parseXmlFileSafely (file, maxPresetFileBytes);
    }

    // The entry is first written below this test, so a rejected file leaves the caller's entry
    // unchanged.
    if (root == nullptr || ! root->hasTagName ("TavrinPreset"))
        return false;

    entry.file = file;
    entry.name = root->hasAttribute ("name") ? root->getStringAttribute ("name") : file.getFileNameWithoutExtension();
    entry.author = root->getStringAttribute ("author");
    entry.category = root->getStringAttribute ("category");
    entry.description = root->getStringAttribute ("description");
    entry.tags = root->getStringAttribute ("tags");
    entry.notes = root->getStringAttribute ("notes");
    entry.authorLocked = readsAsTrue (root->getStringAttribute ("authorLocked"));
    // A missing rank reads as 0. buildPresetXml writes no rank, so a preset saved through it comes
    // back with 0.
    entry.rank = root->getStringAttribute ("rank").getIntValue();
    entry.isFactory = file.isAChildOf (presetsRoot.getChildFile ("Factory"));
    entry.folder = file.getParentDirectory().getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
    entry.modificationTime = file.getLastModificationTime().toMilliseconds();

    if (state != nullptr)
        if (auto* child = root->getFirstChildElement())
        {
            // Detached without being deleted, because the root would otherwise destroy the child
            // on return; the caller's pointer owns it from here. A root without children leaves
            // that pointer as it was, and the call still succeeds.
            root->removeChildElement (child, false);
            state->reset (child);
        }

    return true;
}
