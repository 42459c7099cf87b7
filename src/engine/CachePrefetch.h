#pragma once

#include <cstddef>
#include <cstdint>

/*  Hints that ask the processor to bring memory into the cache ahead of its use, with the
    intent to write. A chord starts dozens of voices in one block, each touching a couple of
    hundred scattered cache lines of its own; asked for together (and for the next voice
    while the current one starts), those misses overlap instead of stalling one after the
    other. Only a hint: nothing is read or written, and an address the code then does not
    use costs a little bandwidth, never a fault. [any]
*/
namespace CachePrefetch
{
    constexpr std::uintptr_t lineBytes = 64;

    /** Every cache line of [start, start + bytes). */
    inline void bytes (const void* start, std::size_t count) noexcept
    {
        const auto first = reinterpret_cast<std::uintptr_t> (start), end = first + count;
        auto a = first & ~(lineBytes - 1);

        // Four lines a turn: a voice's note start asks for a couple of hundred.
        for (; a + 3 * lineBytes < end; a += 4 * lineBytes)
        {
            __builtin_prefetch (reinterpret_cast<const void*> (a), 1, 3);
            __builtin_prefetch (reinterpret_cast<const void*> (a + lineBytes), 1, 3);
            __builtin_prefetch (reinterpret_cast<const void*> (a + 2 * lineBytes), 1, 3);
            __builtin_prefetch (reinterpret_cast<const void*> (a + 3 * lineBytes), 1, 3);
        }
        for (; a < end; a += lineBytes)
            __builtin_prefetch (reinterpret_cast<const void*> (a), 1, 3);
    }

    /** Every cache line from `first` up to, not including, `end`. */
    inline void span (const void* first, const void* end) noexcept
    {
        const auto a = reinterpret_cast<std::uintptr_t> (first), b = reinterpret_cast<std::uintptr_t> (end);
        if (b > a)
            bytes (first, (std::size_t) (b - a));
    }

    /** Every cache line of one object. */
    template <typename T>
    void object (const T& x) noexcept
    {
        bytes (&x, sizeof (T));
    }
} // namespace CachePrefetch
