#pragma once

#include "ui/look/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Selects a theme for one test and puts the process-wide theme state back afterwards. */
struct ScopedTheme
{
    explicit ScopedTheme (int theme) { selectThemePalette (theme); }
    ~ScopedTheme()
    {
        selectThemePalette (savedTheme);
        uiSettingsLoaded = savedLoaded;
    }

    int savedTheme = currentTheme;
    bool savedLoaded = uiSettingsLoaded;

    ScopedTheme (const ScopedTheme&) = delete;
    ScopedTheme& operator= (const ScopedTheme&) = delete;
};

/** An image of the given size filled with one colour, painted into by paint. */
template <typename Paint>
juce::Image paintImage (int width, int height, juce::Colour fill, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (fill);
    paint (g);
    return image;
}

/** The largest channel difference between two colours. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

/** True when two images differ anywhere inside area. */
inline bool differIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}
