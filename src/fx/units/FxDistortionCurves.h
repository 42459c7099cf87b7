#pragma once

#include <cmath>

/*  The transfer curves of the Distortion unit, shared by its processor and by the FX page,
    which draws them. Pure functions; any thread.

    Modes: 0 "Tube", 1 "Soft Clip", 2 "Hard Clip", 3 "Diode 1", 4 "Lin. Fold",
    5 "Bitcrush", 6 "Downsample", 7 "Diode 2", 8 "Sine Fold", 9 "Zero-Square", 10 "Asym",
    11 "Rectify", 12 "X-Shaper", 13 "X-Shaper (Asym)".
*/
namespace Fx
{
    /** The mode's transfer at x with no pre-gain and no output gain. Mode 5 quantises with
        the step 2^-(16 - 14 drive); mode 4 is a triangle through (-1, -1), (1, 1); mode 8 is
        sin (x pi / 2); modes 6, 12, 13 and unknown modes return x. */
    float distortionCurve (int mode, float x, float drive) noexcept;

    /** The processor's fold at x: the sine fold for mode 8, the linear fold otherwise. */
    float foldCurve (int mode, float x, float drive) noexcept;

    /** True for the two fold modes, 4 and 8. */
    bool isFoldMode (int mode) noexcept;

    /** True for the modes whose output passes a DC blocker: 7, 9, 10, 11 and 13. */
    bool hasDcBlocker (int mode) noexcept;

    /** True for the modes driven through the pre-gain 10^(1.8 drive) and the output gain
        1 / (1 + 0.6 drive): 0, 1, 2, 3, 7, 9, 10, 11. */
    bool usesDriveGain (int mode) noexcept;

    /** The transfer of a drive-gain mode at v (already multiplied by the pre-gain). */
    inline float driveTransfer (int mode, float v) noexcept
    {
        const auto s = v >= 0.0f ? 1.0f : -1.0f;

        switch (mode)
        {
            case 0:  return std::tanh (v + 0.25f) - 0.24491866f; // tanh (0.25), so 0 maps to 0
            case 1:  return std::tanh (v);
            case 2:  return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
            case 3:  return s * (1.0f - std::exp (-std::abs (v)));
            case 7:  return v >= 0.0f ? 1.0f - std::exp (-1.6f * v) : -0.55f * (1.0f - std::exp (1.1f * v));
            case 9:
            {
                const auto a = std::abs (v);
                if (a < 0.12f)
                    return 0.0f;
                const auto m = std::fmin ((a - 0.12f) * 1.4f, 1.0f);
                return s * m * m;
            }
            case 10: return v >= 0.0f ? std::tanh (v) : 0.6f * std::tanh (1.8f * v);
            case 11: return std::abs (std::tanh (v));
            default: return v;
        }
    }

    /** The "Bitcrush" steps per unit for a drive: 2^(16 - 14 drive). */
    inline float bitcrushSteps (float drive) noexcept { return std::exp2 (16.0f - 14.0f * drive); }

    /** Quantises v to steps of 1 / q, halves rounded away from zero. */
    inline float bitcrush (float v, float q) noexcept { return std::round (q * v) / q; }
}
