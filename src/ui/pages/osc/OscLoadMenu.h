#pragma once

#include "factory/FactorySampleRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  The menus of an oscillator panel's "Load..." button: the factory multisamples, or the
    factory samples of one source type organised by folder, each followed by loading one's
    own file and opening the content folder. Built from plain inputs; the panel carries out
    the result. Message thread.
*/
namespace OscLoadMenu
{
    /** Result ids beside the factory items (entry or name at position i is i + 1). */
    enum Ids
    {
        loadOwnId = 1000,
        openFolderId = 1001
    };

    /** The prefix of the two-level non-tonal folders ("Non-Tonal/" + group + "/" + folder). */
    constexpr const char* nonTonalPrefix = "Non-Tonal/";

    /** [message] "Factory" (every name, the current one ticked), separator,
        "Load your own (SFZ / WAV)...", "Open Multisamples Folder". Allocates. */
    juce::PopupMenu forMultisamples (const juce::StringArray& names, const juce::String& currentName);

    /** [message] "Factory" with a sub-menu per tonal folder (disabled when there is none),
        "Factory Non-Tonal" > group > folder when any entry is non-tonal, separator,
        "Load your own (WAV / AIFF / FLAC)...", "Open Samples Folder". Allocates. */
    juce::PopupMenu forSamples (const std::vector<FactorySamples::Entry>& entries, const juce::String& currentName);
}
