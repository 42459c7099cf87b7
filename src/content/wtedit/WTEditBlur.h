#pragma once

#include "content/wtedit/WTEditFft.h"

/*  Spectral blurs of the wavetable editor: each harmonic takes the mean magnitude, or the
    mean phase direction, of its neighbours within a radius, across the bins of one
    spectrum or across the same bin of neighbouring frames. Harmonics 1 … 1024 take part;
    c_0 is never read or changed. Every value is computed from the unchanged input, so the
    result does not depend on the order of visits. Stateless.
*/
namespace WTEdit
{
    /** What a blur averages. */
    enum class BlurTarget
    {
        magnitudes, ///< mean magnitude of the neighbours, own phase kept
        phases      ///< own magnitude, the direction of the neighbours' summed unit phasors
    };

    /** Blurs harmonics 1 … 1024 of one spectrum over bins k − radius … k + radius that
        exist (DC excluded). Radius below 1 counts as 1. Bins not above 1e-9 add no
        direction; where the summed direction is not longer than 1e-9 the own phase stays.
        Allocates scratch space. */
    void blurBins (Spectrum& spectrum, int radius, BlurTarget target);

    /** Blurs each harmonic k ≥ 1 over the same harmonic of frames f − radius … f + radius
        that exist, the frame itself included; the rules are those of blurBins. Spectra
        shorter than 1025 values are left as they are. Allocates scratch space. */
    void blurFrames (std::vector<Spectrum>& spectra, int radius, BlurTarget target);
}
