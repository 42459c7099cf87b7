#include "engine/tables/BuiltinTables.h"

BuiltinTables::BuiltinTables() = default;

std::shared_ptr<BuiltinTables> BuiltinTables::getShared()
{
    struct Registry
    {
        juce::SpinLock lock;
        std::weak_ptr<BuiltinTables> instance;
    };
    static Registry registry;

    const juce::SpinLock::ScopedLockType lockOrCreate (registry.lock);

    if (auto existing = registry.instance.lock())
        return existing;

    auto created = std::make_shared<BuiltinTables>();
    registry.instance = created;
    return created;
}
