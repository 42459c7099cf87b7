#pragma once

#include "engine/tables/Wavetable.h"
#include "engine/tables/WavetableNames.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

/** The 46 finished factory wavetables, in "Table" choice order, shared by every processor
    of the process.

    Each table is generated and band-limited when it is first asked for, once per process:
    a patch that plays one table never pays for the other 45, in time or in memory. The set
    itself lives until the process ends (or the module is unloaded), so a processor made
    after every other one was deleted finds the tables already built. A built table never
    changes: every instance's audio thread reads it without locks.

    The audio thread never builds and never waits: it takes a table through `findTable`,
    which gives nothing while the table is not built. Whoever prepares audio (the processor's
    prepareToPlay, a restored state, its timer) builds the tables its oscillators play with
    `getTable` first.
*/
class BuiltinTables
{
public:
    /** An empty set: no table is built until asked for. [any] */
    BuiltinTables();
    ~BuiltinTables();

    /** [any, not audio] The process-wide set. Allocates on the first call. */
    static std::shared_ptr<BuiltinTables> getShared();

    /** Number of tables (46). */
    int size() const noexcept { return numFactoryWavetables; }

    /** [any, not audio] The factory table at a catalogue index, clamped to 0..45, built on
        this thread when no one has built it yet; while another thread builds it, waits
        (sleeping) for that build. Allocates; a build takes some tens of milliseconds. */
    const Wavetable& getTable (int index) const;

    /** [audio] The table at a catalogue index (clamped) when it is built, else nullptr. Never
        builds, locks or waits. */
    const Wavetable* findTable (int index) const noexcept
    {
        return slots[(size_t) clampIndex (index)].ready.load (std::memory_order_acquire);
    }

    /** [any] True once the table at a catalogue index (clamped) is built. */
    bool isBuilt (int index) const noexcept { return findTable (index) != nullptr; }

    /** [any] How many factory tables the process has built so far, by every set. Each table
        is built once per set, and the process uses one set. */
    static int buildCount() noexcept;

    /** Frames generated per factory table. */
    static constexpr int framesPerTable = 64;

private:
    struct Slot
    {
        std::once_flag once;
        std::unique_ptr<Wavetable> table;
        std::atomic<const Wavetable*> ready { nullptr };
    };

    static int clampIndex (int index) noexcept { return juce::jlimit (0, numFactoryWavetables - 1, index); }
    void build (int index) const;

    mutable std::array<Slot, numFactoryWavetables> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltinTables)
};
