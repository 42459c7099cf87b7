#pragma once

#include "engine/mod/ShapePoint.h"

#include <vector>

/*  The list operations of the LFO shape editor, on plain point lists: painting one grid
    column, the loopback point, removing points and the two flips. Each takes the list and
    returns or changes it without touching the processor; the editor commits the result.
    [any] All of them allocate.
*/
namespace LfoShapeEdit
{
    /** Painting tools: 1 paints flat steps, 2 rising ramps, 3 falling ramps. */
    enum Tool
    {
        editPoints = 0,
        paintFlat = 1,
        paintRampUp = 2,
        paintRampDown = 3
    };

    /** Column `column` of a grid of `columns` over the list replaced by a step (flat tool) or
        a ramp (the ramp tools) reaching `value` (clamped to 0..1). The shape left and right of
        the column is kept; runs of equal points merge; the result is normalised. */
    std::vector<Mod::ShapePoint> paintCell (const std::vector<Mod::ShapePoint>& points, int columns,
                                            int column, float value, int tool);

    /** The loop flag moves to point `index` (0 .. count - 2); any other index only clears it. */
    void setLoopPoint (std::vector<Mod::ShapePoint>& points, int index);

    /** Removes the points the indexes name, except the first and the last point; indexes
        out of range or repeated are ignored. */
    void removePoints (std::vector<Mod::ShapePoint>& points, std::vector<int> indexes);

    /** y becomes 1 - y (vertical), or the list is mirrored in time (horizontal): point order
        and x reverse, each segment keeps its shape mirrored (its curve negated moves along),
        bus links stay with their points and the loop flag is cleared. Lists shorter than two
        points stay as they are. */
    void flip (std::vector<Mod::ShapePoint>& points, bool vertical);

    /** The index a new point at x takes: after every point whose x is at or below it. */
    int insertionIndex (const std::vector<Mod::ShapePoint>& points, float x) noexcept;
}
