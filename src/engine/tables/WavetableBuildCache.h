#pragma once

#include <vector>

/** What the last build of a user table left behind, so that the next build of the same
    oscillator's table recomputes only the frames whose source changed.

    Owned by the caller (one per oscillator) and passed to the `Wavetable` constructor; it
    must outlive the builds that use it and must not be used by two builds at once. An
    inconsistent or empty cache is ignored. [message]
*/
struct WavetableBuildCache
{
    std::vector<std::vector<float>> sourceFrames; ///< the source frames of the last build
    std::vector<float> levels;                    ///< 7691 level values per source frame, before loudness keeping
    std::vector<float> frames;                    ///< 2048 normalised samples per source frame
    std::vector<float> peaks;                     ///< each frame's level-0 peak before normalisation

    /** True when every list holds exactly one entry per cached source frame. */
    bool isValid() const noexcept;
};
