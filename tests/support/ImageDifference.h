#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** The largest difference of any channel (red, green, blue or alpha) between two images of
    one size: how far a cached or faster drawing strays from the direct one. */
inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()));
            worst = juce::jmax (worst, std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
        }
    return worst;
}
