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

    Each table is generated and band-limited once per process: the first processor to
    prepare audio makes all 46 at once (`buildAll`: read from the file an earlier process of
    the same binary wrote, or built on several threads), so that whatever table a host or a
    preset chooses later plays from the block that chooses it. Before that,
    a table is built when first asked for (a state restored ahead of prepareToPlay, the
    editor). The set itself lives until the process ends (or the module is unloaded), so a
    processor made after every other one was deleted finds the tables already built. A built
    table never changes: every instance's audio thread reads it without locks.

    The audio thread never builds and never waits: it takes a table through `findTable`,
    which gives nothing while the table is not built.
*/
class BuiltinTables
{
public:
    /** An empty set: no table is built until asked for. With a file and the identity of
        the binary (both not empty), `buildAll` reads the tables from that file when it holds
        them, and writes them there when it builds them (BuiltinTablesFile). [any] */
    BuiltinTables (juce::File file = {}, juce::String binaryIdentity = {});
    ~BuiltinTables();

    /** [any, not audio] The process-wide set, kept in the file for this binary
        (BuiltinTablesFile::fileFor). Allocates on the first call. */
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

    /** [any, not audio] Makes every table not built yet and returns once all 46 are there.
        With a file, reads them from it first (some tens of milliseconds) and takes them when
        the file passes its checks (BuiltinTablesFile::read) and one frame of each table,
        built again here, equals the file's bit for bit. Otherwise builds them: the calling
        thread and up to `maxBuildThreads` - 1 helper threads (fewer when the process may run
        on fewer processors: its affinity) take the tables in turn; a table another thread is
        building is waited for; and then writes the file. Returns at once when the set is
        complete. Allocates; a build takes about a third of a second of processor time. */
    void buildAll() const;

    /** [any] True when the set's tables came from its file (the last `buildAll` read them). */
    bool cameFromFile() const noexcept { return fromFile.load (std::memory_order_acquire); }

    /** [any] True once every table is built. */
    bool isComplete() const noexcept { return complete.load (std::memory_order_acquire); }

    /** The most threads, the caller's included, that `buildAll` builds on. */
    static constexpr int maxBuildThreads = 8;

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
    bool adoptFromFile() const;
    void writeFile() const;

    mutable std::array<Slot, numFactoryWavetables> slots;
    mutable std::atomic<int> nextToBuild { 0 };   ///< the next index a thread of buildAll takes
    mutable std::atomic<bool> complete { false };
    mutable std::atomic<bool> fromFile { false };
    const juce::File file;
    const juce::String identity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltinTables)
};
