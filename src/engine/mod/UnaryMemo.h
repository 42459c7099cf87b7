#pragma once

#include <cstdint>
#include <cstring>

/** The last result of a pure function of one float, kept with the bits of its input: the
    function runs again only when the input changes, and a hit returns exactly what the
    call would have (NaN and signed zeros included). [audio] */
class UnaryMemo
{
public:
    template <typename Fn>
    float operator() (float x, Fn&& fn) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        if (! valid || bits != inputBits)
        {
            inputBits = bits;
            result = fn (x);
            valid = true;
        }
        return result;
    }

private:
    uint32_t inputBits = 0;
    float result = 0.0f;
    bool valid = false;
};
