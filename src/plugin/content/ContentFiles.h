#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The WAV files the offline sample tools write below the presets root. [message] Both
    allocate. */
namespace ContentFiles
{
    /** The first file named legalName + ".wav" (numbered when taken) that does not exist in
        the folder, always a direct child of it: a leading "~" is dropped. */
    juce::File newFile (const juce::File& folder, const juce::String& legalName);

    /** Writes 1 or 2 equally long channels as a 24-bit WAV file. "Could not write " + the
        full path when the file cannot be opened, no writer is made or the write fails; a
        partly written file is deleted. */
    juce::String writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate);
}
