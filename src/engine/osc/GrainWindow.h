#pragma once

#include <algorithm>
#include <array>

/** The grain windows of the granular oscillator, shared by the engine and the editor's
    window drawing. Shapes 0..5 are "Hann", "Triangle", "Sine", "Gauss", "Blackman" and
    "Welch"; any other shape reads as Hann. */

/** [any] The window's height 0..1 at position x (clamped to 0..1): 0 at the ends, 1 in the
    middle. */
float grainWindowValue (int shape, float x) noexcept;

/** [any] Where a grain at phase p (0..1) reads its window: the skew (-1..1) moves the peak
    between 0.05 and 0.95 of the grain, and a width below 1 steepens the edges into a flat top
    that reads 0.5. Width 1 and skew 0 pass the phase unchanged. Inline: every playing grain
    calls it once per output sample. */
inline float skewGrainPhase (float phase, float width, float skew) noexcept
{
    const auto m = std::clamp (skew, -1.0f, 1.0f) * 0.45f + 0.5f;
    const auto q = std::clamp (phase, 0.0f, 1.0f);
    const auto e = q < m ? q * 0.5f / m : (q - m) * 0.5f / (1.0f - m) + 0.5f;
    const auto h = std::max (std::clamp (width, 0.0f, 1.0f) * 0.5f, 0.01f);

    if (e < h)
        return e * 0.5f / h;
    if (e > 1.0f - h)
        return (e - (1.0f - h)) * 0.5f / h + 0.5f;
    return 0.5f;
}

/** The six windows sampled at 1024 points (entry k at k / 1023), built once per process. */
struct GrainWindowTables
{
    static constexpr int numShapes = 6;
    static constexpr int size = 1024;

    std::array<std::array<float, size>, numShapes> tables {};

    /** [any] The shared tables; the first call builds them (touch it off the audio thread). */
    static const GrainWindowTables& shared() noexcept;

private:
    GrainWindowTables() noexcept;
};
