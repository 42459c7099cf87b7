#pragma once

#include <juce_core/juce_core.h>

/** Facts about the running process that the system gives. [any] */
namespace ProcessInfo
{
    /** The number of processors this process may run on: its affinity (sched_getaffinity),
        which a host or the user may have narrowed, not the machine's count; at least 1. */
    int usableProcessors();

    /** A text that names the binary this code is linked into and changes whenever that
        binary is rebuilt: its GNU build id (hexadecimal), else its path, size and
        modification time; empty when neither can be found. */
    juce::String binaryIdentity();
}
