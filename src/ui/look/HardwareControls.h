#pragma once

#include <juce_graphics/juce_graphics.h>

// Painters for the controls and meters of the "Studio Hardware 2.0" look: push, arrow and
// power buttons, knobs with a tick scale and a cached brushed-metal cap, fader caps,
// tracks and fills, and a backlit VU meter. Each paints into the caller's Graphics and
// leaves its last colour or gradient as the current fill. Angles are radians, 0 at twelve
// o'clock, clockwise. Message thread only.

/** A bevelled push button face, lit in the accent colour when on. */
void drawHardwareButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent,
                         bool highlighted, bool down);

/** An unlit button with a glowing triangle turned by turns full turns (0 right, 0.25 down). */
void drawHardwareArrowButton (juce::Graphics& g, juce::Rectangle<float> r, float turns, juce::Colour accent,
                              bool highlighted, bool down);

/** A round power switch in the square r; the symbol glows in the accent when on. */
void drawHardwarePowerButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent,
                              bool highlighted, bool down);

/** A knob of radius rho: tick scale, track, value arc between zeroAngle and angle, body
    with grip lines, brushed cap and pointer. Leaves the resampling quality at high. */
void drawHardwareKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle,
                       float endAngle, float zeroAngle, float angle, juce::Colour accent);

/** The brushed-metal knob cap for an integer diameter, rendered once at twice the size
    (at least 8 x 8) and cached for the life of the process. Allocates on a new diameter. */
const juce::Image& getKnobCapImage (int diameter);

/** Renders a new knob cap image for a diameter, uncached. Allocates. */
juce::Image renderKnobCapImage (int diameter);

/** A fader cap with grip grooves and an index line in the accent. */
void drawHardwareFaderCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent);

/** A fader slot and, when scale is not empty, its tick scale. */
void drawHardwareFaderTrack (juce::Graphics& g, juce::Rectangle<float> slot, juce::Rectangle<float> scale);

/** A lit fill over the column's x range between heights y1 and y2; nothing under 0.5 apart. */
void drawHardwareFaderFill (juce::Graphics& g, juce::Rectangle<float> column, float y1, float y2, juce::Colour accent);

/** The needle angle of the VU meter for a level in dB: -0.74 at -20 dB and below, +0.74
    at about +3 dB and above, compressed towards the top. */
float vuNeedleAngle (float dB) noexcept;

/** A backlit needle meter showing levelDb, with label under the scale. */
void drawVuMeter (juce::Graphics& g, juce::Rectangle<float> r, float levelDb, const juce::String& label);
