/*
 * Warps one phase or one sample at a time from settings worked out beforehand. The phase side
 * depends only on its arguments and keeps nothing between calls, while the wave side carries its
 * filter, hold and shaper history in the WarpState it is given, so each slot needs its own state
 * and its samples in order. Sync Window and Mirror Inv do half their work on each side and need
 * both calls with the same mode. The shapers end in shape, which takes curves and integrals from
 * WarpShaper.
 */
#include "engine/tables/WarpProcessing.h"

#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpShaper.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double justBelowOne = 0.999999;
// Below this change of input the difference quotient in shape would divide by almost nothing and
// return rounding noise.
constexpr double minShaperStep = 0.00001;

/** Into 0..1; a result that rounds up to 1 becomes 0. */
double wrap (double y) noexcept
{
    // For a tiny negative y such as -1e-20 the floor is -1 and the difference rounds to exactly 1,
    // outside the half-open range.
    const auto w = y - std::floor (y);
    return w < 1.0 ? w : 0.0;
}

double warpProcessingClamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

// Keeps 0 and 1 in place and is a straight line at b = 0. With u = 0.5, b = 0.5 gives 0.5 / 3 =
// 0.167 and b = -0.5 gives 0.833.
double bendCurve (double u, double b) noexcept
{
    const auto c = 8.0 * std::abs (b);
    return b >= 0.0 ? u / ((1.0 - u) * c + 1.0) : 1.0 - (1.0 - u) / (u * c + 1.0);
}

// Two straight lines that meet at height 0.5 where u = k; k must lie strictly between 0 and 1.
double kneeMap (double u, double k) noexcept
{
    return u < k ? 0.5 * u / k : 0.5 + 0.5 * (u - k) / (1.0 - k);
}

double powSign (double v, double e) noexcept
{
    if (e == 1.0)
        return v;

    return (v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0)) * std::pow (std::abs (v), e);
}

/** Bends each half of the cycle on its own, upwards or downwards, with strength s. */
double halfCycleBend (double x, double s, bool up) noexcept
{
    if (x < 0.5)
    {
        // The second half uses the opposite curve, so the map is symmetric about the middle:
        // upwards with s = 8, 0.25 becomes 0.05 and 0.75 becomes 0.95.
        const auto u = 2.0 * x;
        return up ? 0.5 * u / ((1.0 - u) * s + 1.0) : 0.5 * (1.0 - (1.0 - u) / (u * s + 1.0));
    }

    const auto c = 2.0 * x - 1.0;
    return up ? 0.5 + 0.5 * (1.0 - (1.0 - c) / (c * s + 1.0)) : 0.5 + 0.5 * c / ((1.0 - c) * s + 1.0);
}

double classicBend (int mode, double x, double s) noexcept
{
    if (mode == WarpMode::bendUp)
        return (s + 1.0) * x / (s * x + 1.0);
    if (mode == WarpMode::bendDown)
        return x / ((1.0 - x) * s + 1.0);
    if (x < 0.5)
        return x / ((1.0 - 2.0 * x) * s + 1.0);

    const auto c = 2.0 * x - 1.0;
    return 0.5 + 0.5 * c * (s + 1.0) / (c * s + 1.0);
}

double classicRemap (int mode, double x, double a) noexcept
{
    switch (mode - WarpMode::remap1)
    {
        case 0:  return x + a * (x * x * x * x - x);
        case 1:
        {
            const auto smooth = [] (double u) { return u * u * (3.0 - 2.0 * u); };
            return x + a * (smooth (smooth (x)) - x);
        }
        // Three sine periods per cycle push the phase by up to 0.12: at a = 1, x = 0.25 becomes
        // 0.13.
        case 2:  return wrap (x + 0.12 * a * std::sin (6.0 * juce::MathConstants<double>::pi * x));
        default:
        {
            const auto y = 1.0 - x;
            return x + a * (1.0 - y * y * y * y - x);
        }
    }
}

double remap (int mode, double x, double a, const float* curve) noexcept
{
    auto r = (double) (mode - WarpMode::remap1 + 1) * x;
    r -= std::floor (r);

    if (curve != nullptr)
    {
        const auto scaled = warpProcessingClamp01 (r) * 256.0;
        // Capped at 255 because i + 1 is read too, so the curve must hold 257 points.
        const auto i = std::min ((int) scaled, 255);
        r = curve[i] + (curve[i + 1] - curve[i]) * (scaled - i);
    }

    return std::clamp (x + a * (r - x), 0.0, justBelowOne);
}

float shape (int mode, const WarpParams& p, float in, WarpState& st) noexcept
{
    const auto v = powSign ((double) in, p.exponent) * (double) p.drive;
    const auto g = WarpShaper::shapeIntegral (mode, v, p.shape);
    double h;

    // Without a previous input there is no difference to divide, so the first sample takes the
    // curve directly; its integral is still stored below for the next call.
    if (st.reset)
    {
        h = shapeSample (mode, v, p.shape);
        st.prevInput = in;
        st.reset = false;
    }
    else
    {
        // The mean of f between the last two inputs: the first-order antiderivative method.
        const auto delta = v - st.prevDriven;
        // Hard Clip going from 0.5 to 1.5 has integrals 0.125 and 1.0, so h is 0.875 and not the
        // clipped 1.
        h = std::abs (delta) > minShaperStep ? (g - st.prevIntegral) / delta
                                             : shapeSample (mode, 0.5 * (st.prevDriven + v), p.shape);
    }

    // The difference above lags half a sample; delay the dry signal to match.
    const auto dry = 0.5f * (in + st.prevInput);
    st.prevDriven = v;
    st.prevIntegral = g;
    st.prevInput = in;

    return dry + p.mix * (((float) h - p.coeff) * p.gain - dry);
}
} // namespace

double applyPhaseWarp (int mode, const WarpParams& p, double x, WarpContext& context) noexcept
{
    const auto a = (double) p.amount;

    switch (mode)
    {
        case WarpMode::sync:
        case WarpMode::syncWindow:
            return wrap (x * p.ratio);

        case WarpMode::bendUp:
        case WarpMode::bendDown:
        case WarpMode::bendUpDown:
            if (p.classic)
                return classicBend (mode, x, p.shape);
            // The plain variant ignores p.shape here: amount 0.5 leaves the phase straight, and
            // either end bends it with strength 8.
            if (mode == WarpMode::bendUpDown)
                return halfCycleBend (x, 16.0 * std::abs (a - 0.5), a < 0.5);
            return halfCycleBend (x, p.shape, mode == WarpMode::bendUp);

        case WarpMode::pwm:
        {
            const auto y = x * p.ratio;
            // At amount 0.5 the ratio is about 1.905, so the wave ends at phase 0.525 and the rest
            // is muted. The flag is set but not cleared here; that is left to the caller.
            if (y >= 1.0)
            {
                context.mute = true;
                return 0.0;
            }
            return y;
        }

        case WarpMode::asymUp:
        case WarpMode::asymDown:
            if (p.classic)
                return kneeMap (x, p.knee);
            return mode == WarpMode::asymUp ? x / ((1.0 - x) * p.shape + 1.0)
                                            : 1.0 - (1.0 - x) / (x * p.shape + 1.0);

        case WarpMode::mirror:
        case WarpMode::mirrorInv:
        {
            // A triangle that reads the wave forwards, then backwards. It reaches 1 at x = 0.5,
            // hence the limit or wrap below.
            const auto m = x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
            if (mode == WarpMode::mirror && p.classic)
                return wrap (a * (m - x) + x);
            return std::min (bendCurve (m, 2.0 * (a - 0.5)), justBelowOne);
        }

        case WarpMode::quantize:
            return std::floor (p.steps * x) / p.steps;

        case WarpMode::asymUpDown:
            if (! p.classic)
                return bendCurve (x, p.shape);
            return x < 0.5 ? 0.5 * kneeMap (2.0 * x, p.knee) : 0.5 + 0.5 * kneeMap (2.0 * x - 1.0, p.knee);

        default:
            break;
    }

    if (mode >= WarpMode::remap1 && mode <= WarpMode::remap4)
        return p.classic ? classicRemap (mode, x, a) : remap (mode, x, a, context.remapTable);

    if (mode == WarpMode::pdOtherOsc || (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst))
    {
        // At amount 1 a full-scale source moves the phase by 2 cycles in classic and by 8
        // otherwise; wrap also brings negative results back into range.
        const auto depth = p.classic ? 2.0 * a : 2.0 * a + 6.0 * std::pow (a, 6.0);
        return wrap (x + (double) context.source * depth);
    }

    return x;
}

float applyWaveWarp (int mode, const WarpParams& p, float in, WarpState& st,
                     const WarpContext& context) noexcept
{
    const auto a = p.amount;

    switch (mode)
    {
        case WarpMode::syncWindow:
            // The window follows the unwarped phase, so it closes at every master cycle end.
            return in * (float) std::sin (juce::MathConstants<double>::pi * context.phase);

        case WarpMode::flip:
            return context.phase >= 1.0 - (double) a ? -in : in;

        case WarpMode::mirrorInv:
            return context.phase >= 0.5 ? -in : in;

        case WarpMode::rectify:
            return in + a * (2.0f * std::abs (in) - 1.0f - in);

        case WarpMode::downsample:
            st.counter += 1.0f;
            if (st.counter >= p.mix)
            {
                // Subtracting keeps the fraction, so a hold length of 2.5 alternates between 3 and
                // 2 samples.
                st.counter -= p.mix;
                // After a sharp drop in hold length the counter may still be far too high;
                // restarting it avoids capturing every sample until it has run down.
                if (st.counter > p.mix)
                    st.counter = 0.0f;
                st.held = in;
            }
            return st.held;

        case WarpMode::bitcrush:
            return (float) (std::round ((double) in * p.steps) / p.steps);

        case WarpMode::lowPass:
            st.filter += (in - st.filter) * p.coeff;
            return st.filter;

        case WarpMode::highPass:
            st.filter += (in - st.filter) * p.coeff;
            return in - st.filter;

        default:
            break;
    }

    const auto isAm = mode == WarpMode::amOtherOsc || (mode >= WarpMode::amFirst && mode < WarpMode::rmFirst);
    const auto isRm = mode == WarpMode::rmOtherOsc || (mode >= WarpMode::rmFirst && mode < WarpMode::mirrorInv);

    if (isAm)
    {
        // Maps a source of -1..1 to 0..1, so AM scales the sample without inverting it; RM below
        // uses the source as it is and inverts on negative values.
        const auto m = 0.5f * context.source + 0.5f;
        return in * (1.0f - a + a * m) * (1.0f + 0.4f * a);
    }

    if (isRm)
        return in * (1.0f - a + a * context.source) * (1.0f + 0.4f * a);

    if (WarpModes::isShaper (mode))
        return shape (mode, p, in, st);

    return in;
}
