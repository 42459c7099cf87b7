#pragma once

#include "platform/LargePageBlock.h"

#include <cstddef>

/** Room for an instance's voices side by side in one block on large pages: a chord's note
    starts touch state spread over every voice, and with the voices in a handful of pages a
    cold cache no longer adds a page walk for each of their pages. The block outlives the
    voices made in it (its owner keeps it beside the synthesiser, declared first) and goes
    with its owner. [message] */
class VoiceArena
{
public:
    /** Room for `count` objects of up to `objectBytes` each, every one on a cache line of
        its own. */
    VoiceArena (size_t objectBytes, int count);

    /** The next free slot of at least `bytes` bytes, or nullptr when none is left or the
        slots are smaller. */
    void* take (size_t bytes) noexcept;

    /** Whether `p` lies in the block. */
    bool holds (const void* p) const noexcept;

private:
    size_t slotBytes;
    int slots;
    LargePageBlock block;
    int taken = 0;
};
