#pragma once

#include <algorithm>
#include <cmath>

/** The saturators shared by the filter types: a cheap rational soft clipper, a wide-range
    variant that only bounds feedback states, and the flush that keeps states normal. Pure functions, [any] thread.
*/
namespace FilterSaturators
{
/** Odd, monotonic rational soft clip: linear near 0, exactly 1 at |x| >= 3. */
inline float softClip (float x) noexcept
{
    const auto a = std::clamp (x, -3.0f, 3.0f);
    const auto a2 = a * a;
    return a * (27.0f + a2) / (27.0f + 9.0f * a2);
}

/** Zero for magnitudes below 1e-20, else x. Applied to every recirculating state so that
    decaying tails never reach the subnormal range, whatever the caller's FPU flags. */
inline float flushTiny (float x) noexcept
{
    return std::abs (x) < 1.0e-20f ? 0.0f : x;
}

/** Leaves |x| < 6 untouched and folds larger values smoothly into +-6; keeps the feedback
    states of the SVFs and delay lines from running away. */
inline float softClip6 (float x) noexcept
{
    if (std::abs (x) < 6.0f)
        return flushTiny (x);

    return 6.0f * softClip (x / 6.0f);
}
} // namespace FilterSaturators
