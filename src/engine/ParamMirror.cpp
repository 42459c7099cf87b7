#include "engine/ParamMirror.h"

ParamMirror::ParamMirror (size_t capacityToUse)
    : slots (new std::atomic<float>[capacityToUse]), capacity (capacityToUse)
{
    sources.reserve (capacity);
}

std::atomic<float>* ParamMirror::mirror (std::atomic<float>* source)
{
    if (source == nullptr || sources.size() >= capacity)
        return source;

    auto* slot = &slots[sources.size()];
    slot->store (source->load (std::memory_order_relaxed), std::memory_order_relaxed);
    sources.push_back (source);
    return slot;
}

void ParamMirror::refresh() noexcept
{
    for (size_t i = 0; i < sources.size(); ++i)
        slots[i].store (sources[i]->load (std::memory_order_relaxed), std::memory_order_relaxed);
}
