#pragma once

#include "engine/tables/WarpContext.h"
#include "engine/tables/WarpParams.h"
#include "engine/tables/WarpState.h"

/*  The per-sample work of the warp slots. The oscillator render first bends the phase with
    `applyPhaseWarp` (both slots), reads the wavetable at the bent phase, then reshapes the
    sample with `applyWaveWarp` (both slots). Modes carried out elsewhere (FM, Odd/Even,
    the spectral and masking modes) pass through both functions unchanged.
*/

/** The warped phase (0..1) of an input phase 0..1. PWM may set `context.mute`. [audio] */
double applyPhaseWarp (int mode, const WarpParams& params, double phase01, WarpContext& context) noexcept;

/** The warped sample. Updates the slot's running state. [audio] */
float applyWaveWarp (int mode, const WarpParams& params, float sample, WarpState& state,
                     const WarpContext& context) noexcept;

/** Odd/Even: moves the wave v (read at the warped phase p) from itself through its odd part
    (w(p) - w(p + 1/2)) / 2 to its even part, w being the wave read half a cycle on;
    amount 0..1. The classic variant takes another road between the same ends. [any] */
inline float applyOddEven (float v, float w, float amount, bool classic) noexcept
{
    const auto odd = 0.5f * (v - w);
    if (! classic)
        return v - amount * odd;
    if (amount <= 0.5f)
        return v + 2.0f * amount * (odd - v);
    return odd + (0.5f * (v + w) - odd) * (2.0f * amount - 1.0f);
}
