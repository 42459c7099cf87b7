#pragma once

#include <juce_graphics/juce_graphics.h>

// The themed painters every page calls: the titled background of a group of controls, a
// display area ("screen") and the product logo. They read the current theme and palette at
// every call and keep nothing of them. Message thread only.

/** Paints a section panel filling area; titleX is the title's offset from the left edge.
    An empty title draws no title (nor, in "Studio Hardware", the accent line). */
void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent,
                       const juce::String& title, int titleX);

/** Paints a screen (display area) filling r with corner radius corner. */
void drawScreen (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** Draws the logo fitted into area, aspect ratio kept and centred; nothing when the embedded
    image does not decode. */
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area);

/** The width a section title takes in the current theme, margin included; 0 for "". */
int sectionTitleWidth (const juce::String& title);
