#pragma once

#include <juce_core/juce_core.h>

/*  The ".version" file a factory folder holds once its content was written in full. Read
    through SafeFile: a marker that is a FIFO, a device or a large file counts as absent
    (the content is then written again), and reading it never blocks.
*/
namespace VersionMarker
{
    /** True when marker is a small regular file whose trimmed text is version. [any] */
    bool holds (const juce::File& marker, const juce::String& version);
}
