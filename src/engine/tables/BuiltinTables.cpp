#include "engine/tables/BuiltinTables.h"

#include "engine/tables/FactoryWavetables.h"

#include <mutex>

BuiltinTables::BuiltinTables()
{
    const auto& catalogue = factoryWavetableCatalogue();
    tables.reserve (catalogue.size());

    // One set of frame buffers serves every table: the generators overwrite every sample.
    std::vector<std::vector<float>> frames ((size_t) framesPerTable,
                                            std::vector<float> ((size_t) Wavetable::frameSize));

    for (const auto& entry : catalogue)
    {
        for (int f = 0; f < framesPerTable; ++f)
        {
            const auto position = (float) f / (float) (framesPerTable - 1);
            entry.generate (position, frames[(size_t) f].data(), Wavetable::frameSize);
        }

        tables.emplace_back (entry.name, frames, false, nullptr);
    }
}

const Wavetable& BuiltinTables::getTable (int index) const noexcept
{
    jassert (! tables.empty());
    return tables[(size_t) juce::jlimit (0, size() - 1, index)];
}

std::shared_ptr<BuiltinTables> BuiltinTables::getShared()
{
    struct Registry
    {
        std::mutex lock;
        std::weak_ptr<BuiltinTables> instance;
    };
    static Registry registry;

    // A blocking lock: the build takes long, and a second processor constructed meanwhile
    // on another thread should sleep until the set is ready instead of burning a core.
    const std::lock_guard<std::mutex> lockOrCreate (registry.lock);

    if (auto existing = registry.instance.lock())
        return existing;

    auto created = std::make_shared<BuiltinTables>();
    registry.instance = created;
    return created;
}
