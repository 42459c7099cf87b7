#pragma once

#include <array>
#include <vector>

/** The measurements the sound cloner takes of one signal at 32000 Hz: the target it
    imitates, or a rendered candidate. Every level is in decibels (10 log10 of an energy).

    A plain value; TavrinClone::computeFeatures fills one and TavrinClone::featureDistance
    compares two. The per-frame lists (one frame every 512 samples) all have the same
    length; a default-constructed set has no frames.
*/
struct CloneFeatures
{
    static constexpr int numBands = 40;          ///< logarithmic bands from 50 Hz to 14 kHz
    static constexpr int numAttackLevels = 75;   ///< one every 2 ms over the first 150 ms
    static constexpr int numAttackFrames = 30;   ///< short frames over the first 124 ms
    static constexpr int numAttackBands = 20;    ///< bands from 150 Hz to 14 kHz
    static constexpr int numLongBands = 120;     ///< 1/16 octave from 40 Hz

    using BandRow = std::array<float, numBands>;
    using AttackRow = std::array<float, numAttackBands>;

    std::vector<BandRow> frameBands;     ///< per frame, the level of each band
    std::vector<float> frameLevel;       ///< per frame, the total level
    std::vector<float> frameWidth;       ///< per frame, side / (side + mid) energy, 0..1
    std::vector<float> frameFlatness;    ///< per frame, flatness of the loud bands, 0..1
    std::vector<float> frameCentroid;    ///< per frame, band centroid / 39, 0..1
    std::vector<float> frameFlux;        ///< per frame, mean absolute band change, 0..30

    std::vector<float> attackLevel;      ///< numAttackLevels levels
    std::vector<AttackRow> attackBands;  ///< numAttackFrames rows
    std::vector<float> longSpectrum;     ///< numLongBands peak levels

    /** The number of analysis frames. */
    int frameCount() const noexcept { return (int) frameLevel.size(); }
};
