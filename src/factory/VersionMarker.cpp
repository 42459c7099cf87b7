/*
 * Compares a marker file's trimmed text with an expected version, counting a failed read as a
 * mismatch.
 */
#include "factory/VersionMarker.h"

#include "platform/SafeFile.h"

bool VersionMarker::holds (const juce::File& marker, const juce::String& version)
{
    constexpr juce::int64 maxMarkerBytes = 64;
    juce::String text;
    return SafeFile::readText (marker, maxMarkerBytes, text) && text.trim() == version;
}
