#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** A cleared ARGB canvas to paint into and probe, for painter tests without a display. */
struct PaintProbe
{
    explicit PaintProbe (int width = 120, int height = 120) : image (juce::Image::ARGB, width, height, true) {}

    void paint (const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Graphics g (image);
        painter (g);
    }

    /** The alpha of the pixel at (x, y), 0 outside the canvas. */
    int alphaAt (int x, int y) const
    {
        if (! image.getBounds().contains (x, y))
            return 0;
        return image.getPixelAt (x, y).getAlpha();
    }

    juce::Colour colourAt (int x, int y) const { return image.getPixelAt (x, y); }

    /** True when any pixel inside area has a non-zero alpha. */
    bool anyPainted (juce::Rectangle<int> area) const
    {
        area = area.getIntersection (image.getBounds());
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (data.getPixelColour (x, y).getAlpha() != 0)
                    return true;
        return false;
    }

    bool anyPainted() const { return anyPainted (image.getBounds()); }

    juce::Image image;
};
