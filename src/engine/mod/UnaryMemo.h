#pragma once

#include "engine/VoicePath.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

/** The last result of a pure function of one value, kept with the bits of its input: the
    function runs again only when the input changes, and a hit returns exactly what the
    call would have (NaN and signed zeros included). On the plain path it always runs. [audio] */
template <typename In, typename Out = In>
class BasicUnaryMemo
{
public:
    static_assert (std::is_trivially_copyable_v<In> && std::is_trivially_copyable_v<Out>);

    template <typename Fn>
    Out operator() (In x, Fn&& fn) noexcept
    {
        if (! valid || std::memcmp (&x, &input, sizeof (In)) != 0 || VoicePath::plain)
        {
            input = x;
            result = fn (x);
            valid = true;
        }
        return result;
    }

private:
    In input {};
    Out result {};
    bool valid = false;
};

/** The memo of a function of one float to a float. */
using UnaryMemo = BasicUnaryMemo<float>;
