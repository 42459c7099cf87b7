/*
 * Turns a file or a block of bytes into a PARAMS element, and packs such an element back into
 * JUCE's binary XML chunk. readPatch checks that the file exists and is not too big before loading
 * it, then hands the bytes to patchFromData, which tells the form by content and not by extension.
 * A call that fails leaves params as it was.
 */
#include "host/StateFile.h"

#include <cstring>

namespace StateFile
{
juce::String checkOption (const juce::File& file)
{
    if (! file.existsAsFile())
        return "--state file not found: " + file.getFullPathName();
    return {};
}

juce::Result readPatch (const juce::File& file, std::unique_ptr<juce::XmlElement>& params)
{
    if (const auto error = checkOption (file); error.isNotEmpty())
        return juce::Result::fail (error);
    if (file.getSize() > maxBytes)
        return juce::Result::fail ("the state file is too large: " + file.getFullPathName());

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read " + file.getFullPathName());

    return patchFromData (data, file.getFullPathName(), params);
}

juce::Result patchFromData (const juce::MemoryBlock& data, const juce::String& source,
                            std::unique_ptr<juce::XmlElement>& params)
{
    std::unique_ptr<juce::XmlElement> root;

    // The size test keeps memcmp inside the data; shorter or unmarked input is tried as XML text.
    if (data.getSize() >= 8 && std::memcmp (data.getData(), "VC2!", 4) == 0)
        root = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    else
        root = juce::parseXML (data.toString());

    if (root == nullptr)
        return juce::Result::fail ("not a preset or state chunk: " + source);

    // The child belongs to root, which dies on return, so it is copied; a matching root is moved
    // out whole.
    if (root->getTagName().equalsIgnoreCase ("PARAMS"))
        params = std::move (root);
    else if (auto* inner = root->getChildByName ("PARAMS"))
        params = std::make_unique<juce::XmlElement> (*inner);
    else
        return juce::Result::fail ("no patch state in " + source);

    return juce::Result::ok();
}

juce::MemoryBlock toChunk (const juce::XmlElement& params)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (params, chunk);
    return chunk;
}
}
