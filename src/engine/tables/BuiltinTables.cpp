#include "engine/tables/BuiltinTables.h"

#include "engine/tables/FactoryWavetables.h"

#include <algorithm>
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
            tables = std::make_shared<BuiltinTables>();
        }

        std::shared_ptr<BuiltinTables> tables;
    };
}

BuiltinTables::BuiltinTables() = default;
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

    const auto work = [this]
    {
        for (auto turn = nextToBuild.fetch_add (1); turn < numFactoryWavetables; turn = nextToBuild.fetch_add (1))
            getTable (builtinTablesBuildOrder[(size_t) turn]);
    };

    const auto cores = (int) std::thread::hardware_concurrency();
    const auto helpers = juce::jlimit (0, maxBuildThreads - 1, cores - 1);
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

    complete.store (true, std::memory_order_release);
}

void BuiltinTables::build (int index) const
{
    const auto& entry = factoryWavetableCatalogue()[(size_t) index];

    // The generators overwrite every sample: the frame buffers need no clearing.
    std::vector<std::vector<float>> frames ((size_t) framesPerTable, std::vector<float> ((size_t) Wavetable::frameSize));
    for (int f = 0; f < framesPerTable; ++f)
    {
        const auto position = (float) f / (float) (framesPerTable - 1);
        entry.generate (position, frames[(size_t) f].data(), Wavetable::frameSize);
    }

    auto& slot = slots[(size_t) index];
    slot.table = std::make_unique<Wavetable> (entry.name, frames, false, nullptr);
    slot.ready.store (slot.table.get(), std::memory_order_release);
    tablesBuilt.fetch_add (1);
}
