#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Painters for the surfaces of the "Studio Hardware 2.0" look: anodised metal panels with
// screws, recessed display screens with a graticule, menus, the editor header, bevelled
// display frames, soft shadows and glowing strokes. Each paints into the caller's Graphics,
// keeps no state but the shared noise texture, and leaves its last colour or gradient as
// the current fill. Angles are radians, 0 at twelve o'clock, clockwise. Message thread only.

/** The fixed colours of the "Studio Hardware 2.0" surfaces. */
namespace HardwareColours
{
inline const juce::Colour panelFace { 0xff1c1d21 };
inline const juce::Colour panelTitle { 0xffd8dde3 };
inline const juce::Colour screenFace { 0xff040507 };
inline const juce::Colour screenBezelBottom { 0xff3a3d44 };
inline const juce::Colour screwLight { 0xff9aa0a8 };
inline const juce::Colour screwDark { 0xff26282c };
inline const juce::Colour headerTop { 0xff17181b };
inline const juce::Colour headerBottom { 0xff0a0a0c };
inline const juce::Colour bandTop { 0xff2a2c31 };
inline const juce::Colour bandBottom { 0xff121316 };
inline const juce::Colour menuTop { 0xff202227 };
inline const juce::Colour menuBottom { 0xff121316 };

// push and power buttons
inline const juce::Colour buttonFace { 0xff2b2d33 };
inline const juce::Colour buttonFaceHighlighted { 0xff3a3d44 };
inline const juce::Colour powerRimTop { 0xffc9ced6 };
inline const juce::Colour powerRimBottom { 0xff2a2c30 };
inline const juce::Colour powerFace { 0xff24262b };
inline const juce::Colour powerFaceHighlighted { 0xff34373e };
inline const juce::Colour powerFaceOn { 0xff2a1214 };
inline const juce::Colour powerFaceBottom { 0xff0a0b0d };

// knobs and faders
inline const juce::Colour knobCapLight { 0xffb9bec6 };
inline const juce::Colour knobCapDark { 0xff4a4e55 };
inline const juce::Colour knobBodyTop { 0xff3e4148 };
inline const juce::Colour knobBodyBottom { 0xff070809 };
inline const juce::Colour faderCapTop { 0xffa9aeb6 };
inline const juce::Colour faderCapBottom { 0xff303237 };
inline const juce::Colour faderCapInsetTop { 0xff6c7078 };
inline const juce::Colour faderCapInsetBottom { 0xff1e2023 };
inline const juce::Colour faderSlotEdge { 0xff1a1b1f };

// the backlit VU meter
inline const juce::Colour vuFrameTop { 0xff3c3f45 };
inline const juce::Colour vuFrameBottom { 0xff111214 };
inline const juce::Colour vuFaceLight { 0xfffff1c8 };
inline const juce::Colour vuFaceDark { 0xffd89a3a };
inline const juce::Colour vuInk { 0xff2a1d10 };
inline const juce::Colour vuRed { 0xffd2231a };
inline const juce::Colour vuNeedle { 0xff141414 };

// the oscillator panel's bevelled frame: each side's two gradient ends
inline const juce::Colour oscFrameTopFrom { 0xff9aa0a9 };
inline const juce::Colour oscFrameTopTo { 0xff5c6068 };
inline const juce::Colour oscFrameBottomFrom { 0xff3a3d44 };
inline const juce::Colour oscFrameBottomTo { 0xff4c5058 };
inline const juce::Colour oscFrameLeftFrom { 0xff70747c };
inline const juce::Colour oscFrameLeftTo { 0xff4a4e55 };
inline const juce::Colour oscFrameRightFrom { 0xff3e4148 };
inline const juce::Colour oscFrameRightTo { 0xff2c2e33 };

// the keyboard's top edge, the oscillator map window and the clip page
inline const juce::Colour keyBedTop { 0xff2a2c31 };
inline const juce::Colour keyBedBottom { 0xff050506 };
inline const juce::Colour oscMapAccent { 0xfff0b44c };
inline const juce::Colour clipRed { 0xffe8282b };
inline const juce::Colour clipRecord { 0xffff5a52 };
inline const juce::Colour clipBlue { 0xff2f8cff };
inline const juce::Colour clipBlueInk { 0xff7fb8ff };
} // namespace HardwareColours

/** A soft shadow under a rounded rectangle: three stacked layers of black at 0.13 x opacity. */
void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, float yOffset, float opacity);

/** A soft shadow under a disc: four stacked discs of black at 0.11 x opacity. */
void drawCircleShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float yOffset, float opacity);

/** The shared 128 x 128 grain texture (seed 77), built on the first call. */
const juce::Image& getNoiseTexture();

/** Builds a new grain texture image. Allocates. */
juce::Image makeNoiseTexture();

/** The bold label font of the look at the given height (clamped to 0.1..10000). */
juce::Font makeHardwareFont (float height);

/** A cross-head screw of radius r with its cross turned by angle (plain screen radians). */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

/** A titled metal panel: lamp, title and underline in the accent, titleX from the left. */
void drawHardwarePanel (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent,
                        const juce::String& title, int titleX);

/** A recessed display screen. */
void drawHardwareScreen (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius);

/** A display grid of columns x rows cells with a brighter middle cross and minor ticks. */
void drawScreenGraticule (juce::Graphics& g, juce::Rectangle<float> r, int columns, int rows);

/** A combo box body: a small screen, with a faint ring when hovered. */
void drawHardwareComboBody (juce::Graphics& g, juce::Rectangle<float> r, bool hovered);

/** The background of a pop-up menu of the given size. */
void drawHardwareMenuBackground (juce::Graphics& g, int width, int height);

/** The editor's background and 58-pixel header band over the whole design area. */
void drawHardwareHeader (juce::Graphics& g, juce::Rectangle<int> area);

/** The four passes of a glowing stroke (halo, glow, core, pale centre): sets each pass's
    colour on g, then calls stroke with its width. */
void glowPasses (juce::Graphics& g, juce::Colour colour, float thickness, float intensity,
                 const std::function<void (float width)>& stroke);

/** The same four passes handed to stroke as widths with their colours, for a stroke that
    sets each colour itself. */
void glowPasses (juce::Colour colour, float thickness, float intensity,
                 const std::function<void (float width, juce::Colour passColour)>& stroke);

/** Strokes path with glowPasses; nothing for an empty path or an empty clip. */
void strokeGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness, float intensity);

/** A bevelled metal frame between the outer rectangle and the inner display rectangle. */
void drawOscPanelFrame (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner);

/** drawHardwarePanel and then drawOscPanelFrame, kept as one layer: the frame is copied with
    the panel's opaque middle rather than blended over it on every repaint. */
void drawHardwarePanelWithFrame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, const juce::String& title,
                                 int titleX, juce::Rectangle<float> outer, juce::Rectangle<float> inner);

/** Fills the quadrilateral a b c d with a gradient over its bounding box, top to bottom
    when vertical, else left to right. */
void fillBevelQuad (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                    juce::Point<float> d, juce::Colour from, juce::Colour to, bool vertical);

/** A glow stroke: curved joints and rounded ends. */
juce::PathStrokeType glowStroke (float width);
