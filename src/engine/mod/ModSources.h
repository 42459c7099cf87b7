#pragma once

/*  The modulation sources by index, as the matrix and the voices number them: 0..14 the
    main outputs of LFOs 1..15, 15..29 the envelopes, then the fixed sources, with the X
    outputs of the LFOs at 46..60 and their Y outputs at 61..75.
*/

/** Number of modulation sources; a valid source index is 0..numModSources - 1. */
inline constexpr int numModSources = 84;

/** True when the source is an output of one of the 15 LFOs: its main (0..14), X (46..60)
    or Y (61..75) output. Negative and other indexes give false. [any] */
bool isLfoModSource (int source) noexcept;

/** The LFO (0..14) whose main, X or Y output the source is, or -1 when the source is no
    LFO output (negative indexes included). [any] */
int lfoIndexOfModSource (int source) noexcept;
