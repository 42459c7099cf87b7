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
    // The bounds and both arrays are taken once: read through the members, every store to
    // a slot would make the loop fetch them again.
    auto* const* from = sources.data();
    auto* const end = from + sources.size();
    auto* to = slots.get();
    for (; from != end; ++from, ++to)
        to->store ((*from)->load (std::memory_order_relaxed), std::memory_order_relaxed);
}
