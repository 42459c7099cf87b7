#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

/**
    Remembers N values as they would print with four decimals and tells whether a new set
    differs from the last one: a view's cheap per-tick "did anything I draw change?" test.
    The first call always reports a change.
*/
template <std::size_t N>
class ValueSignature
{
public:
    /** True when any of read (0) .. read (N - 1), rounded to four decimals, differs from the
        previous call's values. */
    template <typename Read>
    bool update (Read&& read)
    {
        std::array<std::int64_t, N> signature {};
        for (std::size_t i = 0; i < N; ++i)
            signature[i] = (std::int64_t) std::llround ((double) read (i) * 10000.0);

        if (valid && signature == last)
            return false;
        last = signature;
        valid = true;
        return true;
    }

private:
    std::array<std::int64_t, N> last {};
    bool valid = false;
};
