#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_core/juce_core.h>

/*  The wavetable editor's frame sort: spectral keys of a frame and the orders of the SORT
    menu. Stateless, message thread.
*/
namespace WTEdit
{
    /** The sort key of one frame, from the magnitudes m_k of its harmonics 1 … 256:
        mode 0 the strongest harmonic's number (the lowest on a tie; 1 when silent),
        1 the centroid Σ k·m_k / (1e-9 + Σ m_k), 2 the strongest magnitude, 3 the number of
        harmonics within 60 dB of the strongest, 4 the highest such harmonic, 5 (and any
        other mode) m_1. A silent frame gives 1, 0, 0, 0, 0, 0. Allocates. */
    float spectralSortKey (Fft& fft, const Frame& frame, int mode);

    /** The new order of a table's frames for SORT mode 0 … 7 (wtSortModeNames): sorted
        table position p takes old frame order[p]. Modes 0 … 5 sort by ascending key,
        stably; 6 shuffles with a randomly seeded generator; 7 reverses. Any other mode
        keeps the order. Allocates. */
    std::vector<int> sortOrder (Fft& fft, const Table& frames, int mode);
}

/** The 8 sort mode texts, in mode order. */
juce::StringArray wtSortModeNames();
