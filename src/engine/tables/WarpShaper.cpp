#include "engine/tables/WarpShaper.h"

#include "engine/tables/WarpModes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr double tanhOfTube = 0.2913126124515909; // tanh (0.3): keeps Tube's f(0) at 0
constexpr double twoOverPi = 0.6366197723675814;
constexpr double ln2 = 0.6931471805599453;
constexpr float halfPi = 1.5707964f;
constexpr int measurePoints = 2048;

double powSign (double v, double e) noexcept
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

double frac (double v) noexcept { return v - std::floor (v); }

constexpr int shaperModes[WarpShaper::numSlots] = {
    WarpMode::tube, WarpMode::hardClip, WarpMode::diode1, WarpMode::diode2,
    WarpMode::linearFold, WarpMode::zeroSquare, WarpMode::asym, WarpMode::sineShaper,
    WarpMode::stompBox, WarpMode::tapeSat, WarpMode::softSat, WarpMode::softClip,
    WarpMode::sineFold
};

using Bank = std::array<float, (size_t) WarpShaper::numSlots * WarpShaper::floatsPerSlot>;
using Banks = std::array<Bank, 2>;

/** Measures a shaped full-scale sine at one amount: the gain that restores the RMS of a
    unit sine and the DC offset to remove. */
void measure (int mode, double amount, bool classic, float& gain, float& bias)
{
    const auto d = (double) shaperDrive (mode, (float) amount, classic);
    const auto folds = mode == WarpMode::sineFold || mode == WarpMode::linearFold;
    const auto preExponent = (folds && ! classic) ? 1.0 / (1.2 * amount + 1.0) : 1.0;
    const auto shape = mode == WarpMode::zeroSquare ? 1.0 / (7.0 * amount + 1.0) : 0.0;

    double sum = 0.0, sumSquares = 0.0;

    for (int j = 0; j < measurePoints; ++j)
    {
        const auto s = std::sin ((j + 0.5) * juce::MathConstants<double>::twoPi / measurePoints);
        const auto y = shapeSample (mode, d * powSign (s, preExponent), shape);
        sum += y;
        sumSquares += y * y;
    }

    const auto mean = sum / measurePoints;
    const auto variance = std::max (sumSquares / measurePoints - mean * mean, 1.0e-12);
    gain = (float) (0.7071067811865476 / std::sqrt (variance));
    bias = (float) mean;
}

const Banks& banks()
{
    static const auto built = []
    {
        auto b = std::make_unique<Banks>();

        for (int bank = 0; bank < 2; ++bank)
            for (int slot = 0; slot < WarpShaper::numSlots; ++slot)
            {
                auto* values = (*b)[(size_t) bank].data() + slot * WarpShaper::floatsPerSlot;

                for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
                    measure (shaperModes[slot], k / 128.0, bank == 1,
                             values[k], values[WarpShaper::pointsPerTable + k]);
            }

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
            case WarpMode::sineFold:   return (7.0f * a + 1.0f) * halfPi;
            case WarpMode::zeroSquare: return 1.0f;
            case WarpMode::sineShaper: return 6.0f * a + 1.0f;
            default:                   return 15.0f * a + 1.0f;
        }
    }

    switch (mode)
    {
        case WarpMode::sineFold:   return (39.0f * a + 1.0f) * halfPi;
        case WarpMode::linearFold: return 75.0f * a + 1.0f;
        case WarpMode::zeroSquare: return 1.0f;
        case WarpMode::sineShaper: return 6.0f * a + 1.0f;
        default:                   return 31.0f * a + 1.0f;
    }
}

double shapeSample (int mode, double v, double shape) noexcept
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
        case WarpMode::linearFold: return 1.0 - 4.0 * std::abs (frac (v / 4.0 + 0.25) - 0.5);
        case WarpMode::zeroSquare: return powSign (v, shape);
        case WarpMode::asym:       return v > 0.0 ? std::tanh (v) : 0.6 * v / (1.0 + 0.3 * std::abs (v));
        case WarpMode::stompBox:   return std::atan (2.0 * v) * twoOverPi;
        case WarpMode::tapeSat:    { const auto t = std::tanh (v); return t + 0.08 * t * t; }
        case WarpMode::softSat:    return v / (1.0 + std::abs (v));
        default:                   return v;
    }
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
            const auto w = frac (v / 4.0 + 0.25);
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

void prepareTables()
{
    banks();
}
} // namespace WarpShaper
