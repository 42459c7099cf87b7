#include "content/TuningFiles.h"

// Tuning files are read by the tuning importer; until it exists every tuning text is
// refused, which leaves the instrument in equal temperament.

bool parseTunFile (const juce::String&, std::array<float, 128>& offsets, juce::String& error)
{
    offsets.fill (0.0f);
    error = "Tuning files cannot be read yet";
    return false;
}

bool parseSclFile (const juce::String&, std::array<float, 128>& offsets, juce::String& error)
{
    offsets.fill (0.0f);
    error = "Scala files cannot be read yet";
    return false;
}
