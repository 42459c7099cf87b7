#pragma once

#include <juce_graphics/juce_graphics.h>

// Painters of the "Studio Hardware" theme's sliders: a recessed slot and a knurled knob.
// Angles are radians, 0 at twelve o'clock, clockwise. Message thread only.

/** A recessed slider slot in the palette's track colour with an inner top shadow. */
void drawStudioSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** A shaded metal knob of radius radius about centre with its pointer at angle; knurled
    when the radius is at least 9. */
void drawStudioKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
