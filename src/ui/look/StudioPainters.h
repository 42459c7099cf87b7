#pragma once

#include <juce_graphics/juce_graphics.h>

// Painters of the "Studio Hardware" theme's sliders: a recessed slot and a knurled knob.
// Angles are radians, 0 at twelve o'clock, clockwise. Message thread only.

/** The fixed colours of the "Studio Hardware" controls. */
namespace StudioColours
{
inline const juce::Colour knobBodyTop { 0xff474b54 };
inline const juce::Colour knobBodyBottom { 0xff0f1013 };
inline const juce::Colour knobCapLight { 0xff5a5f69 };
inline const juce::Colour knobCapDark { 0xff17191d };
inline const juce::Colour faderCapTop { 0xff60646e };
inline const juce::Colour faderCapBottom { 0xff1e2025 };
inline const juce::Colour powerRimTop { 0xff6a6e77 };
inline const juce::Colour powerRimBottom { 0xff141518 };
inline const juce::Colour powerFace { 0xff30333a };
inline const juce::Colour powerFaceBottom { 0xff15171a };
} // namespace StudioColours

/** A recessed slider slot in the palette's track colour with an inner top shadow. */
void drawStudioSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** A shaded metal knob of radius radius about centre with its pointer at angle; knurled
    when the radius is at least 9. */
void drawStudioKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
