#pragma once

#include <juce_graphics/juce_graphics.h>

// Painters for the surfaces of the "Retro Red" look: red lacquer, chrome trim, amber-lit
// glass displays. Each paints into the caller's Graphics, keeps no state and leaves its
// last colour or gradient as the current fill. Message thread only.

/** The fixed colours of the "Retro Red" look. */
namespace RetroColours
{
inline const juce::Colour lacquerRed { 0xffc0141f };
inline const juce::Colour cream { 0xffefe6d2 };
inline const juce::Colour tan { 0xffb9ab8c };
inline const juce::Colour darkRed { 0xff6e070e };
inline const juce::Colour displayInk { 0xff0d0907 };
inline const juce::Colour amber { 0xffffb347 };
inline const juce::Colour plateText { 0xff1b1210 };
inline const juce::Colour unlitLed { 0xff3a0a0c };
inline const juce::Colour slot { 0xff1a0204 };
inline const juce::Colour menuBackground { 0xff1c0d0b };
inline const juce::Colour knobCapTop { 0xff4a4a50 };
inline const juce::Colour knobCapBottom { 0xff050506 };
inline const juce::Colour faderGroove { 0xff111111 };
inline const juce::Colour powerFaceOff { 0xff40090c };
inline const juce::Colour powerFaceOffHighlighted { 0xff5a1418 };
inline const juce::Colour powerFaceOffBottom { 0xff120203 };
inline const juce::Colour editorBodyBottom { 0xff140103 };
inline const juce::Colour keyText { 0xff3a2a20 };
inline const juce::Colour keyTextOn { 0xff1a0d08 };
inline const juce::Colour menuHighlightTop { 0xffcc434b };
inline const juce::Colour menuHighlightBottom { 0xff930f17 };
inline const juce::Colour arpHeading { 0xfff6ecff };      ///< the arpeggiator panel's headings
inline const juce::Colour clipText { 0xfff2fff6 };       ///< the clip page's section captions
inline const juce::Colour oscMapBackground { 0xff7e3a3d }; ///< the oscillator map window
inline const juce::Colour oscMapColumn { 0xff6a2f32 };
inline const juce::Colour oscMapZone { 0xff1c1213 };
inline const juce::Colour oscMapAccent { 0xfff2a48f };

/** The dark ink of texts on the light header band, as ARGB words, opaque and at alpha 191 and 178. */
inline constexpr juce::uint32 headerInk = 0xff1e1612;
inline constexpr juce::uint32 headerInkAt191 = 0xbf1e1612;
inline constexpr juce::uint32 headerInkAt178 = 0xb21e1612;

/** The chrome gradient's stops, top to bottom (at 0, 0.45, 0.55 and 1), raised and sunk. */
inline constexpr juce::uint32 chromeRaised[] { 0xfff4f6f8, 0xffc4c8ce, 0xff8d929a, 0xff6a6f77 };
inline constexpr juce::uint32 chromeSunk[] { 0xff6f747c, 0xffa9aeb5, 0xffd2d6db, 0xfff0f2f5 };
} // namespace RetroColours

/** The chrome gradient over r, top to bottom; inverted gives the dark-top bezel variant. */
juce::ColourGradient makeChromeGradient (juce::Rectangle<float> r, bool inverted);

/** A soft shadow under a rounded rectangle: three stacked layers, each black at opacity / 3. */
void drawRetroDropShadow (juce::Graphics& g, juce::Rectangle<float> r, float corner, float yOffset, float opacity);

/** A soft shadow under a disc: three stacked discs, each black at the given opacity. */
void drawRetroDiscShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float yOffset, float opacity);

/** A glass display with scan lines and an amber glow in a chrome bezel. */
void drawRetroScreen (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** A combo box body: a small glass screen, with an amber ring when hovered. */
void drawRetroComboBody (juce::Graphics& g, juce::Rectangle<float> r, bool hovered);

/** The background of a pop-up menu of the given size. */
void drawRetroMenuBackground (juce::Graphics& g, int width, int height);

/** A red lacquered section panel with screws and, when the title is not empty, a chrome
    name plate with an LED in the accent colour, titleX from the panel's left. */
void drawRetroPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent,
                     const juce::String& title, int titleX);

/** The editor's body and its 58-pixel chrome header band over the whole design area. */
void drawRetroHeader (juce::Graphics& g, juce::Rectangle<int> area);

/** The lettering font of the name plates (bold 12, kerning 0.08). */
juce::Font retroPlateFont();
