#pragma once

/** A sine for slow modulators that run once per sample: an odd polynomial on a folded
    argument, continuous everywhere and within 1e-6 of std::sin. [any] */
namespace FxFastSine
{
    /** sin (x) for x in -pi .. 2 pi (radians). */
    inline double sinRadians (double x) noexcept
    {
        constexpr double pi = 3.14159265358979323846;

        if (x > pi)
            x -= 2.0 * pi;

        // Fold onto -pi/2 .. pi/2, where sin is odd and the series converges fast.
        if (x > 0.5 * pi)
            x = pi - x;
        else if (x < -0.5 * pi)
            x = -pi - x;

        const auto x2 = x * x;
        return x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0 + x2 * (-1.0 / 39916800.0))))));
    }

    /** sin (2 pi phase) for a phase in cycles, 0 .. 1. */
    inline double sinCycles (double phase01) noexcept
    {
        return sinRadians (6.283185307179586476925 * phase01);
    }
}
