/*
 * Computes the fold shapes and sorts the modes into the groups by which FxDistortion::process()
 * picks its path.
 */
#include "fx/units/FxDistortionCurves.h"

#include <juce_core/juce_core.h>

namespace
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
}

float Fx::distortionCurve (int mode, float x, float drive) noexcept
{
    if (usesDriveGain (mode))
        return driveTransfer (mode, x);

    switch (mode)
    {
        case 4:
        {
            // x = -1 gives t = 0 and returns -1; x = 1 gives t = 0.5 and returns 1; x = 2 folds
            // back to 0.
            const auto t = 0.25f * x + 0.25f;
            return 4.0f * std::abs (t - std::round (t)) - 1.0f;
        }
        case 5:  return bitcrush (x, bitcrushSteps (drive));
        case 8:  return std::sin (x * halfPi);
        default: return x;
    }
}

float Fx::foldCurve (int mode, float x, float drive) noexcept
{
    // The root lifts quiet input as drive grows: at drive 1, 0.01 becomes about 0.12 before the
    // gain.
    const auto a = std::pow (std::abs (x), 1.0f / (1.2f * drive + 1.0f));
    const auto s = x >= 0.0f ? 1.0f : -1.0f;

    if (mode == 8)
        return std::sin ((39.0f * drive + 1.0f) * halfPi * a * s);

    const auto f = (75.0f * drive + 1.0f) * a * s * 0.25f + 0.25f;
    return 1.0f - 4.0f * std::abs (f - std::floor (f) - 0.5f);
}

bool Fx::isFoldMode (int mode) noexcept
{
    return mode == 4 || mode == 8;
}

bool Fx::hasDcBlocker (int mode) noexcept
{
    return mode == 7 || mode == 9 || mode == 10 || mode == 11 || mode == 13;
}

bool Fx::usesDriveGain (int mode) noexcept
{
    switch (mode)
    {
        // Keep this list equal to the cases of driveTransfer(), whose default returns the
        // pre-gained input unshaped.
        case 0: case 1: case 2: case 3: case 7: case 9: case 10: case 11: return true;
        default: return false;
    }
}
