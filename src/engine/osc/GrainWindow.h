#pragma once

#include <array>

/** The grain windows of the granular oscillator, shared by the engine and the editor's
    window drawing. Shapes 0..5 are "Hann", "Triangle", "Sine", "Gauss", "Blackman" and
    "Welch"; any other shape reads as Hann. */

/** [any] The window's height 0..1 at position x (clamped to 0..1): 0 at the ends, 1 in the
    middle. */
float grainWindowValue (int shape, float x) noexcept;

/** [any] Where a grain at phase p (0..1) reads its window: the skew (-1..1) moves the peak
    between 0.05 and 0.95 of the grain, and a width below 1 steepens the edges into a flat top
    that reads 0.5. Width 1 and skew 0 pass the phase unchanged. */
float skewGrainPhase (float phase, float width, float skew) noexcept;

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
