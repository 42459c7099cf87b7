#include "engine/tables/BuiltinTables.h"

#include "engine/tables/BuiltinTablesFile.h"
#include "engine/tables/FactoryWavetables.h"
#include "platform/ProcessInfo.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
    std::atomic<int> tablesBuilt { 0 };

    /** The order in which buildAll's threads take the tables: the costliest first ("Analog
        Saw", "Saw Filter", "Resonant", "Tri to Saw" and "Warm Pulse", two to three times
        the cost of most), so that none of them starts last and keeps the others waiting;
        then the rest in catalogue order. */
    constexpr auto builtinTablesBuildOrder = []
    {
        constexpr std::array<int, 5> costliest { 20, 11, 12, 24, 25 };
        std::array<int, numFactoryWavetables> order {};
        size_t n = 0;
        for (const auto c : costliest)
            order[n++] = c;
        for (int index = 0; index < numFactoryWavetables; ++index)
            if (std::find (costliest.begin(), costliest.end(), index) == costliest.end())
                order[n++] = index;
        return order;
    }();

    /** Holds the process's set until static destruction. */
    struct Registry
    {
        Registry()
        {
           #if JUCE_CHECK_MEMORY_LEAKS
            // The leak counters of the kept classes are made before the registry is complete,
            // so that they are destroyed after it, when every table is freed.
            const juce::LeakedObjectDetector<Wavetable> tableCounter;
            const juce::LeakedObjectDetector<BuiltinTables> setCounter;
           #endif
            const auto identity = ProcessInfo::binaryIdentity();
            tables = std::make_shared<BuiltinTables> (BuiltinTablesFile::fileFor (identity), identity);
        }

        std::shared_ptr<BuiltinTables> tables;
    };
}

BuiltinTables::BuiltinTables (juce::File tablesFile, juce::String binaryIdentity)
    : file (std::move (tablesFile)), identity (std::move (binaryIdentity))
{
}

BuiltinTables::~BuiltinTables() = default;

std::shared_ptr<BuiltinTables> BuiltinTables::getShared()
{
    static Registry registry;
    return registry.tables;
}

int BuiltinTables::buildCount() noexcept
{
    return tablesBuilt.load();
}

const Wavetable& BuiltinTables::getTable (int index) const
{
    index = clampIndex (index);
    auto& slot = slots[(size_t) index];

    if (const auto* ready = slot.ready.load (std::memory_order_acquire))
        return *ready;

    // One thread builds; any other asking meanwhile sleeps until that build is done.
    std::call_once (slot.once, [this, index] { build (index); });
    return *slot.table;
}

void BuiltinTables::buildAll() const
{
    if (isComplete())
        return;

    if (adoptFromFile())
    {
        complete.store (true, std::memory_order_release);
        return;
    }

    const auto work = [this]
    {
        for (auto turn = nextToBuild.fetch_add (1); turn < numFactoryWavetables; turn = nextToBuild.fetch_add (1))
            getTable (builtinTablesBuildOrder[(size_t) turn]);
    };

    const auto helpers = juce::jlimit (0, maxBuildThreads - 1, ProcessInfo::usableProcessors() - 1);
    std::vector<std::thread> threads;
    threads.reserve ((size_t) helpers);
    for (int h = 0; h < helpers; ++h)
    {
        try
        {
            threads.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: the ones started and this one do the rest
        }
    }

    work();
    for (auto& t : threads)
        t.join();

    // Tables taken by another caller of buildAll, or asked for through getTable, may still be
    // building on their threads: wait for each.
    for (int index = 0; index < numFactoryWavetables; ++index)
        getTable (index);

    writeFile();
    complete.store (true, std::memory_order_release);
}

namespace
{
    /** The frame of a table that adoptFromFile builds again: a different one for each. */
    int builtinTablesCheckedFrame (int index) noexcept
    {
        return (index * 29 + 7) % BuiltinTables::framesPerTable;
    }

    std::vector<float> builtinTablesFrameSource (int index, int frame)
    {
        std::vector<float> source ((size_t) Wavetable::frameSize);
        const auto position = (float) frame / (float) (BuiltinTables::framesPerTable - 1);
        factoryWavetableCatalogue()[(size_t) index].generate (position, source.data(), Wavetable::frameSize);
        return source;
    }
}

bool BuiltinTables::adoptFromFile() const
{
    if (file == juce::File() || identity.isEmpty())
        return false;

    BuiltinTablesFile::Tables read;
    if (! BuiltinTablesFile::read (file, identity, read))
        return false;

    // The file names this binary and its checksum holds; what it cannot show is that this
    // process builds the same values (another FFT library, another processor): one frame
    // of each table is built here and must equal the file's bit for bit.
    for (int index = 0; index < numFactoryWavetables; ++index)
    {
        const auto frame = builtinTablesCheckedFrame (index);
        const Wavetable probe ({}, { builtinTablesFrameSource (index, frame) }, false);
        const auto& table = *read[(size_t) index];
        if (std::memcmp (probe.getLevel (0, 0), table.getLevel (frame, 0), sizeof (float) * Wavetable::floatsPerFrame) != 0
            || std::memcmp (probe.getFrame (0), table.getFrame (frame), sizeof (float) * Wavetable::frameSize) != 0)
            return false;
    }

    for (int index = 0; index < numFactoryWavetables; ++index)
    {
        auto& slot = slots[(size_t) index];
        std::call_once (slot.once, [&slot, &read, index]
        {
            slot.table = std::move (read[(size_t) index]);
            slot.ready.store (slot.table.get(), std::memory_order_release);
        });
    }

    BuiltinTablesFile::touch (file);
    fromFile.store (true, std::memory_order_release);
    return true;
}

void BuiltinTables::writeFile() const
{
    if (file == juce::File() || identity.isEmpty())
        return;

    BuiltinTablesFile::TableViews views {};
    for (int index = 0; index < numFactoryWavetables; ++index)
        views[(size_t) index] = slots[(size_t) index].ready.load (std::memory_order_acquire);

    // A file that cannot be written costs the next process a build, nothing more.
    BuiltinTablesFile::write (file, identity, views);
}

void BuiltinTables::build (int index) const
{
    const auto& entry = factoryWavetableCatalogue()[(size_t) index];

    std::vector<std::vector<float>> frames ((size_t) framesPerTable);
    for (int f = 0; f < framesPerTable; ++f)
        frames[(size_t) f] = builtinTablesFrameSource (index, f);

    auto& slot = slots[(size_t) index];
    slot.table = std::make_unique<Wavetable> (entry.name, frames, false, nullptr);
    slot.ready.store (slot.table.get(), std::memory_order_release);
    tablesBuilt.fetch_add (1);
}
