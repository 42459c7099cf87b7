/*
 * Turns sizes and angles into the counts, widths and yes or no choices the painters act on,
 * without state or drawing. The limits differ in kind: a panel exactly 120 wide gets no screws,
 * while a screen exactly 80 x 40 does get a graticule.
 */
#include "ui/look/HardwareGeometry.h"

#include <cmath>

namespace HardwareGeometry
{
namespace
{
int truncatedClamped (float value, int lo, int hi) noexcept
{
    // NaN fails the comparison and gives lo, as minus infinity does.
    if (! std::isfinite (value))
        return value > 0.0f ? hi : lo;
    // Clamping before the cast keeps huge floats within int range. The cast truncates: 300 / 34 =
    // 8.8 gives 8 columns.
    return juce::jlimit (lo, hi, (int) juce::jlimit (-1.0e6f, 1.0e6f, value));
}
} // namespace

bool panelHasScrews (float width, float height) noexcept { return width > 120.0f && height > 60.0f; }

bool screenHasGraticule (float width, float height) noexcept { return height >= 40.0f && width >= 80.0f; }

int graticuleColumns (float width) noexcept { return truncatedClamped (width / 34.0f, 6, 16); }

int graticuleRows (float height) noexcept { return truncatedClamped (height / 26.0f, 4, 10); }

bool screenHasVignette (float width) noexcept { return width > 60.0f; }

bool screenHasReflection (float height) noexcept { return height > 24.0f; }

float screenBezel (float width, float height) noexcept
{
    return juce::jlimit (1.5f, 3.0f, 0.04f * juce::jmin (width, height));
}

Knob knob (float rho) noexcept
{
    Knob k;
    k.sizeClass = rho < 16.0f ? KnobClass::small : rho >= 26.0f ? KnobClass::large : KnobClass::medium;
    const auto small = k.sizeClass == KnobClass::small;
    const auto large = k.sizeClass == KnobClass::large;
    k.arcRadius = (small ? 0.86f : 0.79f) * rho;
    k.arcWidth = large ? 2.8f : 2.4f;
    k.pointerWidth = small ? 1.6f : large ? 2.4f : 2.0f;
    k.tickIntervals = small ? 0 : large ? 30 : 20;
    k.bodyRadius = k.arcRadius - (small ? 3.0f : 4.0f);
    k.hasBody = k.bodyRadius >= 3.0f;
    // For rho 20, arcRadius is 15.8 and bodyRadius 11.8, giving 30 grip lines and a capRadius near
    // 9.2.
    const auto P = k.bodyRadius;
    k.gripLines = k.hasBody && P >= 8.0f ? (P > 18.0f ? 44 : 30) : 0;
    k.capRadius = k.hasBody ? (P >= 8.0f ? 0.78f : 0.9f) * P : 0.0f;
    return k;
}

bool knobHasValueArc (float zeroAngle, float angle) noexcept
{
    return std::abs (angle - zeroAngle) > 0.001f;
}

bool knobTickLit (float a, float zeroAngle, float angle) noexcept
{
    // Taking min and max lets the arc run either way from zeroAngle; the slack keeps ticks at its
    // ends lit despite rounding.
    return knobHasValueArc (zeroAngle, angle)
        && a >= juce::jmin (zeroAngle, angle) - 0.001f
        && a <= juce::jmax (zeroAngle, angle) + 0.001f;
}
} // namespace HardwareGeometry
