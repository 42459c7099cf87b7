#pragma once

class TavrinAudioProcessor;

/** The voices' memory that the patch plays, committed ahead of the audio thread.

    A voice keeps the arrays of its spectral oscillators, the delay lines of their output
    warps and its filters' delay lines in memory whose pages the system commits only when
    first written (LazyZeroMemory), so that a patch that never plays them costs no resident
    memory for them. Left to the first note,
    a chord on a spectral oscillator or a delay-based filter would take thousands of page
    faults in its one block. Whoever prepares a processor's audio commits them first for
    the oscillators that are Spectral (or Granular with a PD or FM warp) and the filters that
    are on with a delay-based type:
    prepareToPlay, a restore or a preset load (the last step of applyState) and the
    processor's timer (for a choice the host or the editor changed meanwhile).
*/
namespace PlayedPages
{
    /** [any, not audio] Commits the spectral arrays of every voice for each oscillator whose
        type is Spectral, its output warps' lines where a warp delays the output, and the
        lines each filter's type writes, where they are not committed yet. The audio thread may run beside it: committing leaves the memory's
        contents as they are. */
    void commit (TavrinAudioProcessor& processor);
}
