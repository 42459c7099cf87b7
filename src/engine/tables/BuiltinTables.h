#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The read-only tables shared by every processor of the process (factory wavetables and
    friends). Built by the first processor that needs them and freed with the last one. */
class BuiltinTables
{
public:
    BuiltinTables();

    /** [any] The process-wide instance, built when no live instance exists. Guarded by a
        spin lock, since processors are also built on worker threads. Allocates. */
    static std::shared_ptr<BuiltinTables> getShared();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltinTables)
};
