#include "engine/tables/TableMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// The loops below vectorise: four wide where the processor has AVX2, two wide elsewhere. Each
// point takes the same plain operations either way, so both give the same bits. ThreadSanitizer
// builds keep one version: their instrumented clone resolvers would run before its runtime.
#if defined (__GNUC__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__)
 #define TAVRIN_TABLE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TAVRIN_TABLE_CLONES
#endif

namespace
{
namespace tableMathDetail
{
/** The constants and coefficients are worked out at compile time in quadruple precision: GCC's
    __float128 on x86, long double where that is the quadruple type (64-bit ARM Linux). */
#if defined (__SIZEOF_FLOAT128__)
using Quad = __float128;
#else
using Quad = long double;
#endif

/** A double with its low `bits` mantissa bits cleared, so that small integers times it are exact. */
constexpr double tableMathTruncated (double v, int bits)
{
    return std::bit_cast<double> (std::bit_cast<std::uint64_t> (v) & ~((std::uint64_t { 1 } << bits) - 1));
}

/** A constant split in three: a head of 33 bits, a second part of 33 bits and a tail, whose sum
    holds the constant to about 119 bits. `exact` carries 113 bits. */
struct TableMathSplit
{
    double head, middle, tail;
};

constexpr TableMathSplit tableMathSplit (Quad exact)
{
    const auto head = tableMathTruncated ((double) exact, 20);
    const auto middle = tableMathTruncated ((double) (exact - head), 20);
    return { head, middle, (double) (exact - head - middle) };
}

/** A number from its decimal digits, the point after the first: exact to the last of 113 bits
    but one for 34 digits. */
constexpr Quad tableMathDigits (const char* digits)
{
    Quad whole = 0, scale = 1;
    for (auto* d = digits; *d != 0; ++d)
    {
        whole = whole * 10 + (*d - '0');
        if (d != digits)
            scale *= 10;
    }
    return whole / scale;
}

constexpr Quad tableMathLn2 = tableMathDigits ("0693147180559945309417232121458177");
constexpr Quad tableMathHalfPi = tableMathDigits ("1570796326794896619231321691639751");

constexpr auto ln2Parts = tableMathSplit (tableMathLn2);
constexpr double ln2Head = ln2Parts.head;
constexpr double ln2Tail = (double) (tableMathLn2 - ln2Parts.head);
constexpr double log2e = (double) (1 / tableMathLn2);

constexpr auto halfPiParts = tableMathSplit (tableMathHalfPi);
constexpr double twoOverPi = (double) (1 / tableMathHalfPi);

/** atan (x) for |x| <= 0.5, by its series. */
constexpr Quad tableMathAtan (Quad x)
{
    Quad sum = 0, power = x;
    for (int n = 0; n < 100; ++n, power *= -x * x)
        sum += power / (2 * n + 1);
    return sum;
}

/** The points atan is expanded around, a little below tan (i pi / 8), and atan of them as a
    head and a tail: atan |x| = atan (c) + atan ((|x| - c) / (1 + |x| c)). */
constexpr double atanNear1 = 53.0 / 128.0, atanNear3 = 309.0 / 128.0;
constexpr Quad tableMathAtans[] = { tableMathAtan (atanNear1), tableMathHalfPi / 2,
                                          tableMathHalfPi - tableMathAtan (1 / (Quad) atanNear3), tableMathHalfPi };
constexpr double atanHeads[] = { (double) tableMathAtans[0], (double) tableMathAtans[1], (double) tableMathAtans[2], (double) tableMathAtans[3] };
constexpr double atanTails[] = { (double) (tableMathAtans[0] - atanHeads[0]), (double) (tableMathAtans[1] - atanHeads[1]),
                                 (double) (tableMathAtans[2] - atanHeads[2]), (double) (tableMathAtans[3] - atanHeads[3]) };

/** Adding this rounds a double of magnitude below 2^51 to an integer, held in the low bits. */
constexpr double roundingShift = 0x1.8p52;

/** Taylor coefficients: 1 / (first + step * i)!, or 1 / (first + step * i) when `factorials`
    is false, i = 0 .. N-1; their signs alternate from `firstSign` when `alternate` is set. */
template <size_t N>
constexpr std::array<double, N> tableMathSeries (int first, int step, bool factorials, bool alternate, int firstSign = 1)
{
    std::array<double, N> c {};
    for (int i = 0; i < (int) N; ++i)
    {
        const auto n = first + step * i;
        Quad d = 1;
        if (factorials)
            for (int f = 2; f <= n; ++f)
                d *= f;
        else
            d = n;
        c[(size_t) i] = (double) ((alternate && (i % 2) == 1 ? -firstSign : firstSign) / d);
    }
    return c;
}

/** Horner's rule over c[I] + z * (c[I + 1] + z * (...)), written out so that the loops over
    points keep no inner loop. */
template <size_t I = 0, size_t N>
inline double tableMathHorner (const std::array<double, N>& c, double z) noexcept
{
    if constexpr (I + 1 == N)
        return c[I];
    else
        return c[I] + z * tableMathHorner<I + 1> (c, z);
}

// The series stop where the next term falls below 2^-56 of the first.
/** 1/2! .. 1/14!: exp (r) = 1 + r + r^2 (1/2 + r (1/3! + ...)) for |r| <= ln 2 / 2. */
constexpr auto expSeries = tableMathSeries<13> (2, 1, true, false);
/** -1/3!, 1/5!, ... 1/17!: sin (r) = r + r^3 (...) for |r| <= pi / 4. */
constexpr auto sinSeries = tableMathSeries<8> (3, 2, true, true, -1);
/** 1/4!, -1/6!, ... 1/16!: cos (r) = 1 - r^2 / 2 + r^4 (...) for |r| <= pi / 4. */
constexpr auto cosSeries = tableMathSeries<7> (4, 2, true, true);
/** -1/3, 1/5, ... -1/23: atan (t) = t + t^3 (...) for |t| <= 0.2. */
constexpr auto atanSeries = tableMathSeries<11> (3, 2, false, true, -1);

/** x = k ln 2 + r with k an integer and |r| <= ln 2 / 2; returns r, sets k (as a double) and
    the bits of k + 1023 at the top of `scaleBits`, so that they read as 2^k. */
inline double reduceLn2 (double x, double& k, std::uint64_t& scaleBits) noexcept
{
    const auto shifted = x * log2e + roundingShift;
    k = shifted - roundingShift;
    scaleBits = (std::bit_cast<std::uint64_t> (shifted) + 1023) << 52;
    return (x - k * ln2Head) - k * ln2Tail;
}

/** exp (r) - 1 for |r| <= ln 2 / 2. */
inline double expm1Reduced (double r) noexcept
{
    return r + r * r * tableMathHorner (expSeries, r);
}

inline double expOne (double x) noexcept
{
    double k;
    std::uint64_t scaleBits;
    const auto r = reduceLn2 (x, k, scaleBits);
    const auto scale = std::bit_cast<double> (scaleBits);
    return scale + scale * expm1Reduced (r);
}

/** exp (x) - 1 for -700 <= x <= 0: 2^k (exp (r) - 1) + (2^k - 1), the second part exact
    while k is small. */
inline double expm1NonPositive (double x) noexcept
{
    double k;
    std::uint64_t scaleBits;
    const auto r = reduceLn2 (x, k, scaleBits);
    const auto scale = std::bit_cast<double> (scaleBits);
    return scale * expm1Reduced (r) + (scale - 1.0);
}

inline double tanhOne (double x) noexcept
{
    const auto m = expm1NonPositive (TableMath::select (std::abs (x) < 350.0, -2.0 * std::abs (x), -700.0));
    return std::copysign (-m / (2.0 + m), x);
}

inline double atanOne (double x) noexcept
{
    // atan |x| = atan (c) + atan (t), t = (|x| - c) / (1 + |x| c), with c = 0, 53/128, 1 or
    // 309/128 for |x| up to tan (i pi / 16), i = 1, 3, 5, 7; above, pi / 2 + atan (-1 / |x|).
    // Each keeps |t| below 0.2.
    const auto a = std::abs (x);
    const auto above1 = a > 0.198912367379658, above3 = a > 0.6681786379192989;
    const auto above5 = a > 1.496605762665489, above7 = a > 5.027339492125848;
    const auto c = TableMath::select (above5, atanNear3, TableMath::select (above3, 1.0, TableMath::select (above1, atanNear1, 0.0)));
    const auto t = TableMath::select (above7, -1.0, a - c) / TableMath::select (above7, a, 1.0 + a * c);
    const auto pick = [&] (const double* v)
    {
        return TableMath::select (above7, v[3], TableMath::select (above5, v[2], TableMath::select (above3, v[1], TableMath::select (above1, v[0], 0.0))));
    };
    const auto z = t * t;
    const auto y = pick (atanHeads) + (t + (pick (atanTails) + t * z * tableMathHorner (atanSeries, z)));
    return std::copysign (y, x);
}

inline double sinOne (double x) noexcept
{
    const auto shifted = x * twoOverPi + roundingShift;
    const auto k = shifted - roundingShift;
    const auto quadrant = std::bit_cast<std::uint64_t> (shifted);
    const auto r = ((x - k * halfPiParts.head) - k * halfPiParts.middle) - k * halfPiParts.tail;
    const auto z = r * r;
    const auto s = r + r * z * tableMathHorner (sinSeries, z);
    const auto c = (1.0 - 0.5 * z) + z * z * tableMathHorner (cosSeries, z);
    const auto y = TableMath::select ((quadrant & 1) != 0, c, s);
    return std::bit_cast<double> (std::bit_cast<std::uint64_t> (y) ^ ((quadrant & 2) << 62));
}
} // namespace tableMathDetail
} // namespace

namespace TableMath
{
using namespace tableMathDetail;

TAVRIN_TABLE_CLONES void exps (const double* in, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = expOne (in[i]);
}

TAVRIN_TABLE_CLONES void expm1s (const double* in, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = expm1NonPositive (in[i]);
}

TAVRIN_TABLE_CLONES void tanhs (const double* in, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = tanhOne (in[i]);
}

TAVRIN_TABLE_CLONES void atans (const double* in, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = atanOne (in[i]);
}

TAVRIN_TABLE_CLONES void sins (const double* in, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] = sinOne (in[i]);
}
} // namespace TableMath
