#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the OSC MAP window for one theme. */
struct OscMapPalette
{
    juce::Colour background, column, zoneBackground, title, titleText, accent, text, dimText;
};

/** [message] The palette of the current theme (currentTheme). */
OscMapPalette oscMapPalette();

/** [any] The palette of a theme 0..3 (clamped). */
OscMapPalette oscMapPaletteFor (int theme);
