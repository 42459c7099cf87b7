/*
 * Compares the array versions of exp, expm1, tanh, atan and sin with the C library, allowing an
 * error of three units in the last place. Each case runs one function over a dense set of points,
 * measures the largest distance from the reference, and then repeats the run with input and output
 * in the same array. A last test covers select, including its handling of signed zero.
 */
#include "engine/tables/TableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tableMathTest
{

namespace
{
/** How many doubles lie between a and b (0 when equal), counted at b's magnitude. */
double ulpsApart (double a, double b)
{
    // Equal values return early, which also covers two equal infinities, whose difference would be
    // NaN.
    if (a == b)
        return 0.0;
    // The unit is the gap from |b| to the next larger double, about 2.2e-16 at 1.0. Taking the
    // absolute value first makes the step point away from zero for negative results too.
    const auto step = std::nextafter (std::abs (b), std::numeric_limits<double>::infinity()) - std::abs (b);
    return std::abs (a - b) / step;
}

struct Case
{
    const char* name;
    // Takes the input array, the output array and the number of values; the two arrays may be the
    // same one.
    void (*arrayFunction) (const double*, double*, int) noexcept;
    double (*reference) (double);
    double low, high;
};

/** Points across [low, high]: an even grid and, at each grid point, its neighbours a few
    doubles away, so that the seams of each reduction are crossed. */
std::vector<double> pointsAcross (double low, double high)
{
    constexpr int steps = 100000;
    std::vector<double> points;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = low + (high - low) * i / steps;
        points.push_back (x);
        // Aiming at high + 1.0 makes nextafter step upward from each grid point, the last one
        // included.
        points.push_back (std::nextafter (x, high + 1.0));
    }
    return points;
}
} // namespace

TEST (TableMath, EachFunctionStaysWithinThreeUlpOfTheCLibrary)
{
    // Narrow ranges repeat a function where the wide grid is too coarse: -40..40 is sampled every
    // 0.0008, but -0.001..0.001 every 0.00000002. Near zero, forms such as exp(x) - 1 lose digits
    // by cancellation, so the small results need their own check.
    const Case cases[] = {
        { "exp", TableMath::exps, [] (double x) { return std::exp (x); }, -700.0, 700.0 },
        { "exp", TableMath::exps, [] (double x) { return std::exp (x); }, -1.0, 1.0 },
        { "expm1", TableMath::expm1s, [] (double x) { return std::expm1 (x); }, -700.0, 0.0 },
        { "expm1", TableMath::expm1s, [] (double x) { return std::expm1 (x); }, -1.0e-3, 0.0 },
        { "tanh", TableMath::tanhs, [] (double x) { return std::tanh (x); }, -40.0, 40.0 },
        { "tanh", TableMath::tanhs, [] (double x) { return std::tanh (x); }, -1.0e-3, 1.0e-3 },
        { "atan", TableMath::atans, [] (double x) { return std::atan (x); }, -70.0, 70.0 },
        { "atan", TableMath::atans, [] (double x) { return std::atan (x); }, -1.0e6, 1.0e6 },
        { "sin", TableMath::sins, [] (double x) { return std::sin (x); }, -70.0, 70.0 },
        { "sin", TableMath::sins, [] (double x) { return std::sin (x); }, -1.0e5, 1.0e5 },
        { "sin", TableMath::sins, [] (double x) { return std::sin (x); }, -1.0e-3, 1.0e-3 },
    };

    for (const auto& c : cases)
    {
        auto points = pointsAcross (c.low, c.high);
        std::vector<double> values (points.size());
        c.arrayFunction (points.data(), values.data(), (int) points.size());

        double worst = 0.0, worstAt = 0.0;
        for (size_t i = 0; i < points.size(); ++i)
            if (const auto apart = ulpsApart (values[i], c.reference (points[i])); ! (apart <= worst))
                worst = apart, worstAt = points[i];

        EXPECT_LE (worst, 3.0) << c.name << " over " << c.low << ".." << c.high << ", worst at " << worstAt;

        // in place, as the callers use them
        c.arrayFunction (points.data(), points.data(), (int) points.size());
        // The run above replaced the inputs with results, so it has to come after the accuracy
        // check, which still reads them. Working in place must give exactly the same values.
        EXPECT_EQ (points, values) << c.name;
    }
}

TEST (TableMath, SelectPicksByTheCondition)
{
    EXPECT_EQ (TableMath::select (true, 1.5, -2.0), 1.5);
    EXPECT_EQ (TableMath::select (false, 1.5, -2.0), -2.0);
    // -0.0 and 0.0 compare equal, so only the sign bit can show that the first argument was
    // returned unchanged.
    EXPECT_TRUE (std::signbit (TableMath::select (true, -0.0, 0.0)));
}

} // namespace tableMathTest
