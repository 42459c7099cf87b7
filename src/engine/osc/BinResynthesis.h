#pragma once

/*  The last step of a spectral frame: every bin that carries magnitude advances its phase by
    the phase its frequency gains over one hop and adds magnitude x (cos, sin) of that phase
    into one or two spectra. The bins run four at a time (eight where the processor has AVX),
    every lane doing the scalar form's arithmetic in the same order, so all paths give the
    same result; sine and cosine come from one polynomial pair accurate to 5e-7, which is
    what lets the loop run in vector registers.

    Pure functions over caller-owned arrays; audio thread, never allocate. */
namespace BinResynthesis
{
    /** The bins the resynthesis writes: 1 .. 1023 of a 2048-point frame. */
    constexpr int firstBin = 1, lastBin = 1023;

    /** sin and cos of phi, for phi in 0 .. 2 pi (absolute error below 5e-7). [any] */
    inline void sinCos (float phi, float& sine, float& cosine) noexcept
    {
        // phi - pi in [-pi, pi] with pi split in two parts, then folded into [-pi/2, pi/2],
        // where the Taylor series to x^11 (sine) and x^12 (cosine) are within 6e-8.
        constexpr float piHi = 3.14159274101257324f, piLo = -8.742277657e-8f, halfPi = 1.57079632679f;
        // Both folds are computed and one is selected, so that the loop around stays free of
        // branches.
        const auto y = (phi - piHi) - piLo;
        const auto above = y > halfPi, below = y < -halfPi;
        const auto foldAbove = (piHi - y) + piLo, foldBelow = (-piHi - y) - piLo;
        const auto r = above ? foldAbove : (below ? foldBelow : y);
        const auto x = r * r;

        const auto s = r * (1.0f + x * (-1.6666667e-1f + x * (8.3333333e-3f + x * (-1.9841270e-4f
                         + x * (2.7557319e-6f + x * -2.5052108e-8f)))));
        const auto c = 1.0f + x * (-0.5f + x * (4.1666667e-2f + x * (-1.3888889e-3f + x * (2.4801587e-5f
                         + x * (-2.7557319e-7f + x * 2.0876757e-9f)))));

        sine = -s;
        cosine = (above | below) ? c : -c;
    }

    /** What one call adds, besides the bins. */
    struct Settings
    {
        float hopPhasePerBin = 0.0f;   ///< the phase a partial of one bin's frequency gains over one hop
        float phaseTwist = 0.0f;       ///< 0..1: quarter turns -2..2 by bin, times this amount
        float robotize = 0.0f;         ///< 0..1: pulls every phase toward 0
        float gainA = 1.0f;            ///< weight of the first spectrum
        float gainB = 0.0f;            ///< weight of the second spectrum, when there is one
    };

    /** For bins 1..1023 with amp[k] > 0: phase[k] := wrap (phase[k] + ampFreq[k] / amp[k] x
        hop phase + twist) x (1 - robotize), then (reA, imA)[k] += gainA x amp[k] x (cos, sin)
        and, when reB is not null, (reB, imB)[k] += gainB x the same. Other bins keep their
        phase. A phase that is not finite becomes 0. Returns true when any bin had magnitude. [any] */
    bool advance (const Settings& settings, const float* amp, const float* ampFreq, float* phase,
                  float* reA, float* imA, float* reB, float* imB) noexcept;
}
