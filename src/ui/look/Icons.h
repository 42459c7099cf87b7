#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small monochrome vector icons, by the number the icon buttons pass. */
enum class IconKind
{
    save = 0,
    list,
    undo,
    redo,
    previous,
    next,
    gear,
    search,
    play
};

/** Paints icon kind (0..8, see IconKind) into the square centred in area, in colour.
    The colour is set as the current fill first; other kinds paint nothing. Message thread. */
void drawIcon (juce::Graphics& g, int kind, juce::Rectangle<float> area, juce::Colour colour);
