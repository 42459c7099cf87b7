#include "plugin/content/ContentFiles.h"

#include "content/SpectralTables.h"

juce::File ContentFiles::newFile (const juce::File& folder, const juce::String& legalName)
{
    // A leading "~" would turn the child's name into a path of its own (a home folder, or
    // the working folder), so a sample or preset name could place the file anywhere.
    auto prefix = legalName;
    while (prefix.startsWithChar ('~'))
        prefix = prefix.substring (1);

    const auto file = folder.getNonexistentChildFile (prefix, ".wav", false);
    return file.getParentDirectory() == folder ? file : folder.getChildFile ("untitled.wav");
}

juce::String ContentFiles::writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                                    double sampleRate)
{
    if (channels.empty() || channels.size() > 2)
        return "Could not write " + file.getFullPathName();

    float* pointers[2] = { const_cast<float*> (channels[0].data()), const_cast<float*> (channels.back().data()) };
    const juce::AudioBuffer<float> view (pointers, (int) channels.size(), (int) channels[0].size());
    return SpectralTables::writeTableWav (file, view, sampleRate);
}
