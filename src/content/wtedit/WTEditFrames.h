#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>

/*  The wavetable editor's single-frame processes (its SINGLE menu) and the helpers that
    edit a frame's or a table's spectra. Stateless; each works on the editor's own copy of
    the frames, in place, on the message thread. Every spectral edit resynthesises, so its
    result has zero mean and nothing at harmonic 1024.
*/
namespace WTEdit
{
    /** Multiplies every sample by factor. */
    void gain (Frame& frame, float factor) noexcept;

    /** Scales the frame so that its largest |sample| becomes 1; a frame whose peak is not
        above 1e-6 stays as it is. */
    void normalise (Frame& frame) noexcept;

    /** Subtracts the mean (summed in double precision). */
    void removeDc (Frame& frame) noexcept;

    /** Rotates the frame left so that the rising zero crossing (s[i − 1] < 0 ≤ s[i], the
        wrap from the last sample to the first included) nearest the start, by circular
        distance, becomes sample 0; on equal distance the lower index wins. No crossing:
        no change. */
    void shiftToZeroCrossing (Frame& frame) noexcept;

    /** A raised-cosine fade over min(lengthSamples, 1024) samples at both ends (1 sample
        when lengthSamples ≤ 0); the first and the last sample always become 0. */
    void fadeEdges (Frame& frame, int lengthSamples) noexcept;

    /** Blends the last L = clamp(lengthSamples, 2, 1024) samples with equal power into the
        first L taken backwards, so that the last sample equals the first. Samples before
        the last L are untouched. */
    void crossfadeEdges (Frame& frame, int lengthSamples);

    /** A zero-phase fourth-order low-pass on the spectrum: harmonic k is scaled by
        1 / sqrt(1 + (k / c)^8), c = max(cutoffHarmonic, 1); removes DC. Allocates. */
    void filter (Fft& fft, Frame& frame, int cutoffHarmonic);

    /** Sample and hold in runs of 2048 / max(steps, 1) samples (at least 1), each run
        holding its first sample; steps ≥ 1025 changes nothing. */
    void sampleRedux (Frame& frame, int steps) noexcept;

    //==============================================================================
    /** Analyses the frame, lets edit change the spectrum and replaces the frame by the
        resynthesis. An empty edit raises std::bad_function_call with the frame unchanged.
        Allocates. */
    void processSpectrum (Fft& fft, Frame& frame, const std::function<void (Spectrum&)>& edit);

    /** Analyses every frame into a list of spectra in frame order, calls edit once on the
        whole list and replaces each frame by the resynthesis of its spectrum. An empty edit
        raises std::bad_function_call with the frames unchanged. Allocates. */
    void processAllSpectra (Fft& fft, Table& frames, const std::function<void (std::vector<Spectrum>&)>& edit);

    //==============================================================================
    /** The grid values of the editor panel a process reads. Columns and rows are clamped
        to 1 … 64, the panel's range. */
    struct Grid
    {
        Grid (int columns, int rows) noexcept;

        int columns, rows;

        /** 2048 / columns: the fade and cross-fade length of the "Grid Size" entries. */
        int fadeLength() const noexcept { return frameSize / columns; }
        /** max(columns / 2, 1): the radius of the blurs. */
        int blurRadius() const noexcept { return std::max (columns / 2, 1); }
        /** 2 · columns, in harmonics. */
        int filterCutoff() const noexcept { return 2 * columns; }
        /** columns · rows. */
        int reduxSteps() const noexcept { return columns * rows; }
    };

    /** Runs SINGLE menu entry op (0 … 9) on one frame with the panel's grid. Entry 10
        ("Send to Noise Oscillator") and any other op change nothing: that entry is not a
        frame edit. Allocates. */
    void applySingle (Fft& fft, Frame& frame, int op, int gridColumns, int gridRows);
}

/** The 11 texts of the SINGLE menu in operation order (item id = op + 1). */
juce::StringArray wtFrameProcessNames();
