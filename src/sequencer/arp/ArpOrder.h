#pragma once

#include <array>
#include <algorithm>
#include <cstdint>

/** The orders in which the classic modes and range shapes visit their items, and the
    arpeggiator's random generator. Fixed-capacity and allocation-free: the audio thread
    builds an order at every step.
*/
namespace ArpAdv
{
    /** Most held notes (and entries of every note list) the arpeggiator keeps. */
    constexpr int maxHeldNotes = 64;

    /** A list of indices with room for the longest order over maxHeldNotes items. */
    struct OrderList
    {
        static constexpr int capacity = 4 * maxHeldNotes;

        std::array<int, capacity> items {};
        int size = 0;

        void clear() noexcept { size = 0; }
        void add (int i) noexcept
        {
            if (size < capacity)
                items[(size_t) size++] = i;
        }
        int operator[] (int i) const noexcept { return items[(size_t) i]; }
        const int* begin() const noexcept { return items.data(); }
        const int* end() const noexcept { return items.data() + size; }
    };

    /** [any] The order of kind 0..12 over n items (n clamped to maxHeldNotes); kinds above
        12 give 0..n-1, n <= 0 an empty list. */
    void buildOrder (int kind, int n, OrderList& out) noexcept;

    /** [any] The same, returned by value. */
    OrderList buildOrder (int kind, int n) noexcept;

    /** The 48-bit linear congruential generator the arpeggiator draws from. */
    struct Random48
    {
        explicit Random48 (uint64_t seed = 1234) noexcept : state (seed) {}

        /** [any] Advances and returns the upper 32 of the 48 bits. */
        uint32_t next() noexcept
        {
            state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
            return (uint32_t) (state >> 16);
        }
        /** [any] An integer 0..n-1. */
        int nextInt (int n) noexcept { return (int) (((uint64_t) n * next()) >> 32); }
        /** [any] A unit value 0..1 in single precision. */
        float nextUnit() noexcept { return (float) next() * (1.0f / 4294967296.0f); }
        /** [any] Passes with probability p: never for p <= 0, always for p >= 1 (drawing
            nonetheless). */
        bool test (float p) noexcept { return p > std::min (nextUnit(), 0.9999999f); }

        uint64_t state;
    };
}
