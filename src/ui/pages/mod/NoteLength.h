#pragma once

/** [any] The nearest note length to seconds at bpm (below 20 counts as 20), as an index of the
    note-length list that begins with "0": 0 for 0.0005 s or less, else 1 + the position in the
    shortest-first table whose length is nearest on a logarithmic scale (the shorter on a tie). */
int noteLengthIndex (double seconds, double bpm) noexcept;
