#pragma once

#include <array>

/*  The weights of the cloner's feature distance: one per band of the spectral comparison
    and one per term of the distance. Pure; any thread.
*/
namespace CloneScoreWeights
{
    /** The weight of band m (0..39) in the band-shape term: 0.5 for the bands centred below
        80 Hz or above 10 kHz, 1 otherwise. */
    double band (int m) noexcept;

    /** The sum of the 40 band weights, which normalises the band-shape term (37.5). */
    double bandSum() noexcept;

    /** The weights of the distance's terms; they add up to 1. */
    struct Terms
    {
        double bandShape, envelope, width, attack, flatness, motion, attackSpectra, longSpectrum;
    };

    /** The term weights for a sustained or a percussive target: a percussive one leans on the
        attack and its spectra, taken from the band shape and the motion terms. */
    Terms forTarget (bool percussive) noexcept;
}
