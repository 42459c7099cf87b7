#pragma once

#include <juce_graphics/juce_graphics.h>

/** The measurements behind the "Retro Red" painters, as pure functions of the sizes the
    painters receive, so that the painters stay thin and the numbers can be checked. */
namespace RetroGeometry
{
/** How a key cap of a given bounds sits: corner, depth of its side, how far the face
    has sunk, and the face's top and height. */
struct KeyCap
{
    float corner = 0.0f;
    float depth = 0.0f;
    float press = 0.0f;
    float faceHeight = 0.0f;
    float faceTop = 0.0f;
};

KeyCap keyCap (juce::Rectangle<float> r, bool on, bool down) noexcept;

/** The margin of a lit key cap's LED strip, or 0 when the cap is too narrow for one. */
float keyCapLedMargin (float width) noexcept;

/** The LED ring, body and cap of a knob of outer radius R. */
struct Knob
{
    float ringRadius = 0.0f;
    int ledCount = 0;
    float ledRadius = 0.0f;
    float bodyRadius = 0.0f;
    int knurlLines = 0; ///< 0 when the body is too small for knurling
    float capRadius = 0.0f;
};

Knob knob (float outerRadius) noexcept;

/** True when a knob LED at angle a lies in the lit span between zeroAngle and angle. */
bool knobLedLit (float a, float zeroAngle, float angle) noexcept;

/** Scan lines of a glass screen h high: one every 3 pixels from y + 1, none up to 14 high. */
int screenScanLineCount (float height) noexcept;
/** Offset from the screen's top of scan line i. */
inline float screenScanLineOffset (int i) noexcept { return 1.0f + 3.0f * (float) i; }
/** Screens over 26 high carry a reflection. */
bool screenHasReflection (float height) noexcept;

/** Panels at least 140 x 70 carry four screws. */
bool panelHasScrews (float width, float height) noexcept;
/** The slot angle (radians) of screw i (0..3) of a panel at (x, y). */
float panelScrewAngle (int i, float x, float y) noexcept;
/** The name plate of a panel whose title is titleWidth wide. */
juce::Rectangle<float> namePlate (juce::Rectangle<float> area, int titleX, float titleWidth) noexcept;

/** The right end of a fader cap's red mark: the groove runs from x + 3 to x + w - 3 and
    the mark covers it up to 3 short of the cap's centre. */
float faderCapMarkEnd (juce::Rectangle<float> cap) noexcept;
} // namespace RetroGeometry
