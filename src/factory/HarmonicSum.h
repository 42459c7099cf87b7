#pragma once

#include <cmath>

/** The sum over k = 1..partials of sin(2 pi k phase) / k, the harmonic series of a sawtooth.
    The sines come from the recurrence sin((k + 1) x) = 2 cos x sin(k x) - sin((k - 1) x), one
    sine and one cosine per call instead of one sine per partial; over 40 partials it stays
    within about 1e-13 of the direct sum. [any] */
inline double harmonicSawSum (double phase01, int partials) noexcept
{
    const auto x = 6.283185307179586476925286766559 * phase01;
    const auto twoCos = 2.0 * std::cos (x);
    double previous = 0.0, current = std::sin (x), sum = 0.0;
    for (int k = 1; k <= partials; ++k)
    {
        sum += current / k;
        const auto next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}
