/*
 * Turns a warp mode and its amount into the constants that the per-sample warp code reads, so that
 * powers and table lookups stay out of the sample loop. The switch in makeWarpParams fills the
 * modes with closed formulas and returns; the rest ask for a shaper table, and a mode without one
 * keeps the default fields beside its amount. The two functions at the end are independent of that
 * path and keep no state.
 */
#include "engine/tables/WarpParams.h"

#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpShaper.h"

#include <algorithm>
#include <cmath>

WarpParams makeWarpParams (int mode, float amount, bool classic) noexcept
{
    WarpParams p;
    p.amount = amount;
    p.classic = classic;
    const auto a = (double) amount;

    switch (mode)
    {
        case WarpMode::sync:
        case WarpMode::syncWindow:
            p.ratio = 7.0 * a + 1.0;
            return p;

        case WarpMode::bendUp:
        case WarpMode::bendDown:
        case WarpMode::bendUpDown:
            p.shape = 8.0 * a;
            return p;

        case WarpMode::pwm:
            // Clamped: past an amount of 1/0.95 the stretch would divide by zero.
            p.ratio = 1.0 / (1.0 - 0.95 * std::clamp (a, 0.0, 1.0));
            return p;

        case WarpMode::asymUp:
        case WarpMode::asymDown:
            p.shape = 8.0 * a;
            // In classic the knee runs from 0.5 to 0.01 or 0.99 for amounts 0..1, so it stays off
            // 0 and 1, where kneeMap would divide by zero.
            p.knee = classic ? (mode == WarpMode::asymUp ? 0.5 - 0.49 * a : 0.5 + 0.49 * a) : 0.5;
            return p;

        case WarpMode::quantize:
            p.steps = std::pow (2.0, 1.0 + 9.0 * (1.0 - a));
            return p;

        case WarpMode::bitcrush:
            p.steps = std::pow (2.0, 1.0 + 11.0 * (1.0 - a));
            return p;

        case WarpMode::downsample:
            // Grows from 1 at amount 0 to 64 at amount 1 and may be fractional, such as 16.75 at
            // 0.5.
            p.mix = 63.0f * amount * amount + 1.0f;
            return p;

        case WarpMode::lowPass:
            p.coeff = (float) (0.995 * std::pow (1.0 - a, 3.0) + 0.005);
            return p;

        case WarpMode::highPass:
            p.coeff = (float) (0.6 * a * a * a + 0.0005);
            return p;

        case WarpMode::asymUpDown:
            p.shape = 2.0 * (a - 0.5);
            p.knee = 0.5 - 0.45 * a;
            return p;

        default:
            break;
    }

    const auto* table = shaperTable (mode, classic);
    if (table == nullptr)
        return p;

    if (mode == WarpMode::zeroSquare)
        p.shape = 1.0 / (7.0 * a + 1.0);

    p.drive = shaperDrive (mode, amount, classic);

    // Loudness and DC compensation interpolated from the 129 measured amounts.
    const auto clamped = std::clamp (amount, 0.0f, 1.0f);
    // Capped at 127 so that i + 1 stays within the 129 points: amount 1 gives i = 127 and u = 1.
    const auto i = std::min ((int) (clamped * 128.0f), 127);
    const auto u = clamped * 128.0f - (float) i;
    const auto* bias = table + WarpShaper::pointsPerTable;
    p.gain = table[i] + (table[i + 1] - table[i]) * u;
    p.coeff = bias[i] + (bias[i + 1] - bias[i]) * u;

    const auto folds = mode == WarpMode::linearFold || mode == WarpMode::sineFold;
    // Must equal the exponent measureFolds used for the tables, or gain and bias would not fit the
    // curve.
    p.exponent = (folds && ! classic) ? 1.0 / (1.2 * clamped + 1.0) : 1.0;
    // Fully wet from amount 0.25, or already from 0.04 for folds with an exponent below 1.
    p.mix = std::min ((p.exponent == 1.0 ? 4.0f : 25.0f) * amount, 1.0f);
    return p;
}

double warpBandwidthFactor (int mode, float amount) noexcept
{
    const auto a = (double) amount;

    switch (mode)
    {
        case WarpMode::sync:
        case WarpMode::syncWindow:  return 7.0 * a + 1.0;
        case WarpMode::bendUp:
        case WarpMode::bendDown:
        case WarpMode::asymUp:
        case WarpMode::asymDown:
        case WarpMode::pdOtherOsc:  return 8.0 * a + 1.0;
        case WarpMode::bendUpDown:
        case WarpMode::asymUpDown:  return 16.0 * std::abs (a - 0.5) + 1.0;
        case WarpMode::pwm:         return 1.0 / (1.0 - 0.95 * std::clamp (a, 0.0, 1.0));
        case WarpMode::mirror:
        case WarpMode::mirrorInv:   return 16.0 * std::abs (a - 0.5) + 2.0;
        default: break;
    }

    if (mode >= WarpMode::remap1 && mode <= WarpMode::remap4)
        return (mode - 22) * 4.0 * a + 1.0;

    // The bracket is the plain depth used by applyPhaseWarp; amount 1 gives 2 * 8 + 1 = 17.
    if (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst)
        return 2.0 * (6.0 * std::pow (a, 6.0) + 2.0 * a) + 1.0;

    return 1.0;
}

double fmWarpDepth (float amount, bool classic) noexcept
{
    if (classic)
        return 8.0 * amount;

    // Rises slowly at first so small amounts stay subtle, then to an index of 160.
    const auto b = std::pow (std::clamp ((double) amount, 0.0, 1.0), 0.47);
    // At amount 0.5, b is about 0.722 and the index about 27.3.
    return 152.0 * std::pow (b, 6.0) + 8.0 * b;
}
