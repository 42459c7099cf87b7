#pragma once

#include "engine/ParamRef.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

/** A packed copy of parameter values that live scattered over the heap. The voices read a
    few hundred parameters every sub-block; read through the mirror they come from a few
    kilobytes that stay in cache instead of one cache line each.

    Slots are added on the message thread before audio starts and never move; `refresh`
    copies every source into its slot at the start of a block, so the readers see the
    values of that moment for the whole block. */
class ParamMirror
{
public:
    explicit ParamMirror (size_t capacity);

    /** [message] The slot that mirrors `source`, or null for a missing parameter. When the
        capacity is used up the source itself is returned, so a reader stays correct. */
    std::atomic<float>* mirror (std::atomic<float>* source);

    /** [message] The same reference, read through its slot. */
    ParamRef mirror (const ParamRef& ref) { return { mirror (ref.value), ref.modIndex }; }

    /** [audio] Copies every source value into its slot. */
    void refresh() noexcept;

    size_t size() const noexcept { return sources.size(); }

private:
    std::vector<std::atomic<float>*> sources;
    std::unique_ptr<std::atomic<float>[]> slots;
    size_t capacity;
};
