#pragma once

#include <juce_graphics/juce_graphics.h>

// The header plate picture of an effect module: a small icon per effect type above the
// effect's title. Drawn by the module's face. Message thread only.

/** Draws the icon and title of effect type `type` (0..16) into area, in colour (the type's
    colour) and, when off, desaturated at 55 % alpha. */
void drawFxHeader (juce::Graphics& g, juce::Rectangle<float> area, int type, juce::Colour colour, bool on);

/** The header title of a type: "DISTORTION", "EQUALIZER", "HYPER", "COMPRESSOR", the
    splitters' "SPLITTER ..." names, else the registry name in upper case. */
juce::String fxHeaderTitle (int type);

/** The title's font height: min (0.8 x stripHeight, 15), times 0.92 while the title is
    wider than width - 2 (at most 12 times, never below 0.1). */
float fxHeaderTitleHeight (const juce::String& title, float stripHeight, float width);
