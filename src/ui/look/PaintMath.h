#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Small geometry and colour helpers shared by the themed painters: rectangles whose
    computed sizes never go negative, the clock-face angle convention (0 at twelve o'clock,
    clockwise) and two-point gradients. */
namespace PaintMath
{
/** r with its width and height clamped at 0. */
inline juce::Rectangle<float> nonNegative (juce::Rectangle<float> r) noexcept
{
    return { r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()) };
}

/** A rectangle from position and size, the size clamped at 0. */
inline juce::Rectangle<float> rect (float x, float y, float w, float h) noexcept
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

/** r inset by d on every side, the size clamped at 0 (negative d grows it). */
inline juce::Rectangle<float> inset (juce::Rectangle<float> r, float d) noexcept
{
    return rect (r.getX() + d, r.getY() + d, r.getWidth() - 2.0f * d, r.getHeight() - 2.0f * d);
}

/** The point at angle a (radians, 0 at twelve o'clock, clockwise) and distance d from c. */
inline juce::Point<float> clockPoint (juce::Point<float> c, float a, float d) noexcept
{
    return { c.x + d * std::sin (a), c.y - d * std::cos (a) };
}

/** Square bounds of the disc of radius r about c (radius clamped at 0). */
inline juce::Rectangle<float> disc (juce::Point<float> c, float r) noexcept
{
    const auto rr = juce::jmax (0.0f, r);
    return { c.x - rr, c.y - rr, 2.0f * rr, 2.0f * rr };
}

/** A linear two-stop gradient from a at (x, y1) to b at (x, y2). */
inline juce::ColourGradient vertical (juce::Colour a, float y1, juce::Colour b, float y2, float x = 0.0f)
{
    return juce::ColourGradient (a, x, y1, b, x, y2, false);
}

/** A linear two-stop gradient from a at (x1, y) to b at (x2, y). */
inline juce::ColourGradient horizontal (juce::Colour a, float x1, juce::Colour b, float x2, float y = 0.0f)
{
    return juce::ColourGradient (a, x1, y, b, x2, y, false);
}

/** A radial gradient from a at the centre to b at the distance to edge. */
inline juce::ColourGradient radial (juce::Colour a, juce::Point<float> centre, juce::Colour b, juce::Point<float> edge)
{
    return juce::ColourGradient (a, centre, b, edge, true);
}

/** Runs paint with the clip kept off the whole pixels that a later opaque fill of the
    rounded rectangle r will cover completely: shadows and bezels under a surface cost
    nothing where the surface hides them, and the finished pixels are the same. The margin
    of 2 keeps the cut-out inside the surface under any scale from 0.5 up. */
template <typename Paint>
void beneathOpaqueRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float corner, Paint&& paint)
{
    juce::Graphics::ScopedSaveState save (g);
    const auto inner = [] (float left, float top, float right, float bottom)
    {
        return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (left), (int) std::ceil (top),
                                                         (int) std::floor (right), (int) std::floor (bottom));
    };
    const auto margin = juce::jmax (0.0f, corner) + 2.0f;
    for (const auto hidden : { inner (r.getX() + margin, r.getY() + 2.0f, r.getRight() - margin, r.getBottom() - 2.0f),
                               inner (r.getX() + 2.0f, r.getY() + margin, r.getRight() - 2.0f, r.getBottom() - margin) })
        if (hidden.getWidth() > 0 && hidden.getHeight() > 0)
            g.excludeClipRegion (hidden);
    paint();
}

/** The outline of the arc of radius about c from angle a0 to a1 (clock angles) stroked
    width wide with round ends, as a closed band: two concentric arcs joined by half discs.
    It fills the pixels strokePath would with a rounded stroke, at a fraction of the cost:
    the stroker joins every short segment of a flattened arc, and here each chord keeps
    within tolerance (user units) of its circle, so that long arcs take few points. A span
    of a full turn or more gives the whole ring, as the stroke does. Empty when the band
    would reach the centre or the angles are not finite (the caller strokes such an arc). */
inline juce::Path strokedArc (juce::Point<float> c, float radius, float width, float a0, float a1, float tolerance = 0.04f)
{
    juce::Path band;
    const auto half = 0.5f * width;
    if (! (half > 0.0f) || ! (radius - half > 0.5f) || ! std::isfinite (radius + half) || ! std::isfinite (a0) || ! std::isfinite (a1))
        return band;
    if (a1 < a0)
        std::swap (a0, a1);
    constexpr auto pi = juce::MathConstants<double>::pi;
    // Past a full turn the ends lie inside the ring.
    const auto span = juce::jmin ((double) a1 - (double) a0, 2.0 * pi + 0.02);
    const auto stepFor = [tolerance] (double r)
    {
        return juce::jlimit (0.01, 0.5, 2.0 * std::acos (juce::jlimit (0.0, 1.0, 1.0 - (double) tolerance / r)));
    };
    const auto outer = (double) radius + half, inner = (double) radius - half;
    const auto arcSteps = juce::jmax (1, (int) std::ceil (span / stepFor (outer)));
    const auto capSteps = juce::jmax (4, (int) std::ceil (pi / stepFor (half)));
    band.preallocateSpace (3 * (2 * arcSteps + 2 * capSteps + 4) + 1);

    // Points along an arc of radius r about (x, y) from angle from, turning by step each time
    // (a rotation per point in place of a sine and cosine).
    const auto addArc = [&band] (double x, double y, double r, double from, double step, int steps, bool startNew)
    {
        auto s = std::sin (from), co = std::cos (from);
        const auto ds = std::sin (step), dc = std::cos (step);
        for (int i = 0; i <= steps; ++i)
        {
            const juce::Point<float> p { (float) (x + r * s), (float) (y - r * co) };
            if (i == 0 && startNew)
                band.startNewSubPath (p);
            else
                band.lineTo (p);
            const auto ns = s * dc + co * ds;
            co = co * dc - s * ds;
            s = ns;
        }
    };
    const auto b = (double) a0, e = (double) a0 + span;
    const auto cx = (double) c.x, cy = (double) c.y;
    addArc (cx, cy, outer, b, span / arcSteps, arcSteps, true);
    addArc (cx + radius * std::sin (e), cy - radius * std::cos (e), half, e, pi / capSteps, capSteps, false);
    addArc (cx, cy, inner, e, -span / arcSteps, arcSteps, false);
    addArc (cx + radius * std::sin (b), cy - radius * std::cos (b), half, b + pi, pi / capSteps, capSteps, false);
    band.closeSubPath();
    return band;
}

/** c with its alpha byte replaced. */
inline juce::Colour alphaByte (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}
} // namespace PaintMath
