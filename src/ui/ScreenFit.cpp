#include "ui/ScreenFit.h"

#include <cmath>

namespace ScreenFit
{
    float largestScale (juce::Rectangle<int> area, juce::BorderSize<int> frame, int canvasWidth, int canvasHeight) noexcept
    {
        if (area.isEmpty() || canvasWidth <= 0 || canvasHeight <= 0)
            return maxScale;

        const auto width = area.getWidth() - frame.getLeftAndRight();
        const auto height = area.getHeight() - frame.getTopAndBottom();
        // round (canvas x s) stays within a whole number of pixels as long as canvas x s does.
        auto s = juce::jmin ((float) width / (float) canvasWidth, (float) height / (float) canvasHeight);
        s = juce::jlimit (minScale, maxScale, s);
        // The float quotient may land a hair above the exact one.
        while (s > minScale
               && (juce::roundToInt ((float) canvasWidth * s) > width || juce::roundToInt ((float) canvasHeight * s) > height))
            s = juce::jmax (minScale, std::nextafter (s, 0.0f));
        return s;
    }

    bool fits (float scale, float limit) noexcept
    {
        return scale <= limit + 1.0e-4f;
    }

    juce::Rectangle<int> movedInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area) noexcept
    {
        if (area.isEmpty())
            return bounds;
        const auto x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - bounds.getWidth()), bounds.getX());
        const auto y = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()), bounds.getY());
        return bounds.withPosition (x, y);
    }
}
