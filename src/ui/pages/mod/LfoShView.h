#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class LfoEditor;

/*  The LFO editor's view in "S&H" mode: a history of the output in the sounding voice,
    1600 columns scrolling from right to left over a window tied to the LFO's rate, with a
    dot at the newest value, the output bar and a title. Message thread only.
*/
namespace LfoShView
{
    /** Seconds the history spans: 8 x view (clamped 1..16) / rate (at least 0.01 cycles per
        second), within 0.05 .. 600. */
    double windowSeconds (int view, double rateHz) noexcept;

    /** The history ring of 1600 values (-1 = no voice), its newest column and the elapsed
        fraction of that column, as the editor keeps them. */
    struct Ring
    {
        std::vector<float>& values;
        int& newest;
        double& scroll;
    };

    /** Advances the ring by seconds over a window of windowSeconds and writes value (or -1
        when not live) into every column scrolled in and into the newest column. Sizes the
        ring on first use; allocates nothing after. */
    void push (Ring ring, double seconds, double windowSeconds, float value, bool live);

    /** Paints the view over the editor's grid. */
    void paint (juce::Graphics& g, const LfoEditor& editor);
}
