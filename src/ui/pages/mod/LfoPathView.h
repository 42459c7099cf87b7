#pragma once

#include <juce_graphics/juce_graphics.h>

class LfoEditor;

/*  The LFO editor's view in "Path" mode: the closed curve through the path's points with
    its gaps, the start arrow, the points, the trail of the sounding voice with the output
    axis guide, a title and a help line; and the hit tests the mouse handling uses.
    Message thread only; painting allocates its paths.
*/
namespace LfoPathView
{
    /** Paints the view over the editor's grid. */
    void paint (juce::Graphics& g, const LfoEditor& editor);

    /** The first point whose drawn position is less than 9 px from mouse, else -1. */
    int pointAt (const LfoEditor& editor, juce::Point<float> mouse);

    /** The segment of the closest of 15 samples per segment less than 9 px from mouse (a
        later sample wins only when strictly closer), else -1. */
    int segmentAt (const LfoEditor& editor, juce::Point<float> mouse);

    /** The loop's included segments (a) and its gaps (b) on screen, 41 samples per
        segment; a segment continues the line before it only when both are included. */
    void curves (const LfoEditor& editor, juce::Path& a, juce::Path& b);

    /** The title: "PATH  OUT X", or "... Y" for the Y and Z axes. */
    juce::String title (const LfoEditor& editor);

    /** The help line for a gap mode. */
    juce::String helpText (int gapMode);
}
