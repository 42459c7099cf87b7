#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_core/juce_core.h>

/*  The wavetable editor's whole-table processes (its ALL menu). Stateless; they work on the
    editor's own copy of the frames, in place, on the message thread. The spectral entries
    analyse and resynthesise every frame, so their frames come back with zero mean and
    nothing at harmonic 1024; c_0 is never edited.
*/
namespace WTEdit
{
    /** The most frames a table holds. */
    constexpr int maxTableFrames = 256;

    /** A new table cut from all frames played back to back: samplesPerFrame (L, at least 1)
        source samples are stretched or squeezed into each new 2048-sample frame, read by
        linear interpolation, giving T / L frames (T the total source samples), at least 1
        and at most 256. L = 1024 turns each cycle into two half cycles; L = 4096 joins
        pairs of frames (an odd last frame is dropped). Allocates. */
    Table resizeFrames (const Table& frames, int samplesPerFrame);

    /** Applies ALL menu entry op (0 … 26, wtTableProcessNames) to the table in place; any
        other op, or an empty table, changes nothing. Entries 13, 14 and 15 may change the
        number of frames. currentFrame (clamped to the table) is read by entries 15, 17
        and 18; otherFrames, another oscillator's table that may be empty, only by entries
        19 to 21. Grid columns and rows are clamped to 1 … 64. Allocates. */
    void applyAll (Fft& fft, Table& frames, int op, int currentFrame, int gridColumns, int gridRows,
                   const Table& otherFrames);
}

/** The 27 texts of the ALL menu in operation order (item id = op + 1). */
juce::StringArray wtTableProcessNames();
