#pragma once

/** The grid a wavetable oscillator's phases and steps sit on: whole multiples of 2^-52 of a
    cycle, the steps of the output rate of 2^-49 (so that a sub-sample's step, the output
    rate's divided by an oversampling factor of 1, 2, 4 or 8, is a whole multiple of 2^-52).

    A sum of such phases and steps below 2 is exact, whatever the order of the additions:
    a run that moves its phase eight steps at a time, a lane that moves it one step at a
    time, and a sample-at-a-time render all leave the same phase, bit for bit, where in
    plain doubles each would round its own way and the phases would part by units in the
    last place (enough for a warp whose output jumps with the phase to jump a sample apart).
    The grid is far below anything audible: 2^-49 of a cycle per sample is a few times
    10^-11 Hz at 48 kHz. */
namespace PhaseGrid
{
    /** x (0 .. 1) on the grid, 1 wrapped to 0. */
    inline double phase (double x) noexcept
    {
        // Adding 2^52 and taking it away rounds a value 0 .. 2^52 to a whole number.
        const auto units = x * 0x1p52;
        const auto whole = units < 0x1p52 ? (units + 0x1p52) - 0x1p52 : units;
        const auto p = whole * 0x1p-52;
        return p >= 1.0 ? p - 1.0 : p;
    }

    /** A step of the output rate (0 .. 1) on the grid. */
    inline double increment (double x) noexcept
    {
        const auto units = x * 0x1p49;
        const auto whole = units < 0x1p52 ? (units + 0x1p52) - 0x1p52 : units;
        return whole * 0x1p-49;
    }
}
