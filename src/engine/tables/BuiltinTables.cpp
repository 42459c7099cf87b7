#include "engine/tables/BuiltinTables.h"

#include "engine/tables/FactoryWavetables.h"

#include <vector>

namespace
{
    std::atomic<int> tablesBuilt { 0 };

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
