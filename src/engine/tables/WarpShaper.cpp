#include "engine/tables/WarpShaper.h"

#include "engine/tables/WarpModes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr double tanhOfTube = 0.2913126124515909; // tanh (0.3): keeps Tube's f(0) at 0
constexpr double twoOverPi = 0.6366197723675814;
constexpr double ln2 = 0.6931471805599453;
constexpr float warpShaperHalfPi = 1.5707964f;
constexpr int measurePoints = 2048;
constexpr size_t largestGroup = 9; ///< the most modes one pass of the measure shapes at once

double warpShaperPowSign (double v, double e) noexcept
{
    if (e == 1.0)
        return v;

    return (v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0)) * std::pow (std::abs (v), e);
}

/** log (cosh (v)) without overflow for large |v|. */
double logCosh (double v) noexcept
{
    const auto a = std::abs (v);
    return a + std::log1p (std::exp (-2.0 * a)) - ln2;
}

double warpShaperFrac (double v) noexcept { return v - std::floor (v); }

using Bank = std::array<float, (size_t) WarpShaper::numSlots * WarpShaper::floatsPerSlot>;
using Banks = std::array<Bank, 2>;

/** The shaper curves, inline so that a loop over one mode compiles to that mode alone. */
inline double shapeOf (int mode, double v, double shape) noexcept
{
    switch (mode)
    {
        case WarpMode::softClip:   return std::tanh (v);
        case WarpMode::sineFold:
        case WarpMode::sineShaper: return std::sin (v);
        case WarpMode::tube:       return std::tanh (v + 0.3) - tanhOfTube;
        case WarpMode::hardClip:   return juce::jlimit (-1.0, 1.0, v);
        case WarpMode::diode1:     return v >= 0.0 ? 1.0 - std::exp (-v) : -0.25 * (1.0 - std::exp (v));
        case WarpMode::diode2:     return (v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0)) * (1.0 - std::exp (-std::abs (v)));
        case WarpMode::linearFold: return 1.0 - 4.0 * std::abs (warpShaperFrac (v / 4.0 + 0.25) - 0.5);
        case WarpMode::zeroSquare: return warpShaperPowSign (v, shape);
        case WarpMode::asym:       return v > 0.0 ? std::tanh (v) : 0.6 * v / (1.0 + 0.3 * std::abs (v));
        case WarpMode::stompBox:   return std::atan (2.0 * v) * twoOverPi;
        case WarpMode::tapeSat:    { const auto t = std::tanh (v); return t + 0.08 * t * t; }
        case WarpMode::softSat:    return v / (1.0 + std::abs (v));
        default:                   return v;
    }
}

/** The full-scale sine the tables are measured on, at the middle of each of its points. */
const std::array<double, measurePoints>& measuredSine()
{
    static const auto sine = []
    {
        std::array<double, measurePoints> s {};
        for (int j = 0; j < measurePoints; ++j)
            s[(size_t) j] = std::sin ((j + 0.5) * juce::MathConstants<double>::twoPi / measurePoints);
        return s;
    }();

    return sine;
}

/** Each point's twin: the earlier point of the quarter-wave mirror (j and 1023 - j, 1024 + j
    and 2047 - j) when its sine value is the very same number, else -1. About a third of the
    points have one; a point with a twin shapes to the twin's values in every mode. */
const std::array<int, measurePoints>& sineTwins()
{
    static const auto twins = []
    {
        const auto& sine = measuredSine();
        constexpr auto half = measurePoints / 2;
        std::array<int, measurePoints> t {};
        for (int j = 0; j < measurePoints; ++j)
        {
            const auto mirror = j < half ? half - 1 - j : measurePoints + half - 1 - j;
            t[(size_t) j] = mirror < j && std::memcmp (&sine[(size_t) mirror], &sine[(size_t) j], sizeof (double)) == 0 ? mirror : -1;
        }
        return t;
    }();

    return twins;
}

/** The dear functions several curves of one point share: tanh (v) (Soft Clip, Asym, Tape
    Sat) and exp (-|v|) (Diode 1 and 2), each worked out once for the point's input. */
struct SharedCurves
{
    double tanhInput = 0.0, tanhValue = 0.0, expInput = 0.0, expValue = 0.0;
    bool tanhKnown = false, expKnown = false;

    double tanhOf (double v) noexcept
    {
        if (! tanhKnown || std::memcmp (&v, &tanhInput, sizeof (v)) != 0)
        {
            tanhInput = v;
            tanhValue = std::tanh (v);
            tanhKnown = true;
        }
        return tanhValue;
    }

    double expOfMinusAbs (double v) noexcept
    {
        if (! expKnown || std::memcmp (&v, &expInput, sizeof (v)) != 0)
        {
            expInput = v;
            expValue = std::exp (-std::abs (v));
            expKnown = true;
        }
        return expValue;
    }
};

/** shapeOf for one mode, the shared functions taken from `shared`: the same value, as for
    the input of a diode -|v| is -v where v >= 0 and v where v < 0. */
template <int Mode>
inline double shapeShared (double v, double shape, SharedCurves& shared) noexcept
{
    switch (Mode)
    {
        case WarpMode::softClip: return shared.tanhOf (v);
        case WarpMode::asym:     return v > 0.0 ? shared.tanhOf (v) : shapeOf (Mode, v, shape);
        case WarpMode::tapeSat:  { const auto t = shared.tanhOf (v); return t + 0.08 * t * t; }
        case WarpMode::diode1:   { const auto e = shared.expOfMinusAbs (v); return v >= 0.0 ? 1.0 - e : -0.25 * (1.0 - e); }
        case WarpMode::diode2:   return (v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0)) * (1.0 - shared.expOfMinusAbs (v));
        default:                 return shapeOf (Mode, v, shape);
    }
}

/** Measures shaped full-scale sines, one for each mode of a group, at the 129 amounts: the
    gain that restores the RMS of a unit sine and the DC offset to remove, into each mode's
    slot of `bank`. The modes of a group share their pre-shaping exponent, so that one pass
    over the sine serves them all and the curves they have in common (the modes are
    compile-time constants, each loop holds only their curves) are worked out once a point.
    A point whose sine value an earlier one already had takes that point's shaped values.
    Each mode's sums run in the order of the points, as they would for that mode alone.
    `scratch` holds the group's shaped values, measurePoints times the number of modes. */
template <int... Modes>
void measureGroup (bool classic, float* bank, double* scratch)
{
    constexpr auto n = sizeof... (Modes);
    constexpr std::array<int, n> modes { Modes... };
    constexpr auto folds = [] (int mode) { return mode == WarpMode::sineFold || mode == WarpMode::linearFold; };
    static_assert (((folds (Modes) == folds (modes[0])) && ...), "a group shares its pre-shaping exponent");
    static_assert (n <= largestGroup, "the scratch holds the largest group");

    const auto& sine = measuredSine();
    const auto& twins = sineTwins();

    for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
    {
        const auto amount = k / 128.0;
        const auto preExponent = (folds (modes[0]) && ! classic) ? 1.0 / (1.2 * amount + 1.0) : 1.0;
        const std::array<double, n> drives { (double) shaperDrive (Modes, (float) amount, classic)... };
        const std::array<double, n> shapes { (Modes == WarpMode::zeroSquare ? 1.0 / (7.0 * amount + 1.0) : 0.0)... };

        for (int j = 0; j < measurePoints; ++j)
        {
            auto* y = scratch + (size_t) j * n;
            if (const auto twin = twins[(size_t) j]; twin >= 0)
            {
                std::copy_n (scratch + (size_t) twin * n, n, y);
                continue;
            }

            const auto driven = warpShaperPowSign (sine[(size_t) j], preExponent);
            SharedCurves shared;
            size_t i = 0;
            ((y[i] = shapeShared<Modes> (drives[i] * driven, shapes[i], shared), ++i), ...);
        }

        std::array<double, n> sums {}, sumSquares {};
        for (int j = 0; j < measurePoints; ++j)
        {
            const auto* y = scratch + (size_t) j * n;
            for (size_t i = 0; i < n; ++i)
            {
                sums[i] += y[i];
                sumSquares[i] += y[i] * y[i];
            }
        }

        for (size_t i = 0; i < n; ++i)
        {
            auto* values = bank + WarpShaper::slotOf (modes[i]) * WarpShaper::floatsPerSlot;
            const auto mean = sums[i] / measurePoints;
            const auto variance = std::max (sumSquares[i] / measurePoints - mean * mean, 1.0e-12);
            values[k] = (float) (0.7071067811865476 / std::sqrt (variance));
            values[WarpShaper::pointsPerTable + k] = (float) mean;
        }
    }
}

/** True when a mode's tables do not depend on the classic switch: the same drive at every
    amount and no pre-shaping exponent. */
bool measuresAlikeInBothBanks (int mode)
{
    if (mode == WarpMode::sineFold || mode == WarpMode::linearFold)
        return false;

    for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
        if (shaperDrive (mode, (float) (k / 128.0), false) != shaperDrive (mode, (float) (k / 128.0), true))
            return false;

    return true;
}

/** A mode measured on its own; in the classic bank, copied from the plain one when the
    switch changes nothing for it (Zero-Square, Sine Shaper). */
template <int Mode>
void measureAlone (bool classic, float* bank, const float* plain, double* scratch)
{
    const auto offset = WarpShaper::slotOf (Mode) * WarpShaper::floatsPerSlot;
    if (classic && measuresAlikeInBothBanks (Mode))
        std::copy_n (plain + offset, WarpShaper::floatsPerSlot, bank + offset);
    else
        measureGroup<Mode> (classic, bank, scratch);
}

/** One bank, plain (`classic` false) or classic; the classic one after the plain one. */
void measureBank (bool classic, float* bank, const float* plain, double* scratch)
{
    measureGroup<WarpMode::tube, WarpMode::hardClip, WarpMode::diode1, WarpMode::diode2, WarpMode::asym,
                 WarpMode::stompBox, WarpMode::tapeSat, WarpMode::softSat, WarpMode::softClip> (classic, bank, scratch);
    measureGroup<WarpMode::linearFold, WarpMode::sineFold> (classic, bank, scratch);
    measureAlone<WarpMode::zeroSquare> (classic, bank, plain, scratch);
    measureAlone<WarpMode::sineShaper> (classic, bank, plain, scratch);
}

const Banks& banks()
{
    static const auto built = []
    {
        auto b = std::make_unique<Banks>();
        WarpShaper::buildTables ((*b)[0].data(), (*b)[1].data());
        return b;
    }();

    return *built;
}
} // namespace

float shaperDrive (int mode, float amount, bool classic) noexcept
{
    const auto a = amount;

    if (classic)
    {
        switch (mode)
        {
            case WarpMode::sineFold:   return (7.0f * a + 1.0f) * warpShaperHalfPi;
            case WarpMode::zeroSquare: return 1.0f;
            case WarpMode::sineShaper: return 6.0f * a + 1.0f;
            default:                   return 15.0f * a + 1.0f;
        }
    }

    switch (mode)
    {
        case WarpMode::sineFold:   return (39.0f * a + 1.0f) * warpShaperHalfPi;
        case WarpMode::linearFold: return 75.0f * a + 1.0f;
        case WarpMode::zeroSquare: return 1.0f;
        case WarpMode::sineShaper: return 6.0f * a + 1.0f;
        default:                   return 31.0f * a + 1.0f;
    }
}

double shapeSample (int mode, double v, double shape) noexcept
{
    return shapeOf (mode, v, shape);
}

const float* shaperTable (int mode, bool classic)
{
    const auto slot = WarpShaper::slotOf (mode);
    if (slot < 0)
        return nullptr;

    return banks()[classic ? 1 : 0].data() + slot * WarpShaper::floatsPerSlot;
}

namespace WarpShaper
{
int slotOf (int mode) noexcept
{
    if (mode >= WarpMode::tube && mode <= WarpMode::softSat)
        return mode - WarpMode::tube;
    if (mode == WarpMode::softClip)
        return 11;
    if (mode == WarpMode::sineFold)
        return 12;
    return -1;
}

double shapeIntegral (int mode, double v, double shape) noexcept
{
    switch (mode)
    {
        case WarpMode::softClip:   return logCosh (v);
        case WarpMode::sineFold:
        case WarpMode::sineShaper: return -std::cos (v);
        case WarpMode::tube:       return logCosh (v + 0.3) - tanhOfTube * v;
        case WarpMode::hardClip:   return std::abs (v) <= 1.0 ? 0.5 * v * v : std::abs (v) - 0.5;
        case WarpMode::diode1:     return v >= 0.0 ? std::exp (-v) + v - 1.0 : -0.25 * (v - std::exp (v) + 1.0);
        case WarpMode::diode2:     return std::exp (-std::abs (v)) + std::abs (v) - 1.0;
        case WarpMode::linearFold:
        {
            const auto w = warpShaperFrac (v / 4.0 + 0.25);
            return w <= 0.5 ? 4.0 * (2.0 * w * w - w) : 4.0 * (3.0 * w - 2.0 * w * w - 1.0);
        }
        case WarpMode::zeroSquare: return std::pow (std::abs (v), shape + 1.0) / (shape + 1.0);
        case WarpMode::asym:       return v > 0.0 ? logCosh (v) : -6.666666666666667 * std::log (1.0 - 0.3 * v) - 2.0 * v;
        case WarpMode::stompBox:   return (v * std::atan (2.0 * v) - 0.25 * std::log1p (4.0 * v * v)) * twoOverPi;
        case WarpMode::tapeSat:    return logCosh (v) + 0.08 * (v - std::tanh (v));
        case WarpMode::softSat:    return std::abs (v) - std::log1p (std::abs (v));
        default:                   return 0.5 * v * v;
    }
}

void buildTables (float* plain, float* classic)
{
    std::vector<double> scratch (largestGroup * (size_t) measurePoints);
    measureBank (false, plain, plain, scratch.data());
    measureBank (true, classic, plain, scratch.data());
}

void prepareTables()
{
    banks();
}
} // namespace WarpShaper
