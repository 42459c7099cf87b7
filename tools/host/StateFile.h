#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    The patch a tool opens the plug-in with: the `--state FILE` option of tavrin_host's
    render and snapshot commands.

    A file is a preset (".tavrin", root "TavrinPreset" with the patch tree "PARAMS" as its
    child), a bare "PARAMS" tree as XML, or a state chunk as the plug-in saves it (JUCE's
    binary XML form, "VC2!"). Whatever form it has, the patch goes to the plug-in as its own
    state chunk, the way a host restores a project. [any] Nothing here throws; failures come
    back as a readable text.
*/
namespace StateFile
{
    /** Largest state file read. */
    inline constexpr juce::int64 maxBytes = 64 * 1024 * 1024;

    /** The error text for a --state option naming file, empty when it names a file. */
    [[nodiscard]] juce::String checkOption (const juce::File& file);

    /** Reads file's patch tree; fails for a missing, oversized or unreadable file and for
        text that holds no patch. */
    [[nodiscard]] juce::Result readPatch (const juce::File& file, std::unique_ptr<juce::XmlElement>& params);

    /** The patch tree held by data (any of the forms above); source names the data in
        the error text. */
    [[nodiscard]] juce::Result patchFromData (const juce::MemoryBlock& data, const juce::String& source,
                                              std::unique_ptr<juce::XmlElement>& params);

    /** The state chunk that hands params to the plug-in. Allocates. */
    [[nodiscard]] juce::MemoryBlock toChunk (const juce::XmlElement& params);
}
