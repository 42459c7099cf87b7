#pragma once

#include "engine/tables/Wavetable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** The 46 finished factory wavetables, in "Table" choice order, shared by every processor
    of the process.

    Built by the first processor that asks for them through `getShared()` and freed with the
    last holder; a processor created after that builds a fresh set. Immutable once built:
    every instance's audio thread reads it without locks.
*/
class BuiltinTables
{
public:
    /** Generates and band-limits all factory tables. [any, not audio] Allocates; takes a
        good fraction of a second. */
    BuiltinTables();

    /** [any, not audio] The process-wide instance, built when no live instance exists.
        Callers arriving while another thread builds it wait on a mutex (sleeping, not
        spinning) and then share the result. Allocates. */
    static std::shared_ptr<BuiltinTables> getShared();

    /** Number of tables (46). */
    int size() const noexcept { return (int) tables.size(); }

    /** The factory table at a catalogue index, clamped to 0..45. [any] */
    const Wavetable& getTable (int index) const noexcept;

    /** Frames generated per factory table. */
    static constexpr int framesPerTable = 64;

private:
    std::vector<Wavetable> tables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltinTables)
};
