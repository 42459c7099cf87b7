#pragma once

#include "engine/mod/ShapePoint.h"
#include "ui/pages/mod/LfoBuses.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class LfoEditor;

/*  How the LFO shape editor paints: in the "Normal" mode the grid, beat ticks, the stored
    shape when the buses move it, the smoothing preview, the filled curve, the curve handles,
    the bus ranges of linked points, loopback markers, points, the selection rectangle, the
    playhead and a hint line; in the other modes a plain grid under their views.
    Message thread only; painting allocates its paths.
*/
namespace LfoShapePainter
{
    /** Paints the editor. */
    void paint (juce::Graphics& g, const LfoEditor& editor);

    /** The step in beats between beat ticks over a cycle of cycleBeats on a plot plotWidth px
        wide: from a sixteenth up, doubled while more than 64 ticks or ticks closer than 5 px
        would result. 0 when there is nothing to tick. */
    double beatTickStep (double cycleBeats, float plotWidth) noexcept;

    /** The smoothing preview over one cycle: 512 display values of the shape through the
        LFO's one-pole smoothing (smooth 0..1, period in seconds), settled into its periodic
        state and laid out by the playing direction (0 forward, 1 reverse, 2 ping-pong);
        entries no phase lands on repeat the value before. */
    std::vector<float> smoothedCycle (const std::vector<Mod::ShapePoint>& shape, float smooth,
                                      double periodSeconds, int direction);

    /** Where a point's bus link is drawn: the range bar (8 px across), the arrowhead towards
        the end the bus can reach (both ways: no arrow) and the live position. */
    struct LinkMarks
    {
        juce::Rectangle<float> bar;
        float endLo = 0.0f, endHi = 0.0f;   ///< bar ends along the link's axis
        bool bothWays = false;
        juce::Point<float> tip, baseA, baseB, live;
    };

    /** The marks of a y link (yLink) or x link of point p on a plot, for a bus range and the
        bus's live value. */
    LinkMarks linkMarks (juce::Rectangle<float> plot, const Mod::ShapePoint& p, LfoBuses::Range range,
                         float live, bool yLink) noexcept;

    /** True when the shape the buses move differs from the stored one by more than 1e-4 in
        some point's x, y or curve. */
    bool differs (const std::vector<Mod::ShapePoint>& moved, const std::vector<Mod::ShapePoint>& stored) noexcept;
}
