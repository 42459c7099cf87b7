/*
 * Follows a point through one of two chaotic systems of three equations and turns one of its
 * coordinates into a modulation value. Seeding puts the point beside an equilibrium, advancing
 * moves it in small steps, and output only reads it, so repeated reads between advances agree.
 * Advance and output should get the same mode and amount, since both derive the system's parameter
 * from them and the scaling follows the orbit's size.
 */
#include "engine/mod/ChaosAttractor.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double lorenzSigma = 10.0;
    constexpr double lorenzBeta = 8.0 / 3.0;
    constexpr double rosslerAB = 0.2;
    constexpr int maxSubSteps = 2000;

    struct Vec3
    {
        double x, y, z;
    };

    double lorenzRho (double amount) noexcept { return 25.0 + 25.0 * amount; }
    double rosslerC (double amount) noexcept  { return 4.0 + 10.0 * amount; }

    Vec3 derivative (bool lorenz, double parameter, const Vec3& s) noexcept
    {
        if (lorenz)
            return { lorenzSigma * (s.y - s.x), s.x * (parameter - s.z) - s.y, s.x * s.y - lorenzBeta * s.z };

        return { -s.y - s.z, s.x + rosslerAB * s.y, rosslerAB + s.z * (s.x - parameter) };
    }

    /** Time in attractor units per LFO cycle, and the nominal integration step. */
    double timeScale (bool lorenz) noexcept   { return lorenz ? 0.7 : 6.0; }
    double nominalStep (bool lorenz) noexcept { return lorenz ? 0.004 : 0.03; }
}

//==============================================================================
void ChaosAttractor::reset (int newMode, double amount, int direction) noexcept
{
    const auto a = std::isfinite (amount) ? std::clamp (amount, 0.0, 1.0) : 0.0;
    const auto side = direction == 1 ? 1.0 : -1.0;
    mode = newMode;

    if (newMode == lorenzMode)
    {
        const auto rho = lorenzRho (a);
        z = rho - 1.0;
        // The equilibrium has x = y = ±sqrt(beta * (rho - 1)). Starting exactly on it would leave
        // the point at rest, so it is pushed outwards by 5 at amount 0, shrinking to about 0.68 at
        // 1.
        x = y = side * (std::sqrt (lorenzBeta * (rho - 1.0)) + 5.0 * std::exp (-2.0 * a));
    }
    else
    {
        const auto c = rosslerC (a);
        // Smaller root of f * f - c * f + 0.04 = 0, the equilibrium's x. The clamped amount keeps
        // c at 4 or more, so the square root stays real.
        const auto f = (c - std::sqrt (c * c - 0.16)) / 2.0;
        x = f + 0.15 * side;
        y = -f / rosslerAB;
        z = f / rosslerAB;
    }
}

int ChaosAttractor::subStepCount (int stepMode, double dtCycles) noexcept
{
    const auto lorenz = stepMode == lorenzMode;
    // For example, 0.01 Lorenz cycles give 0.7 * 0.01 / 0.004 = 1.75, rounded up to 2 steps of
    // 0.0035.
    const auto steps = std::ceil (timeScale (lorenz) * dtCycles / nominalStep (lorenz));

    // Clamped as a double first: a huge or NaN count must not reach the integer cast.
    if (! (steps >= 1.0))
        return 1;
    return (int) std::min (steps, (double) maxSubSteps);
}

void ChaosAttractor::advance (int newMode, float amount, double dtCycles) noexcept
{
    if (! std::isfinite (dtCycles))
        return;

    // Also seeds a fresh state: the origin is a Lorenz equilibrium, so an unseeded point would
    // never move.
    if (newMode != mode)
        reset (newMode, 0.2, 0);

    const auto lorenz = newMode == lorenzMode;
    const auto parameter = lorenz ? lorenzRho (amount) : rosslerC (amount);
    const auto count = subStepCount (newMode, dtCycles);
    const auto h = timeScale (lorenz) * dtCycles / count;

    Vec3 s { x, y, z };
    for (int i = 0; i < count; ++i)
    {
        const auto d1 = derivative (lorenz, parameter, s);
        // The slope at the half step, not at the start, carries the point over the whole step.
        const Vec3 mid { s.x + 0.5 * h * d1.x, s.y + 0.5 * h * d1.y, s.z + 0.5 * h * d1.z };
        const auto d2 = derivative (lorenz, parameter, mid);
        s = { s.x + h * d2.x, s.y + h * d2.y, s.z + h * d2.z };
    }

    x = s.x;
    y = s.y;
    z = s.z;

    const auto finite = std::isfinite (x) && std::isfinite (y) && std::isfinite (z);
    if (! finite || std::abs (x) + std::abs (y) + std::abs (z) > 10000.0)
        reset (newMode, 0.2, 0);
}

float ChaosAttractor::output (int outputMode, float amount, int axis) const noexcept
{
    const auto a = (double) amount;
    double v = 0.0;

    if (outputMode == lorenzMode)
    {
        const auto rho = lorenzRho (a);
        v = axis <= 0 ? 0.5 * x / (0.5 * rho + 4.5) + 0.5
          : axis == 1 ? 0.5 * y / (0.83 * rho + 2.5) + 0.5
                      : (z - 0.12 * rho) / (1.55 * rho);
    }
    else
    {
        const auto c = rosslerC (a);
        v = axis <= 0 ? (1.62 * c + x) / (3.55 * c)
          : axis == 1 ? (1.92 * c + y) / (3.35 * c)
                      : z / (0.45 * c * c + 1.5 * c);
    }

    // A scale at zero (an amount far outside 0..1) must not leak NaN into the matrix.
    if (! std::isfinite (v))
        v = 0.5;

    // Maps 0..1 to 0.03..0.97, leaving room for small overshoots before the clamp flattens them.
    return (float) std::clamp (0.94 * v + 0.03, 0.0, 1.0);
}
