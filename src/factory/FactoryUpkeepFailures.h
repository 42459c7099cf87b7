#pragma once

#include <juce_core/juce_core.h>

/*  The factory folders whose upkeep failed in this process. A folder that cannot be written
    (a full disk, a read-only Documents folder) would otherwise have its whole set rendered and
    written again by every check, because the version marker that ends a pass is never
    written. The installers record a failed pass here and leave such a folder alone for the
    rest of the process; the next start of the program tries once more. Each failure keeps a
    text for the user until someone takes it, so it is reported once. [any] thread-safe.
*/
namespace FactoryUpkeepFailures
{
    /** True when a pass on the folder failed earlier in this process. */
    bool hasFailed (const juce::File& folder);

    /** Marks the folder's pass as failed and returns the text for the user: what could not
        be written (for example "factory presets"), and where. The text also waits for
        takeReport. */
    juce::String record (const juce::File& folder, const juce::String& what);

    /** The text of the folder's failure the first time it is asked for, else an empty text. */
    juce::String takeReport (const juce::File& folder);

    /** Lets the folder be tried again (a pass that the user asked for explicitly). */
    void forget (const juce::File& folder);

    /** Forgets every failure, as a new process starts (for the tests). */
    void forgetAll();
}
