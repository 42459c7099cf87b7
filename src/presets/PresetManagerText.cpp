#include "presets/PresetManager.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"

// The clipboard form of a sound: "TAVRIN-PRESET:" and JUCE's memory-block text form (byte
// count, ".", 6-bit characters) of the preset document deflated as a zlib stream.
//
// Pasted text comes from anywhere, so every size is capped before it is believed: the text,
// the byte count it declares (JUCE would allocate that much at once) and what the bytes
// inflate to.

namespace
{
    constexpr auto presetManagerTextPrefix = "TAVRIN-PRESET:";

    /** Largest compressed payload and largest inflated document accepted, in bytes. */
    constexpr juce::int64 maxPayloadBytes = (juce::int64) 64 * 1024 * 1024;
    constexpr juce::int64 maxInflatedBytes = (juce::int64) 64 * 1024 * 1024;
    /** Largest pasted text: the payload's characters with room for inserted blanks. */
    constexpr int maxTextLength = (int) (maxPayloadBytes / 6 * 8 * 2);

    /** The compressed bytes of a text form; false when it is not one or breaks a cap. */
    bool decodePayload (const juce::String& text, juce::MemoryBlock& bytes)
    {
        if (! text.startsWith (presetManagerTextPrefix) || text.length() > maxTextLength)
            return false;

        const auto payload = text.fromFirstOccurrenceOf (":", false, false);
        const auto dot = payload.indexOfChar ('.');
        if (dot < 0)
            return false;

        const auto count = payload.substring (0, dot);
        if (count.isEmpty() || count.length() > 10 || ! count.containsOnly ("0123456789"))
            return false;

        const auto declared = count.getLargeIntValue();
        if (declared > maxPayloadBytes)
            return false;

        // Characters that carry bits; blanks and line breaks are skipped.
        juce::int64 carriers = 0;
        for (auto p = payload.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
            if (*p > ' ')
                ++carriers;

        if (carriers * 6 < declared * 8)
            return false; // cut short

        return bytes.fromBase64Encoding (payload);
    }

    /** The inflated bytes of a zlib stream, or false when they are more than the cap or not
        valid UTF-8. */
    bool inflate (const juce::MemoryBlock& bytes, juce::MemoryOutputStream& inflated)
    {
        juce::MemoryInputStream source (bytes, false);
        juce::GZIPDecompressorInputStream zlib (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

        char buffer[65536];
        for (;;)
        {
            const auto read = zlib.read (buffer, (int) sizeof (buffer));
            if (read <= 0)
                break;
            if ((juce::int64) inflated.getDataSize() + read > maxInflatedBytes)
                return false;
            inflated.write (buffer, (size_t) read);
        }

        const auto* data = static_cast<const char*> (inflated.getData());
        const auto size = (int) inflated.getDataSize();
        return size > 0 && juce::CharPointer_UTF8::isValidString (data, size);
    }
}

juce::String PresetManager::copyAsText()
{
    const auto document = buildPresetXml (copySound(), getCurrentInfo())->toString();

    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zlib (compressed, 9, 15);
        zlib.write (document.toRawUTF8(), document.getNumBytesAsUTF8());
        zlib.flush();
    }

    return presetManagerTextPrefix + compressed.getMemoryBlock().toBase64Encoding();
}

bool PresetManager::pasteFromText (const juce::String& text)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream document;
    if (! decodePayload (text, bytes) || ! inflate (bytes, document))
        return false;

    const auto root = parseXmlSafely (static_cast<const char*> (document.getData()), document.getDataSize());
    if (root == nullptr || root->getFirstChildElement() == nullptr)
        return false;

    const auto tree = patchTreeFromXml (*root->getFirstChildElement());
    if (! tree.isValid())
        return false;

    PresetInfo info;
    info.name = root->getStringAttribute ("name");
    info.author = root->getStringAttribute ("author");
    info.category = root->getStringAttribute ("category");
    info.description = root->getStringAttribute ("description");
    info.tags = root->getStringAttribute ("tags");
    info.notes = root->getStringAttribute ("notes");
    applySound (tree, info, {});
    ++loadCount;

    setModified (true);
    pushHistory();
    announceChange();
    return true;
}
