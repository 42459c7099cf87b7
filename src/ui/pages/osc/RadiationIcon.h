#pragma once

#include <juce_graphics/juce_graphics.h>

/** [message] Draws the three-blade radiation symbol: blades of radius `radius` around a hole
    of 0.3 radius, a ring at 1.2 .. 1.32 radius and a centre dot of 0.2 radius, rotated by
    `rotation` (radians, clockwise) about `centre`. A fully transparent glow colour leaves the
    dot in `colour`; any other fills the dot with it and rims it in `colour`. */
void drawRadiationIcon (juce::Graphics& g, juce::Point<float> centre, float radius, float rotation,
                        juce::Colour colour, juce::Colour glow);
