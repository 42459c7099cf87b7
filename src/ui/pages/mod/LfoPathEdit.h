#pragma once

#include "engine/mod/LfoPath.h"

/*  The edits the path view's mouse handling makes to an LFO path: gap modes, clicks on
    segments, inserting and removing points. Plain functions on a path value; the editor
    commits the result. Any thread; they allocate.
*/
namespace LfoPathEdit
{
    /** Fits the gap list to a gap mode and returns the mode clamped to 0..2: 0 takes every
        gap out, 1 leaves exactly one (the last segment when there was none, else the first
        listed), 2 keeps the list. Tidies the list. */
    int applyGapMode (LfoPath& path, int mode);

    /** A single click on segment s (0 .. points - 1): in gap mode 1 the one gap moves to s;
        in mode 2 s is put back when it is a gap, else taken out while fewer gaps than points
        remain; mode 0 changes nothing. Returns false when nothing was clicked (s < 0 or
        mode 0). Tidies the list. */
    bool clickSegment (LfoPath& path, int gapMode, int s);

    /** Takes segment s out when it is in the loop, else puts it back (undoes a click). */
    void toggleGap (LfoPath& path, int s);

    /** The segment whose curve passes nearest p (unit coordinates), sampled 8 times per
        segment; the first of equal distances wins. -1 without points. */
    int nearestSegment (const LfoPath& path, LfoPath::Point p);

    /** Inserts p into the segment nearest it. Later gaps move up by one, and a gap split in
        two stays a gap on both halves. */
    void insertPoint (LfoPath& path, LfoPath::Point p);

    /** Removes point h when the path has more than 3 points. The two segments that meet
        there merge into one, a gap when either was. Returns whether a point went. */
    bool removePoint (LfoPath& path, int h);
}
