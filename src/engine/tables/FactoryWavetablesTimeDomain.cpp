/*
 * Fills one cycle of a waveform per call from a closed formula, with no state kept between calls.
 * A recipe lets x set a depth, width, step count or blend, then hands fill a function of the phase
 * p, which runs from 0 up to but not including 1. x is not clamped here, so the ranges noted below
 * hold for x in 0..1. fmFeedback runs its own loops, since it needs two passes.
 */
#include "engine/tables/FactoryWavetablesRecipes.h"
#include "engine/tables/FactoryMorph.h"

#include <juce_core/juce_core.h>

#include <cmath>

// Time-domain factory recipes, evaluated per sample in single precision.

namespace
{
constexpr float factoryWavetablesTimeDomainTwoPi = juce::MathConstants<float>::twoPi;
constexpr float factoryWavetablesTimeDomainHalfPi = juce::MathConstants<float>::halfPi;

float factoryWavetablesTimeDomainFrac (float v) noexcept { return v - std::floor (v); }
float tri (float p) noexcept { return 1.0f - 4.0f * std::abs (factoryWavetablesTimeDomainFrac (p + 0.25f) - 0.5f); }
float saw (float p) noexcept { return 1.0f - 2.0f * p; }
float sq (float p, float width) noexcept { return p < width ? 1.0f : -1.0f; }
float rnd (float v) noexcept { return std::round (v); } // halves away from zero


/** Fills out[i] = f(p) with p = i / n. */
template <typename Fn>
void fill (float* out, int n, Fn&& f)
{
    for (int i = 0; i < n; ++i)
        out[i] = f ((float) i / (float) n);
}
} // namespace

namespace FactoryRecipes
{
void basicShapes (float x, float* out, int n)
{
    // Four shapes make three segments, so m.segment must stay within 0..2 for the second index to
    // remain inside the array.
    const FactoryMorph m (x, 3);
    fill (out, n, [&] (float p)
    {
        const float shapes[] = { std::sin (factoryWavetablesTimeDomainTwoPi * p), tri (p), saw (p), sq (p, 0.5f) };
        return m.between (shapes[m.segment], shapes[m.segment + 1]);
    });
}

void pulseWidth (float x, float* out, int n)
{
    const auto w = 0.5f - 0.47f * x;
    fill (out, n, [&] (float p) { return sq (p, w); });
}

void wavefold (float x, float* out, int n)
{
    // The depth runs from pi / 2, where the inner sine just reaches the outer sine's crest and
    // nothing folds, to 6 pi.
    const auto depth = (11.0f * x + 1.0f) * factoryWavetablesTimeDomainHalfPi;
    fill (out, n, [&] (float p) { return std::sin (depth * std::sin (factoryWavetablesTimeDomainTwoPi * p)); });
}

void syncSweep (float x, float* out, int n)
{
    const auto r = 7.0f * x + 1.0f;
    fill (out, n, [&] (float p) { return 1.0f - 2.0f * factoryWavetablesTimeDomainFrac (r * p); });
}

void formant (float x, float* out, int n)
{
    const auto partial = 15.0f * x + 1.0f;
    fill (out, n, [&] (float p)
    {
        // The raised cosine is 0 at both ends of the cycle, so a fractional partial still joins up
        // without a jump.
        return 0.5f * (1.0f - std::cos (factoryWavetablesTimeDomainTwoPi * p)) * std::sin (factoryWavetablesTimeDomainTwoPi * partial * p);
    });
}

void digitalSteps (float x, float* out, int n)
{
    // A whole step count puts the peaks exactly on a level: at x = 1 the 2 steps leave the levels
    // -1, -0.5, 0, 0.5 and 1.
    const auto steps = rnd (32.0f - 30.0f * x);
    fill (out, n, [&] (float p) { return rnd (steps * std::sin (factoryWavetablesTimeDomainTwoPi * p)) / steps; });
}

void chip (float x, float* out, int n)
{
    const FactoryMorph m (x, 3);
    fill (out, n, [&] (float p)
    {
        // A stepped triangle, then pulses of 1/8, 1/4 and 1/2.
        const float shapes[] = { rnd (7.5f * tri (p)) / 7.5f, sq (p, 0.125f), sq (p, 0.25f), sq (p, 0.5f) };
        return m.between (shapes[m.segment], shapes[m.segment + 1]);
    });
}

void growl (float x, float* out, int n)
{
    fill (out, n, [&] (float p)
    {
        return std::sin (factoryWavetablesTimeDomainTwoPi * p + 4.0f * x * std::sin (2.0f * factoryWavetablesTimeDomainTwoPi * p)
                         + 2.0f * x * std::sin (3.0f * factoryWavetablesTimeDomainTwoPi * p));
    });
}

void phaseDistortion (float x, float* out, int n)
{
    const auto w = 0.5f - 0.48f * x;
    fill (out, n, [&] (float p)
    {
        // Maps 0..w onto the first half of the cosine and w..1 onto the second. w falls from 0.5
        // to 0.02, so neither divisor reaches 0.
        const auto q = p < w ? 0.5f * p / w : 0.5f + 0.5f * (p - w) / (1.0f - w);
        return std::cos (factoryWavetablesTimeDomainTwoPi * q);
    });
}

void saturate (float x, float* out, int n)
{
    const auto g = 20.0f * x + 1.0f;
    const auto norm = std::tanh (g);
    fill (out, n, [&] (float p) { return std::tanh (g * std::sin (factoryWavetablesTimeDomainTwoPi * p)) / norm; });
}

void rectify (float x, float* out, int n)
{
    fill (out, n, [&] (float p)
    {
        const auto s = std::sin (factoryWavetablesTimeDomainTwoPi * p);
        const auto halfWave = 2.0f * std::max (s, 0.0f) - 0.6f;

        // Blends sine to half wave, then half wave to full wave; both branches give halfWave at x
        // = 0.5, so the sweep has no jump there.
        if (x < 0.5f)
            return s + 2.0f * x * (halfWave - s);

        return halfWave + (2.0f * x - 1.0f) * (2.0f * std::abs (s) - 1.0f - halfWave);
    });
}

void bitSaw (float x, float* out, int n)
{
    const auto steps = rnd (64.0f * std::pow (1.0f / 32.0f, x));
    fill (out, n, [&] (float p) { return rnd (steps * (1.0f - 2.0f * p)) / steps; });
}

void hardSyncSquare (float x, float* out, int n)
{
    const auto r = 7.0f * x + 1.0f;
    fill (out, n, [&] (float p) { return factoryWavetablesTimeDomainFrac (r * p) < 0.5f ? 1.0f : -1.0f; });
}

void pwmSaw (float x, float* out, int n)
{
    // Past w the falling ramp is flipped into a rising one: at x = 0 the two meet at 0, at x = 1
    // the wave jumps from about -0.9 to 0.9.
    const auto w = 0.5f + 0.45f * x;
    fill (out, n, [&] (float p) { return saw (p) * sq (p, w); });
}

void pulseTrain (float x, float* out, int n)
{
    // The cast truncates toward zero, so the count steps through whole numbers from 1 to 8; x =
    // 0.5 gives 1 + 3 = 4.
    const auto pulses = (float) (1 - (int) (-7.99f * x));
    fill (out, n, [&] (float p) { return factoryWavetablesTimeDomainFrac (pulses * p) < 0.12f ? 1.0f : -0.15f; });
}

void digitalHarsh (float x, float* out, int n)
{
    const auto steps = 60.0f * (1.0f - x) + 4.0f;
    const auto depth = (5.0f * x + 1.0f) * factoryWavetablesTimeDomainHalfPi;
    fill (out, n, [&] (float p)
    {
        // Holds the phase over each step, with 64 steps down to 4; a fractional count leaves the
        // last step shorter.
        return std::sin (depth * std::sin (factoryWavetablesTimeDomainTwoPi * std::floor (p * steps) / steps));
    });
}

void fm11 (float x, float* out, int n)
{
    fill (out, n, [&] (float p) { return std::sin (factoryWavetablesTimeDomainTwoPi * p + 8.0f * x * std::sin (factoryWavetablesTimeDomainTwoPi * p)); });
}

void fm12 (float x, float* out, int n)
{
    fill (out, n, [&] (float p) { return std::sin (factoryWavetablesTimeDomainTwoPi * p + 8.0f * x * std::sin (2.0f * factoryWavetablesTimeDomainTwoPi * p)); });
}

void fm13Bell (float x, float* out, int n)
{
    const auto a = 6.0f * x;
    fill (out, n, [&] (float p)
    {
        return std::sin (factoryWavetablesTimeDomainTwoPi * p + a * std::sin (3.0f * factoryWavetablesTimeDomainTwoPi * p) + 0.3f * a * std::sin (7.0f * factoryWavetablesTimeDomainTwoPi * p));
    });
}

void fmFeedback (float x, float* out, int n)
{
    const auto b = 1.6f * x;
    auto y = 0.0f;

    // The first pass only lets the feedback settle into its periodic state.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < n; ++i)
        {
            // Feeds back the preceding output, so samples must be computed in order, and y carries
            // over from the first pass into the second.
            y = std::sin (factoryWavetablesTimeDomainTwoPi * (float) i / (float) n + b * y);
            if (pass == 1)
                out[i] = y;
        }
    }
}

void fmBass (float x, float* out, int n)
{
    const auto a = 5.0f * x + 0.5f;
    fill (out, n, [&] (float p)
    {
        const auto s1 = std::sin (factoryWavetablesTimeDomainTwoPi * p);
        return std::tanh (1.5f * std::sin (factoryWavetablesTimeDomainTwoPi * p + a * (s1 + 0.5f * std::sin (2.0f * factoryWavetablesTimeDomainTwoPi * p))));
    });
}
} // namespace FactoryRecipes
