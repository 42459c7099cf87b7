#pragma once

class TavrinAudioProcessor;

/** [any] Whether sync rate row `row` may be chosen: straight rows and "fast" always, the
    triplet rows with trip, the dotted rows with dot. False outside the table. */
bool isSyncRateAllowed (int row, bool trip, bool dot) noexcept;

/** [any] The rate row an edit of the "Beat" value lands on. A drag goes to the allowed row
    nearest the attempted value; a step (wheel, keys, click) that the nearest allowed row
    would pull back to the current row moves on to the next allowed row in its direction,
    staying put at the end of the table. */
int snapSyncRate (double attempted, double current, bool dragging, bool trip, bool dot) noexcept;

/** [message] Carries Rise and Delay of LFO lfo (0-based) over from seconds into note lengths
    (toNoteLengths) or back, at the engine's tempo (at least 20 BPM). A pair whose two
    parameters do not both exist is left alone. */
void convertLfoTimes (TavrinAudioProcessor& processor, int lfo, bool toNoteLengths);
