#include "engine/tables/WarpShaper.h"

#include "engine/tables/TableMath.h"
#include "engine/tables/WarpModes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// The measure's loops vectorise: four wide where the processor has AVX2, two wide elsewhere,
// with the same plain operations and so the same bits either way. ThreadSanitizer builds keep
// one version: their instrumented clone resolvers would run before its runtime.
#if defined (__GNUC__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__)
 #define TAVRIN_SHAPER_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TAVRIN_SHAPER_CLONES
#endif

namespace
{
constexpr double tanhOfTube = 0.2913126124515909; // tanh (0.3): keeps Tube's f(0) at 0
constexpr double twoOverPi = 0.6366197723675814;
constexpr double ln2 = 0.6931471805599453;
constexpr float warpShaperHalfPi = 1.5707964f;
constexpr int measurePoints = 2048;
constexpr size_t measureColumns = 7; ///< the working arrays of the measure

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

/** log |sine| at each point, for the sine raised to a power. */
const std::array<double, measurePoints>& measuredLogs()
{
    static const auto logs = []
    {
        const auto& sine = measuredSine();
        std::array<double, measurePoints> l {};
        for (int j = 0; j < measurePoints; ++j)
            l[(size_t) j] = std::log (std::abs (sine[(size_t) j]));
        return l;
    }();

    return logs;
}

/** The measure's working arrays, measurePoints doubles each. */
struct MeasureColumns
{
    double* columns;
    double* operator[] (int i) const noexcept { return columns + (size_t) i * measurePoints; }
};

/** The sums that measure one mode's shaped sine, kept as sixteen interleaved partial sums in
    four vectors, so that the additions neither wait on each other nor need shuffles. */
struct MeasureSums
{
#if defined (__GNUC__)
    using Lanes = double __attribute__ ((vector_size (4 * sizeof (double))));
#else
    struct Lanes
    {
        double v[4] {};
        Lanes& operator+= (const Lanes& o) noexcept { for (int i = 0; i < 4; ++i) v[i] += o.v[i]; return *this; }
        Lanes operator+ (const Lanes& o) const noexcept { auto p = *this; return p += o; }
        Lanes operator* (const Lanes& o) const noexcept { Lanes p; for (int i = 0; i < 4; ++i) p.v[i] = v[i] * o.v[i]; return p; }
        double operator[] (int i) const noexcept { return v[i]; }
    };
#endif
    static constexpr int lanes = 16;
    static constexpr int longestRun = 256; ///< the most points `add` takes at once
    std::array<Lanes, 4> s {}, q {};

    /** Adds y[0..count-1], count a multiple of `lanes`. */
    inline void addValues (const double* y, int count) noexcept
    {
        for (int i = 0; i < count; i += lanes)
            for (size_t part = 0; part < 4; ++part)
            {
                Lanes v;
                std::memcpy (&v, y + i + 4 * (int) part, sizeof (v));
                s[part] += v;
                q[part] += v * v;
            }
    }

    /** Adds curve (j) for the points first..end-1, at most longestRun of them and a multiple
        of `lanes`. */
    template <typename Curve>
    inline void add (int first, int end, Curve curve) noexcept
    {
        std::array<double, longestRun> y;
        for (int j = first; j < end; ++j)
            y[(size_t) (j - first)] = curve (j);
        addValues (y.data(), end - first);
    }

    /** Stores into the mode's slot of `bank` at amount k the gain that restores the RMS of a
        unit sine and the DC offset to remove. */
    void store (int mode, int k, float* bank) const noexcept
    {
        const auto total = [] (const std::array<Lanes, 4>& parts)
        {
            const auto t = (parts[0] + parts[1]) + (parts[2] + parts[3]);
            return (t[0] + t[1]) + (t[2] + t[3]);
        };
        const auto sum = total (s), sumSquares = total (q);

        auto* values = bank + WarpShaper::slotOf (mode) * WarpShaper::floatsPerSlot;
        const auto mean = sum / measurePoints;
        const auto variance = std::max (sumSquares / measurePoints - mean * mean, 1.0e-12);
        values[k] = (float) (0.7071067811865476 / std::sqrt (variance));
        values[WarpShaper::pointsPerTable + k] = (float) mean;
    }
};

static_assert (measurePoints % MeasureSums::lanes == 0);

/** Measures the shaped values y of every point into the mode's slot of `bank` at amount k. */
inline void measureValues (int mode, int k, float* bank, const double* y)
{
    MeasureSums sums;
    sums.addValues (y, measurePoints);
    sums.store (mode, k, bank);
}

/** The sine raised to the power e with its sign kept, into `out` (the sine has no zero). */
TAVRIN_SHAPER_CLONES void signedPowers (double e, double* out)
{
    const auto& sine = measuredSine();
    if (e == 1.0)
    {
        std::copy (sine.begin(), sine.end(), out);
        return;
    }

    const auto& logs = measuredLogs();
    for (int j = 0; j < measurePoints; ++j)
        out[j] = e * logs[(size_t) j];

    TableMath::exps (out, out, measurePoints);

    for (int j = 0; j < measurePoints; ++j)
        out[j] = std::copysign (out[j], sine[(size_t) j]);
}

/** The nine modes that shape the sine times the same drive, at amount k, a run of points at
    a time. They share the functions of a point: from m = exp (-|v|) - 1 come the diodes and
    tanh (v) = -M / (2 + M) with M = exp (-2 |v|) - 1 = m (m + 2); from tanh (v) comes Tube's
    tanh (v + 0.3) - tanh (0.3) = tanh (v) (1 - tanh^2 (0.3)) / (1 + tanh (v) tanh (0.3)). The
    quotients of tanh, Tube, Asym and Soft Sat share one reciprocal. */
TAVRIN_SHAPER_CLONES void measureDriven (bool classic, int k, float* bank, MeasureColumns c)
{
    constexpr int run = MeasureSums::longestRun;
    static_assert (measurePoints % run == 0 && run % MeasureSums::lanes == 0);
    constexpr std::array modes { WarpMode::tube, WarpMode::hardClip, WarpMode::diode1, WarpMode::diode2, WarpMode::asym,
                                 WarpMode::stompBox, WarpMode::tapeSat, WarpMode::softSat, WarpMode::softClip };
    constexpr auto tubeSlope = 1.0 - tanhOfTube * tanhOfTube;

    const auto& sine = measuredSine();
    const auto drive = (double) shaperDrive (WarpMode::tube, (float) (k / 128.0), classic);
    auto *v = c[0], *th = c[1], *tube = c[2], *em = c[3], *at = c[4], *soft = c[5], *asymBelow = c[6];
    std::array<MeasureSums, modes.size()> sums;

    for (int first = 0; first < measurePoints; first += run)
    {
        const auto end = first + run;
        for (int j = first; j < end; ++j)
        {
            v[j] = drive * sine[(size_t) j];
            em[j] = -std::abs (v[j]);
            at[j] = 2.0 * v[j];
        }

        TableMath::expm1s (em + first, em + first, run);
        TableMath::atans (at + first, at + first, run);

        for (int j = first; j < end; ++j)
        {
            // with u = |M| carrying the sign of v: tanh (v) = u / d3,
            // Tube = u (1 - T^2) / (d3 + u T), Soft Sat = v / d1, Asym below 0 = 0.6 v / d2
            const auto a = std::abs (v[j]);
            const auto m = em[j] * (em[j] + 2.0);
            const auto u = std::copysign (m, v[j]);
            const auto d1 = 1.0 + a, d2 = 1.0 + 0.3 * a, d3 = 2.0 + m, d4 = d3 + u * tanhOfTube;
            const auto d12 = d1 * d2, d34 = d3 * d4;
            const auto r = 1.0 / (d12 * d34);
            th[j] = u * (d12 * d4) * r;
            tube[j] = u * tubeSlope * (d12 * d3) * r;
            soft[j] = v[j] * (d2 * d34) * r;
            asymBelow[j] = 0.6 * v[j] * (d1 * d34) * r;
        }

        sums[0].add (first, end, [&] (int j) { return tube[j]; });
        sums[1].add (first, end, [&] (int j) { return TableMath::select (v[j] < -1.0, -1.0, TableMath::select (v[j] > 1.0, 1.0, v[j])); });
        sums[2].add (first, end, [&] (int j) { return TableMath::select (v[j] >= 0.0, -em[j], 0.25 * em[j]); });
        sums[3].add (first, end, [&] (int j) { return TableMath::select (v[j] < 0.0, 1.0, TableMath::select (v[j] > 0.0, -1.0, 0.0)) * em[j]; });
        sums[4].add (first, end, [&] (int j) { return TableMath::select (v[j] > 0.0, th[j], asymBelow[j]); });
        sums[5].add (first, end, [&] (int j) { return at[j] * twoOverPi; });
        sums[6].add (first, end, [&] (int j) { return th[j] + 0.08 * th[j] * th[j]; });
        sums[7].add (first, end, [&] (int j) { return soft[j]; });
        sums[8].add (first, end, [&] (int j) { return th[j]; });
    }

    for (size_t i = 0; i < modes.size(); ++i)
        sums[i].store (modes[i], k, bank);
}

/** Linear Fold and Sine Fold at amount k: the sine raised to their shared pre-shaping
    exponent, then driven and folded. */
TAVRIN_SHAPER_CLONES void measureFolds (bool classic, int k, float* bank, MeasureColumns c)
{
    const auto amount = k / 128.0;
    auto *driven = c[0], *x = c[1];
    signedPowers (classic ? 1.0 : 1.0 / (1.2 * amount + 1.0), driven);

    const auto linearDrive = (double) shaperDrive (WarpMode::linearFold, (float) amount, classic);
    for (int j = 0; j < measurePoints; ++j)
        x[j] = shapeOf (WarpMode::linearFold, linearDrive * driven[j], 0.0);
    measureValues (WarpMode::linearFold, k, bank, x);

    const auto sineDrive = (double) shaperDrive (WarpMode::sineFold, (float) amount, classic);
    for (int j = 0; j < measurePoints; ++j)
        x[j] = sineDrive * driven[j];
    TableMath::sins (x, x, measurePoints);
    measureValues (WarpMode::sineFold, k, bank, x);
}

/** Zero-Square at amount k: the sine raised to the mode's exponent. */
TAVRIN_SHAPER_CLONES void measureZeroSquare (int k, float* bank, MeasureColumns c)
{
    signedPowers (1.0 / (7.0 * (k / 128.0) + 1.0), c[0]);
    measureValues (WarpMode::zeroSquare, k, bank, c[0]);
}

/** Sine Shaper at amount k: the sine of the driven sine. */
TAVRIN_SHAPER_CLONES void measureSineShaper (bool classic, int k, float* bank, MeasureColumns c)
{
    const auto& sine = measuredSine();
    const auto drive = (double) shaperDrive (WarpMode::sineShaper, (float) (k / 128.0), classic);
    for (int j = 0; j < measurePoints; ++j)
        c[0][j] = drive * sine[(size_t) j];
    TableMath::sins (c[0], c[0], measurePoints);
    measureValues (WarpMode::sineShaper, k, bank, c[0]);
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

/** One bank, plain (`classic` false) or classic; the classic one after the plain one, from
    which it copies the modes the switch changes nothing for (Zero-Square, Sine Shaper). */
void measureBank (bool classic, float* bank, const float* plain, MeasureColumns c)
{
    for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
    {
        measureDriven (classic, k, bank, c);
        measureFolds (classic, k, bank, c);
    }

    for (const auto mode : { WarpMode::zeroSquare, WarpMode::sineShaper })
    {
        if (classic && measuresAlikeInBothBanks (mode))
        {
            const auto offset = WarpShaper::slotOf (mode) * WarpShaper::floatsPerSlot;
            std::copy_n (plain + offset, WarpShaper::floatsPerSlot, bank + offset);
            continue;
        }

        for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
            mode == WarpMode::zeroSquare ? measureZeroSquare (k, bank, c) : measureSineShaper (classic, k, bank, c);
    }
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
    std::vector<double> scratch (measureColumns * (size_t) measurePoints);
    measureBank (false, plain, plain, { scratch.data() });
    measureBank (true, classic, plain, { scratch.data() });
}

void prepareTables()
{
    banks();
}
} // namespace WarpShaper
