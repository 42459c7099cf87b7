#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Sizes and places the editor's window within the display it is on: the largest interface
    scale whose window (the scaled canvas and the frame around it) fits the display's usable
    area, and where a window moves so that it lies on that area. Plain arithmetic; the editor
    measures the area and the frame.
*/
namespace ScreenFit
{
    /** Range of any interface scale. */
    constexpr float minScale = 0.5f, maxScale = 2.0f;

    /** The largest scale in minScale .. maxScale at which a canvas of canvasWidth x
        canvasHeight (sized as round(canvas x scale)) plus frame fits area; minScale when even
        that does not fit, maxScale for an empty area (nothing known about the display). */
    float largestScale (juce::Rectangle<int> area, juce::BorderSize<int> frame, int canvasWidth, int canvasHeight) noexcept;

    /** True when scale is at most limit (within the size box's rounding to whole percents). */
    bool fits (float scale, float limit) noexcept;

    /** bounds moved, not resized, into area: as far as needed to lie inside it, or to its
        top-left corner when larger than it; unchanged for an empty area. */
    juce::Rectangle<int> movedInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area) noexcept;
}
