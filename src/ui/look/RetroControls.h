#pragma once

#include <juce_graphics/juce_graphics.h>

// Painters for the controls of the "Retro Red" look: cream key caps, arrow keys, a chrome
// power switch, fader slots and caps and the LED-ring knob. Each paints into the caller's
// Graphics, keeps no state and leaves its last colour or gradient as the current fill.
// Angles are radians, 0 at twelve o'clock, clockwise. Message thread only.

/** A cream key cap that sinks when pressed (down) or latched (on), with an LED strip in
    the accent colour when on and wider than 16. */
void drawRetroButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent,
                      bool highlighted, bool down);

/** An unlit key cap with an embossed arrow turned by turns full turns (0 right, 0.25 down). */
void drawRetroArrowButton (juce::Graphics& g, juce::Rectangle<float> r, float turns, juce::Colour colour,
                           bool highlighted, bool down);

/** A round chrome-rimmed power switch in the square r, glowing in colour when on. */
void drawRetroPowerButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour colour,
                           bool highlighted, bool down);

/** A recessed fader slot. */
void drawRetroSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** A chrome fader cap with a grooved red index mark. */
void drawRetroFaderCap (juce::Graphics& g, juce::Rectangle<float> r);

/** A knob of outer radius R: an LED ring over the rotary range lit between zeroAngle and
    angle, a knurled chrome body and a dark cap with a pointer at angle. */
void drawRetroKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle,
                    float endAngle, float zeroAngle, float angle, juce::Colour accent);
