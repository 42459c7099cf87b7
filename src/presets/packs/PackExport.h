#pragma once

#include "presets/packs/PackFormat.h"

#include <vector>

/*  Writing a preset pack: every preset below a folder, the content files they name (each
    stored once), "pack.xml" and the artwork, into one archive written beside the target and
    moved over it only when complete.
*/
namespace PresetPacks
{
    /** The outcome of exportPack. */
    struct ExportResult
    {
        bool ok = false;
        juce::String message;        ///< failure text for the user; empty on success
        int presetCount = 0;
        int sampleCount = 0;         ///< sample files stored; SFZ files themselves not counted
        juce::int64 bytes = 0;       ///< size of the written archive
        juce::StringArray missing;   ///< names of referenced files not found, each once
    };

    /** [message] Exports every preset below sourceFolder into target. Reads the name, author,
        lock, address, description, option and artwork of info; ignores its counts and time.
        Only regular audio files and SFZ files are packed (an SFZ brings only its audio
        files); anything else a preset names is listed in missing, like a file not found.
        On failure the target is left as it was. Allocates; blocks until written. */
    ExportResult exportPack (const juce::File& sourceFolder, const juce::File& target, const PackInfo& info);

    /** [message] Number of "*.tavrin" files in the folder and all its subfolders; 0 when the
        folder does not exist. */
    int countPresetFiles (const juce::File& folder);

    /** [message] The authors of the folder's presets (root attribute "author", trimmed, not
        empty), most used first, equal counts in string order. */
    juce::StringArray authorsByUse (const juce::File& folder);

    /** [message] The sample files an SFZ names through its "sample" and "default_path"
        opcodes, each once (paths compared without case), in the order met. Other opcodes and
        headers are ignored. An unreadable or oversized file gives an empty list. */
    juce::Array<juce::File> sfzSampleFiles (const juce::File& sfz);

    /** [any] True when name starts with prefix and the next character is not a digit:
        "osc1" matches "osc1Type" and "osc1", not "osc12Type". */
    bool hasPrefixBeforeNonDigit (const juce::String& name, const juce::String& prefix);

    /** [any] True for the extensions of audio files a multisample may carry into a pack. */
    bool isPackableAudioFile (const juce::File& file);
}
