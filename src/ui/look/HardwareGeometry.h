#pragma once

#include <juce_graphics/juce_graphics.h>

/** The measurements behind the "Studio Hardware 2.0" painters, as pure functions of the
    sizes the painters receive. */
namespace HardwareGeometry
{
/** Panels over 120 x 60 carry four screws. */
bool panelHasScrews (float width, float height) noexcept;

/** Screens at least 80 x 40 carry a graticule. */
bool screenHasGraticule (float width, float height) noexcept;
/** Graticule columns of a screen w wide: w / 34 clamped to 6..16. */
int graticuleColumns (float width) noexcept;
/** Graticule rows of a screen h high: h / 26 clamped to 4..10. */
int graticuleRows (float height) noexcept;
/** Screens over 60 wide carry a vignette. */
bool screenHasVignette (float width) noexcept;
/** Screens over 24 high carry a reflection. */
bool screenHasReflection (float height) noexcept;
/** The bezel width of a screen. */
float screenBezel (float width, float height) noexcept;

enum class KnobClass { small, medium, large };

/** The proportions of a knob of radius rho. */
struct Knob
{
    KnobClass sizeClass = KnobClass::small;
    float arcRadius = 0.0f;
    float arcWidth = 0.0f;
    float pointerWidth = 0.0f;
    int tickIntervals = 0; ///< 0 for small knobs (no tick scale)
    float bodyRadius = 0.0f;
    bool hasBody = false;  ///< false when the body would be under 3
    int gripLines = 0;     ///< 0 when the body is too small for grip lines
    float capRadius = 0.0f;
};

Knob knob (float radius) noexcept;

/** True when the value arc between zeroAngle and angle is long enough to draw. */
bool knobHasValueArc (float zeroAngle, float angle) noexcept;
/** True when a tick at angle a is lit by the value arc. */
bool knobTickLit (float a, float zeroAngle, float angle) noexcept;
} // namespace HardwareGeometry
