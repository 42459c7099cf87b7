/*
 * Paints skeuomorphic buttons, knobs, fader parts and a VU meter with juce::Graphics. Push
 * buttons, knobs, fader caps and fader tracks go through LayerCache: the public function tidies
 * its input, gives an anchor, a reach around it and a key, and a lambda paints the control at
 * whatever point it is handed. What changes the pixels must therefore be in the key, position
 * excepted, and each kind of layer starts its key with a number of its own. A knob nests this: its
 * whole-knob layer is built from smaller shared layers, with the value arc, grip lines and pointer
 * drawn between them. The power button, fader fill and VU meter are painted directly on each call.
 */
#include "ui/look/HardwareControls.h"

#include "ui/look/FontShim.h"
#include "ui/look/HardwareGeometry.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/UiColours.h"

#include <cmath>
#include <map>

namespace
{
/** The face of a push button: the bounds less a pixel, with two pixels left for the shadow. */
juce::Rectangle<float> buttonFace (juce::Rectangle<float> r) noexcept
{
    // The half-pixel origin puts a one-pixel outline of the face exactly on a pixel row or column.
    // A 40 by 20 button gets a 39 by 17 face, and a height of 3 or less gives a face of no height
    // instead of a negative one.
    const auto w = juce::jmax (0.0f, r.getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, juce::jmax (0.0f, r.getHeight() - 1.0f) - 2.0f);
    return { r.getX() + 0.5f, r.getY() + 0.5f, w, h };
}

// Angles are radians clockwise from twelve o'clock, as addCentredArc takes them. A negative
// radius, which insets on tiny controls can produce, becomes zero.
juce::Path centredArc (juce::Point<float> c, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (c.x, c.y, juce::jmax (0.0f, radius), juce::jmax (0.0f, radius), 0.0f, from, to, true);
    return p;
}
} // namespace

// The uncached painter behind drawHardwareButton. It works from back to front (shadow, black rim,
// face, top edge, outline), so the order of the fills matters.
static void paintHardwareButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, bool highlighted, bool down)
{
    auto F = buttonFace (r);
    // The corner is 28 % of the full height, capped at 5: a button 10 high gets 2.8, and from
    // about 18 high the cap applies.
    const auto e = juce::jmin (0.28f * r.getHeight(), 5.0f);

    // The shadow is placed from the unpressed face, so it has to come before the translate below;
    // otherwise it would travel down with the pressed face.
    drawDropShadow (g, F, e, down ? 0.8f : 1.8f, 0.9f);
    if (down)
        F.translate (0.0f, 1.0f);

    // The rim's corner radius grows by the same 0.8 as its sides, which keeps it equally wide
    // around the corners.
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (PaintMath::inset (F, -0.8f), e + 0.8f);

    float highlight;
    if (on)
    {
        // The halo reaches three pixels past the face and so tints the black rim too; the face
        // filled next covers its middle. It has to stay inside the eight-pixel margin that
        // drawHardwareButton gives the layer.
        g.setColour (PaintMath::alphaByte (accent, 0x38));
        g.fillRoundedRectangle (PaintMath::inset (F, -3.0f), e + 3.0f);
        g.setGradientFill (PaintMath::vertical (accent.brighter (0.45f), F.getY(), accent.darker (0.35f), F.getBottom(), F.getX()));
        g.fillRoundedRectangle (F, e);
        g.setGradientFill (PaintMath::radial (juce::Colour (UiColours::whiteAt115), F.getCentre(), juce::Colour (UiColours::transparentWhite), { F.getRight(), F.getCentreY() }));
        g.fillRoundedRectangle (PaintMath::inset (F, 1.0f), e);
        highlight = 0.5f;
    }
    else
    {
        // Only the unlit face looks at highlighted; a lit button is painted the same either way.
        const auto base = highlighted ? HardwareColours::buttonFaceHighlighted : HardwareColours::buttonFace;
        g.setGradientFill (PaintMath::vertical (base.brighter (0.15f), F.getY(), base.darker (0.55f), F.getBottom(), F.getX()));
        g.fillRoundedRectangle (F, e);
        g.setColour (PaintMath::alphaByte (accent, 0x12));
        g.fillRoundedRectangle (PaintMath::inset (F, 1.5f), e);
        highlight = 0.14f;
    }

    // Starting and ending one corner radius in keeps this line on the straight part of the top
    // edge.
    g.setColour (juce::Colours::white.withAlpha (highlight));
    g.drawLine (F.getX() + e, F.getY() + 0.9f, F.getRight() - e, F.getY() + 0.9f, 1.0f);
    g.setColour (juce::Colour (UiColours::blackAt178));
    g.drawRoundedRectangle (F, e, 1.0f);
}

void drawHardwareButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, bool highlighted, bool down)
{
    // Done before the key is built, so that the key, the reach and the painting all use the same
    // size.
    r = PaintMath::nonNegative (r);
    // One layer per size, state and accent, shared by every button that looks alike.
    LayerCache::drawAnchored (g, r.getPosition(), { -8.0f, -8.0f, r.getWidth() + 16.0f, r.getHeight() + 16.0f },
                              LayerCache::makeKey ({ 41.0, r.getWidth(), r.getHeight(), on ? 1.0 : 0.0, (double) accent.getARGB(),
                                                     highlighted ? 1.0 : 0.0, down ? 1.0 : 0.0 }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  // The button is painted at p, not at its own position. The key
                                  // leaves the position out, so using r as it stands would bake
                                  // one button's place into a layer that others share.
                                  paintHardwareButton (lg, r.withPosition (p), on, accent, highlighted, down);
                              });
}

void drawHardwareArrowButton (juce::Graphics& g, juce::Rectangle<float> r, float turns, juce::Colour accent, bool highlighted, bool down)
{
    r = PaintMath::nonNegative (r);
    // The plate is an ordinary unlit button from the shared layer. The arrow is drawn live on top,
    // which is why turns needs no place in that key.
    drawHardwareButton (g, r, false, accent, highlighted, down);

    const auto face = buttonFace (r);
    const auto w = face.getWidth(), h = face.getHeight();
    // The arrow is 40 % of the face's width, at most 7, and half its height. On a 24 by 20 button
    // the face is 23 by 17, so the arrow is 7 by 8.5 and starts 8.5 from the left and 4.75 from
    // the top.
    const auto m = juce::jmin (7.0f, 0.4f * w);
    const auto t = 0.5f * h;
    const auto L = r.getX() + 0.5f + (w - m) / 2.0f;
    // The extra pixel when down matches the shift of the pressed face in paintHardwareButton; the
    // two have to change together.
    const auto T = r.getY() + 0.5f + (down ? 1.0f : 0.0f) + (h - t) / 2.0f;
    const auto M = T + t / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (L, T, L + m, M, L, T + t);
    // The triangle is built pointing right and turned clockwise about the middle of its box: 0
    // points right, 0.25 down, 0.5 left and 0.75 up.
    arrow.applyTransform (juce::AffineTransform::rotation (turns * juce::MathConstants<float>::twoPi, L + m / 2.0f, M));

    g.setColour (accent.withAlpha (highlighted ? 0.5f : 0.3f));
    g.strokePath (arrow, glowStroke (2.5f));
    g.setColour (accent.brighter (highlighted ? 0.5f : 0.2f));
    g.fillPath (arrow);
}

void drawHardwarePowerButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, bool highlighted, bool down)
{
    r = PaintMath::nonNegative (r);
    const auto c = r.getCentre();
    // The shadow and the rim's gradient take their radius from the width alone, while the ellipses
    // follow the rectangle, so the parts line up only when r is square.
    const auto R = r.getWidth() / 2.0f;

    drawCircleShadow (g, c, R - 1.0f, 1.3f, 1.0f);

    g.setGradientFill (PaintMath::vertical (HardwareColours::powerRimTop, c.y - R, HardwareColours::powerRimBottom, c.y + R, c.x));
    g.fillEllipse (r);

    // The rim is a fifth of the radius but never thinner than 1.6: a radius of 12 gives 2.4, and
    // below 8 the minimum applies.
    auto face = PaintMath::inset (r, juce::jmax (0.2f * R, 1.6f));
    if (down)
        face.translate (0.0f, 0.6f);
    // On takes precedence over highlighted, so a lit power button does not change when
    // highlighted.
    const auto top = on ? HardwareColours::powerFaceOn : highlighted ? HardwareColours::powerFaceHighlighted : HardwareColours::powerFace;
    g.setGradientFill (PaintMath::vertical (top, face.getY(), HardwareColours::powerFaceBottom, face.getBottom(), face.getX()));
    g.fillEllipse (face);

    const auto X = face.getX(), Y = face.getY(), W = face.getWidth(), H = face.getHeight();
    // The vertical radius is what is left of the height after 0.26 W at top and bottom. On a 20 by
    // 20 face it is 4.8, equal to the horizontal 0.24 W, so the arc is round and centred. A face
    // much wider than high would make it negative, hence the clamp.
    const auto ry = juce::jmax (0.0f, (H - 0.52f * W) / 2.0f);
    const juce::Point<float> arcCentre { X + W / 2.0f, Y + 0.26f * W + ry };
    juce::Path symbol;
    // The arc leaves a gap of 0.65 radians, about 37 degrees, on each side of twelve o'clock,
    // where the stem passes.
    symbol.addCentredArc (arcCentre.x, arcCentre.y, 0.24f * W, ry, 0.0f, 0.65f, juce::MathConstants<float>::twoPi - 0.65f, true);
    // The stem is a separate subpath, so no line joins it to the arc. It starts half a pixel above
    // the arc's topmost level and ends at its centre.
    symbol.startNewSubPath (X + W / 2.0f, Y + 0.26f * W - 0.5f);
    symbol.lineTo (arcCentre);

    if (on)
    {
        g.setColour (PaintMath::alphaByte (accent, 0x73));
        g.strokePath (symbol, glowStroke (4.0f));
        g.setColour (accent.brighter (0.6f));
    }
    else
    {
        g.setColour (juce::Colour (UiColours::whiteAt76));
    }
    // Both branches leave their colour set for this stroke; when on, it lies over the wider glow.
    g.strokePath (symbol, glowStroke (1.5f));
}

// Paints the brushed-metal cap from scratch: base gradient, angular streaks, rings, a centre
// dimple and a bevelled edge. This is several hundred fills, so painting code should ask
// getKnobCapImage instead.
juce::Image renderKnobCapImage (int diameter)
{
    // The image is twice the asked diameter, so it still has detail on scaled displays: 40 gives
    // 80 by 80 pixels. Diameters below 4, zero and negatives included, are treated as 4.
    const auto S = 2 * juce::jmax (diameter, 4);
    const auto Sf = (float) S;
    const auto r = Sf / 2.0f;
    const juce::Point<float> c { r, r };
    // Cleared to transparent, because the corners outside the disc are never painted.
    juce::Image image (juce::Image::ARGB, S, S, true);
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (HardwareColours::knobCapLight, 0.4f * r, 0.0f,
                                                 HardwareColours::knobCapDark, 1.6f * r, 2.0f * r, false));
        g.fillEllipse (0.0f, 0.0f, Sf, Sf);

        // Each wedge spans two degrees, narrow enough for a flat-edged triangle to pass for a
        // slice of the disc.
        constexpr int wedges = 180;
        const auto step = juce::MathConstants<float>::twoPi / (float) wedges;
        for (int i = 0; i < wedges; ++i)
        {
            const auto a0 = (float) i * step;
            const auto p0 = PaintMath::clockPoint (c, a0, r);
            const auto p1 = PaintMath::clockPoint (c, a0 + step, r);
            juce::Path wedge;
            wedge.addTriangle (c, p0, p1);
            // The glint peaks at 135 degrees clockwise from the top and, through the absolute
            // value, also opposite at 315. The sixth power keeps it narrow: 45 degrees off a peak
            // it has fallen to an eighth, and at 90 degrees to nothing.
            const auto s = std::pow (std::abs (std::cos (a0 - 0.75f * juce::MathConstants<float>::pi)), 6.0f);
            // The grain varies between 0.25 and 0.75 from wedge to wedge. It depends only on the
            // index, so each render of a size gives the same streaks.
            const auto grain = 0.5f + 0.25f * std::sin (12.9898f * (float) i);
            g.setColour (juce::Colours::white.withAlpha (0.03f * grain + 0.38f * s));
            g.fillPath (wedge);
            // The dark pass is weighted by 1 - s, so it deepens the streaks away from the glint
            // and leaves the glint bright.
            g.setColour (juce::Colours::black.withAlpha (0.05f * (1.0f - s) * grain));
            g.fillPath (wedge);
        }

        for (float v = 0.08f; v < 1.0f; v += 0.045f)
        {
            // The ring's radius in percent, cut to a whole number, picks its shade: 0.125 gives
            // 12, even and dark, while 0.215 gives 21, odd and light. Changing the step thus
            // alters the pattern of shades as well as the spacing.
            g.setColour (juce::Colour (((int) (100.0f * v)) % 2 == 1 ? UiColours::whiteAt6 : UiColours::blackAt9));
            g.drawEllipse (PaintMath::disc (c, v * r), 1.0f);
        }

        // The gradient reaches transparent exactly at the dimple's edge, so no outline shows
        // there.
        g.setGradientFill (PaintMath::radial (juce::Colour (UiColours::blackAt64), c, juce::Colours::transparentBlack, { c.x + 0.12f * r, c.y }));
        g.fillEllipse (PaintMath::disc (c, 0.12f * r));

        const juce::PathStrokeType plain (2.0f);
        g.setColour (juce::Colour (UiColours::whiteAt140));
        // The light arc runs over the upper left and the dark one over the lower right. Together
        // they span 6.3 radians, just over a full turn, so the ring closes without a gap.
        g.strokePath (centredArc (c, r - 1.5f, -2.4f, 0.9f), plain);
        g.setColour (juce::Colour (UiColours::blackAt115));
        g.strokePath (centredArc (c, r - 1.5f, 0.9f, 3.9f), plain);

        g.setColour (juce::Colour (UiColours::blackAt178));
        g.drawEllipse (0.5f, 0.5f, Sf - 1.0f, Sf - 1.0f, 1.0f);
    }
    return image;
}

// Returns the cap for a diameter, rendering it on the first request. Entries are never removed,
// and a std::map keeps its elements in place, so the reference stays valid after later insertions.
// The map has no lock, so calls must not overlap on different threads.
const juce::Image& getKnobCapImage (int diameter)
{
    static std::map<int, juce::Image> cache;
    if (const auto found = cache.find (diameter); found != cache.end())
        return found->second;
    // The argument is evaluated before emplace looks for the key, so without the find above each
    // call would render the cap again.
    return cache.emplace (diameter, renderKnobCapImage (diameter)).first->second;
}

namespace
{
/** The grip lines' shade as a fill: white whose alpha follows the angle of each pixel about
    the anchor, brightest at twelve o'clock. Filling the turned grip lines with it gives each
    line the shade of its angle in one pass, where a colour per line took a fill per line.
    Kept in the layer cache per body size, scale and phase; placed like a layer there. */
void fillGripLines (juce::Graphics& g, juce::Point<float> c, float P, const juce::Path& lines)
{
    // The mask holds one value per device pixel, so the geometry below is worked out in device
    // pixels and turned back into user units only for the fill.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto placed = LayerCache::placementFor (c, scale);
    const auto box = placed.valid && std::isfinite (P) ? LayerCache::deviceBoxFor (PaintMath::disc (placed.anchor, P + 1.0f), scale) : juce::Rectangle<int>();
    if (box.isEmpty())
    {
        // With no usable placement or size, the lines get one even shade, between the mask's
        // extremes of 0.03 and 0.14.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillPath (lines);
        return;
    }

    // The anchor in device pixels belongs in the key because each mask pixel's angle is measured
    // from it: the same knob at another fraction of a pixel needs another mask.
    const auto ax = placed.anchor.x * scale, ay = placed.anchor.y * scale;
    const auto key = LayerCache::makeKey ({ 24.0, P, ax, ay });
    auto* mask = LayerCache::find (key, box, scale);
    if (mask == nullptr)
    {
        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            // The inner scope ends the pixel access before the image is handed to the cache.
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < box.getHeight(); ++y)
                for (int x = 0; x < box.getWidth(); ++x)
                {
                    // Half a pixel is added to measure from the pixel's centre rather than its
                    // corner.
                    const auto dx = (float) (box.getX() + x) + 0.5f - ax, dy = (float) (box.getY() + y) + 0.5f - ay;
                    const auto d = std::sqrt (dx * dx + dy * dy);
                    // With y growing downwards, -dy / d is the cosine of the clock angle. Straight
                    // up gives q = 1 and alpha 0.14, the sides 0.5 and 0.0575, straight down 0 and
                    // 0.03. The test on d avoids dividing by zero at the anchor.
                    const auto q = d > 0.0f ? 0.5f - 0.5f * dy / d : 1.0f; // 0.5 + 0.5 cos of the clock angle
                    data.setPixelColour (x, y, juce::Colours::white.withAlpha (0.11f * q * q + 0.03f));
                }
        }
        mask = &LayerCache::store (key, box, scale, std::move (image));
    }
    // The offset moves the box in whole device pixels to where this knob sits. The translation
    // comes first, in device pixels, and the scaling then cancels the context's own: at scale 2,
    // device x 30 becomes 15 and lands on 30 again, so mask pixels meet screen pixels one to one.
    const auto at = box + placed.offset;
    g.setFillType (juce::FillType (*mask, juce::AffineTransform::translation ((float) at.getX(), (float) at.getY()).scaled (1.0f / scale)));
    g.fillPath (lines);
}

/** The knob drawn part by part: the fixed parts from shared layers, the turning ones live. */
void paintHardwareKnob (juce::Graphics& g, juce::Point<float> c, float rho, float startAngle, float endAngle,
                        float zeroAngle, float angle, juce::Colour accent)
{
    const auto k = HardwareGeometry::knob (rho);
    const auto A = k.arcRadius, T = k.arcWidth, B = k.pointerWidth;

    // The tick scale and the track come from one layer per set of lit ticks.
    const auto N = k.tickIntervals;
    // The lit ticks are packed as bits into one number for the key: ticks 0, 1 and 2 lit give 1 +
    // 2 + 4 = 7. A double holds this exactly up to bit 52, so more than 52 intervals could make
    // different patterns share a key. The test N > 0 also guards the division.
    double litTicks = 0.0;
    for (int i = 0; i <= N && N > 0; ++i)
        if (HardwareGeometry::knobTickLit (startAngle + (float) i * (endAngle - startAngle) / (float) N, zeroAngle, angle))
            litTicks += std::ldexp (1.0, i);
    // The key holds the lit pattern in place of the angles, so the layer is reused until a tick
    // changes state. The lambda may therefore use zeroAngle and angle only through knobTickLit.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({}, juce::jmax (rho + 3.0f, A + T + 2.0f)),
                              LayerCache::makeKey ({ 21.0, rho, startAngle, endAngle, (double) accent.getARGB(), litTicks }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  if (N > 0)
                                  {
                                      // The ticks never touch one another, so each kind fills as one path.
                                      juce::Path litGlow, litCore, major, minor;
                                      for (int i = 0; i <= N; ++i)
                                      {
                                          const auto a = startAngle + (float) i * (endAngle - startAngle) / (float) N;
                                          // Each fifth tick is major, and so is the last, whatever
                                          // its index: with 10 intervals, ticks 0, 5 and 10. Major
                                          // ticks start further in, and all end at the same
                                          // radius.
                                          const auto isMajor = i % 5 == 0 || i == N;
                                          const juce::Line<float> tick (PaintMath::clockPoint (p, a, (isMajor ? 0.865f : 0.9f) * rho), PaintMath::clockPoint (p, a, 0.995f * rho));
                                          if (HardwareGeometry::knobTickLit (a, zeroAngle, angle))
                                          {
                                              litGlow.addLineSegment (tick, 2.8f);
                                              litCore.addLineSegment (tick, 1.1f);
                                          }
                                          else
                                          {
                                              (isMajor ? major : minor).addLineSegment (tick, isMajor ? 1.1f : 0.9f);
                                          }
                                      }
                                      lg.setColour (juce::Colours::white.withAlpha (0.3f));
                                      lg.fillPath (major);
                                      lg.setColour (juce::Colours::white.withAlpha (0.13f));
                                      lg.fillPath (minor);
                                      // The glow goes beneath the cores, so it has to be filled
                                      // first.
                                      lg.setColour (PaintMath::alphaByte (accent, 0x47));
                                      lg.fillPath (litGlow);
                                      lg.setColour (accent.brighter (0.4f));
                                      lg.fillPath (litCore);
                                  }

                                  const auto track = centredArc (p, A, startAngle, endAngle);
                                  lg.setColour (juce::Colour (UiColours::blackAt217));
                                  lg.strokePath (track, glowStroke (T + 1.2f));
                                  lg.setColour (juce::Colour (UiColours::whiteAt13));
                                  lg.strokePath (track, glowStroke (0.8f));
                              });

    if (HardwareGeometry::knobHasValueArc (zeroAngle, angle))
    {
        // Sorted, so that a value on either side of the zero draws the same way: zero at 0 and a
        // value at -1.2 give an arc from -1.2 to 0.
        const auto from = juce::jmin (zeroAngle, angle), to = juce::jmax (zeroAngle, angle);
        const auto stroke = [&] (juce::Colour colour, float width)
        {
            g.setColour (colour);
            // The band is a ready outline to fill; when it comes back empty, the arc is stroked as
            // a path instead.
            const auto band = PaintMath::strokedArc (c, A, width, from, to);
            if (band.isEmpty())
                g.strokePath (centredArc (c, A, from, to), glowStroke (width));
            else
                g.fillPath (band);
        };
        // Three passes from wide to narrow build the glow, the arc and its bright core. With T = 4
        // they are 11.2, 4 and 1.4 wide; the reach in drawHardwareKnob has to contain the widest.
        stroke (PaintMath::alphaByte (accent, 0x38), 2.8f * T);
        stroke (accent, T);
        stroke (PaintMath::alphaByte (accent.brighter (0.9f), 0xbf), 0.35f * T);
    }

    // A knob without a body ends here: it shows ticks, track and arc but no cap or pointer.
    if (! k.hasBody)
        return;

    const auto P = k.bodyRadius;
    // The reach joins the disc of the shadow, which lies lower, with that of the body. For P = 20
    // the shadow's centre is 4 down and its disc 27 in radius.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({ 0.0f, 0.14f * P + 1.2f }, P + 7.0f).getUnion (PaintMath::disc ({}, P + 1.0f)),
                              LayerCache::makeKey ({ 22.0, P }), [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  drawCircleShadow (lg, p, P, 0.14f * P + 1.2f, 1.0f);
                                  lg.setGradientFill (PaintMath::vertical (HardwareColours::knobBodyTop, p.y - P, HardwareColours::knobBodyBottom, p.y + P, p.x));
                                  lg.fillEllipse (PaintMath::disc (p, P));
                              });

    if (k.gripLines > 0)
    {
        juce::Path lines;
        for (int i = 0; i < k.gripLines; ++i)
        {
            // Adding the knob's angle makes the lines turn with the value, so they stay out of the
            // layers keyed by size alone. Their shading does not turn: the light stays at the top.
            const auto a = (float) i * juce::MathConstants<float>::twoPi / (float) k.gripLines + angle;
            lines.addLineSegment (juce::Line<float> (PaintMath::clockPoint (c, a, 0.8f * P), PaintMath::clockPoint (c, a, 0.97f * P)), 1.0f);
        }
        fillGripLines (g, c, P, lines);
    }

    const auto Z = k.capRadius;
    // This layer follows the grip lines so that the cap and the black ring lie over them. The
    // image is fetched at the nearest whole diameter and stretched to the exact disc.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({}, P + 2.0f), LayerCache::makeKey ({ 23.0, P, Z }), [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  lg.setColour (juce::Colours::black);
                                  lg.drawEllipse (PaintMath::disc (p, P), 1.0f);
                                  lg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                  lg.drawImage (getKnobCapImage (juce::roundToInt (2.0f * Z)), PaintMath::disc (p, Z), juce::RectanglePlacement::stretchToFit);
                              });
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The pointer runs from inside the cap out over the grip ring, so it comes after both. Its
    // shadow, shifted right and down, goes first, then the glow, then the bright core.
    const juce::Line<float> pointer (PaintMath::clockPoint (c, angle, 0.3f * Z), PaintMath::clockPoint (c, angle, 0.93f * P));
    g.setColour (juce::Colour (UiColours::blackAt153));
    g.drawLine (pointer.getStart().x + 0.5f, pointer.getStart().y + 1.0f, pointer.getEnd().x + 0.5f, pointer.getEnd().y + 1.0f, B + 0.6f);
    g.setColour (PaintMath::alphaByte (accent, 0x73));
    g.drawLine (pointer, 2.2f * B);
    g.setColour (accent.brighter (0.9f));
    g.drawLine (pointer, B);
}
} // namespace

void drawHardwareKnob (juce::Graphics& g, juce::Point<float> c, float rho, float startAngle, float endAngle,
                       float zeroAngle, float angle, juce::Colour accent)
{
    // A value that is not a number shows the knob at its zero.
    if (! std::isfinite (zeroAngle))
        zeroAngle = startAngle;
    // The zero has to be settled first, since the angle borrows it; in the other order a NaN could
    // be copied across.
    if (! std::isfinite (angle))
        angle = zeroAngle;

    // A knob whose value has not changed since its last paint is one blit: the whole knob is
    // a layer per size, range, value and accent, shared by knobs that look alike.
    const auto k = HardwareGeometry::knob (rho);
    const auto P = k.bodyRadius;
    // The arc's halo extends 1.4 arc widths past its radius, so two widths and two pixels contain
    // it. The shadow disc added below repeats the formula in paintHardwareKnob; changing one means
    // changing the other, or the layer would cut the shadow off.
    auto reach = PaintMath::disc ({}, juce::jmax (rho + 3.0f, k.arcRadius + 2.0f * k.arcWidth + 2.0f));
    if (k.hasBody)
        reach = reach.getUnion (PaintMath::disc ({ 0.0f, 0.14f * P + 1.2f }, P + 7.0f));
    // The exact angle is in this key, so a turning knob misses this layer at each new value, but
    // the tick, body and cap layers inside can still be found again.
    LayerCache::drawAnchored (g, c, reach,
                              LayerCache::makeKey ({ 20.0, rho, startAngle, endAngle, zeroAngle, angle, (double) accent.getARGB() }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  paintHardwareKnob (lg, p, rho, startAngle, endAngle, zeroAngle, angle, accent);
                              });
    // The caller's context is left at high resampling quality, however the knob was drawn.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

static void paintHardwareFaderCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent)
{
    drawDropShadow (g, r, 3.0f, 3.0f, 1.1f);
    g.setGradientFill (PaintMath::vertical (HardwareColours::faderCapTop, r.getY(), HardwareColours::faderCapBottom, r.getBottom(), r.getX()));
    g.fillRoundedRectangle (r, 3.0f);

    const auto I = PaintMath::inset (r, 1.5f);
    g.setGradientFill (PaintMath::vertical (HardwareColours::faderCapInsetTop, I.getY(), HardwareColours::faderCapInsetBottom, I.getBottom(), I.getX()));
    g.fillRoundedRectangle (I, 2.5f);

    // Zero is left out because the accent line takes the centre. In an inset 20 high the grooves
    // lie 3.4 and 6.8 above and below it.
    for (const auto k : { -2, -1, 1, 2 })
    {
        const auto y = I.getCentreY() + (float) k * 0.17f * I.getHeight();
        // A dark line with a light one a pixel beneath reads as a groove lit from above.
        g.setColour (juce::Colour (UiColours::blackAt140));
        g.drawLine (I.getX() + 3.0f, y, I.getRight() - 3.0f, y, 1.0f);
        g.setColour (juce::Colour (UiColours::whiteAt41));
        g.drawLine (I.getX() + 3.0f, y + 1.0f, I.getRight() - 3.0f, y + 1.0f, 0.8f);
    }

    const auto cy = I.getCentreY();
    g.setColour (PaintMath::alphaByte (accent, 0x73));
    g.drawLine (I.getX() + 2.0f, cy, I.getRight() - 2.0f, cy, 3.0f);
    g.setColour (accent.brighter (0.6f));
    g.drawLine (I.getX() + 2.0f, cy, I.getRight() - 2.0f, cy, 1.2f);

    g.setColour (juce::Colour (UiColours::whiteAt115));
    g.drawLine (r.getX() + 3.0f, r.getY() + 0.8f, r.getRight() - 3.0f, r.getY() + 0.8f, 1.0f);
}

void drawHardwareFaderCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent)
{
    r = PaintMath::nonNegative (r);
    LayerCache::drawAnchored (g, r.getPosition(), { -8.0f, -8.0f, r.getWidth() + 16.0f, r.getHeight() + 16.0f },
                              LayerCache::makeKey ({ 52.0, r.getWidth(), r.getHeight(), (double) accent.getARGB() }),
                              [&] (juce::Graphics& lg, juce::Point<float> p) { paintHardwareFaderCap (lg, r.withPosition (p), accent); });
}

static void paintHardwareFaderTrack (juce::Graphics& g, juce::Rectangle<float> slot, juce::Rectangle<float> scale)
{
    // An empty scale means a track without marks; the slot is still drawn.
    if (! scale.isEmpty())
    {
        for (int i = 0; i <= 10; ++i)
        {
            const auto y = scale.getY() + (float) i * scale.getHeight() / 10.0f;
            // Eleven marks divide the scale into tenths; the two ends and the middle are brighter
            // and use the full width, the others 60 % of it.
            const auto major = i == 0 || i == 5 || i == 10;
            g.setColour (juce::Colours::white.withAlpha (major ? 0.35f : 0.18f));
            g.drawLine (scale.getX(), y, scale.getX() + (major ? 1.0f : 0.6f) * scale.getWidth(), y, 1.0f);
        }
    }

    // Half the width as corner radius gives the slot fully round ends.
    const auto corner = slot.getWidth() / 2.0f;
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (PaintMath::inset (slot, -1.0f), corner + 1.0f);
    g.setGradientFill (PaintMath::horizontal (juce::Colours::black, slot.getX(), HardwareColours::faderSlotEdge, slot.getRight(), slot.getY()));
    g.fillRoundedRectangle (slot, corner);
    g.setColour (juce::Colour (UiColours::whiteAt20));
    g.drawLine (slot.getRight() + 1.2f, slot.getY() + 2.0f, slot.getRight() + 1.2f, slot.getBottom() - 2.0f, 1.0f);
}

void drawHardwareFaderTrack (juce::Graphics& g, juce::Rectangle<float> slot, juce::Rectangle<float> scale)
{
    slot = PaintMath::nonNegative (slot);
    scale = PaintMath::nonNegative (scale);
    const auto origin = slot.getPosition();
    // The reach is relative to the slot's corner, which is the anchor. The three-pixel margin
    // holds the black rim and the light line just right of the slot.
    auto reach = slot.expanded (3.0f) - origin;
    if (! scale.isEmpty())
        reach = reach.getUnion (scale.expanded (3.0f) - origin);
    LayerCache::drawAnchored (g, origin, reach,
                              LayerCache::makeKey ({ 51.0, slot.getWidth(), slot.getHeight(), scale.getX() - origin.x, scale.getY() - origin.y,
                                                     scale.getWidth(), scale.getHeight() }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  // Both rectangles shift by the same amount, which keeps their
                                  // distance as the key describes it.
                                  paintHardwareFaderTrack (lg, slot + (p - origin), scale + (p - origin));
                              });
}

void drawHardwareFaderFill (juce::Graphics& g, juce::Rectangle<float> column, float y1, float y2, juce::Colour accent)
{
    const auto top = juce::jmin (y1, y2);
    const auto span = std::abs (y1 - y2);
    // Written as a negated comparison so that a NaN span returns here as well; spans under half a
    // pixel draw nothing. The two ends may come in either order.
    if (! (span >= 0.5f))
        return;

    column = PaintMath::nonNegative (column);
    // The glow is wider than the column and the solid fill narrower by a pixel on each side, so
    // the glow shows around it.
    g.setColour (PaintMath::alphaByte (accent, 0x40));
    g.fillRoundedRectangle (PaintMath::rect (column.getX() - 2.5f, top - 1.0f, column.getWidth() + 5.0f, span + 2.0f), 4.0f);
    g.setGradientFill (PaintMath::vertical (accent.brighter (0.3f), top, accent.darker (0.2f), top + span, column.getX()));
    g.fillRoundedRectangle (PaintMath::rect (column.getX() + 1.0f, top, column.getWidth() - 2.0f, span), 2.0f);
    g.setColour (juce::Colour (UiColours::whiteAt128));
    g.drawLine (column.getCentreX(), top + 1.0f, column.getCentreX(), top + span - 1.0f, 0.7f);
}

float vuNeedleAngle (float dB) noexcept
{
    // Decibels become gain, and -20 to +3 dB maps to 0 to 1: -20 dB gives gain 0.1, p = 0 and the
    // left stop at -0.74; 0 dB gives p of about 0.685 and an angle near 0.375; +3 dB ends almost
    // at 0.74.
    const auto gain = std::pow (10.0f, dB / 20.0f);
    auto p = (gain - 0.1f) / 1.313f;
    // Levels beyond the scale rest at a stop: minus infinity gives gain 0 and the left one. NaN
    // needs its own test, because a range limit does not catch it.
    p = std::isnan (p) ? 0.0f : juce::jlimit (0.0f, 1.0f, p);
    return 1.48f * std::pow (p, 0.75f) - 0.74f;
}

void drawVuMeter (juce::Graphics& g, juce::Rectangle<float> r, float levelDb, const juce::String& label)
{
    r = PaintMath::nonNegative (r);
    drawDropShadow (g, r, 4.0f, 2.0f, 1.0f);
    g.setGradientFill (PaintMath::vertical (HardwareColours::vuFrameTop, r.getY(), HardwareColours::vuFrameBottom, r.getBottom(), r.getX()));
    g.fillRoundedRectangle (r, 4.0f);

    // The frame is 7 % of the height but at least 2 wide: 7 on a meter 100 high.
    const auto F = PaintMath::inset (r, juce::jmax (2.0f, 0.07f * r.getHeight()));
    const auto fh = F.getHeight();
    g.setGradientFill (PaintMath::radial (HardwareColours::vuFaceLight, { F.getCentreX(), F.getY() + 0.2f * fh },
                               HardwareColours::vuFaceDark, { F.getCentreX(), F.getBottom() + 0.6f * fh }));
    g.fillRoundedRectangle (F, 2.5f);

    // The pivot lies below the face, so the clip hides the needle's root. For a face 50 high it is
    // 9 below the bottom and the arc's radius is 40, putting the arc's top 19 below the face's
    // top.
    const juce::Point<float> pivot { F.getCentreX(), F.getBottom() + 0.18f * fh };
    const auto R = 0.8f * fh;
    const juce::Colour ink (HardwareColours::vuInk), red (HardwareColours::vuRed);
    {
        // The clip keeps needle and marks within the face; leaving the scope restores the caller's
        // clip before the gloss is drawn.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (F.toNearestInt());

        // The arc changes from ink to red at the 0 dB angle, and its ends are the stops of
        // vuNeedleAngle; a changed needle range has to be carried over here.
        const auto zero = vuNeedleAngle (0.0f);
        g.setColour (ink);
        g.strokePath (centredArc (pivot, R, -0.74f, zero), juce::PathStrokeType (1.2f));
        g.setColour (red);
        g.strokePath (centredArc (pivot, R, zero, 0.74f), juce::PathStrokeType (2.6f));

        const auto numbered = F.getWidth() > 60.0f;
        g.setFont (juce::FontOptions().withStyle ("Bold").withHeight (juce::jmax (6.0f, 0.17f * fh)));
        for (const auto mark : { -20, -10, -7, -5, -3, -1, 0, 1, 3 })
        {
            // Marks get their angles from the same function as the needle, so the needle points at
            // the mark of its level.
            const auto a = vuNeedleAngle ((float) mark);
            const auto colour = mark > 0 ? red : ink;
            g.setColour (colour);
            g.drawLine (juce::Line<float> (PaintMath::clockPoint (pivot, a, R), PaintMath::clockPoint (pivot, a, R + 0.12f * fh)), 1.0f);
            // Each mark gets a line, but only five get a number, and none do on a face 60 wide or
            // less.
            if (numbered && (mark == -20 || mark == -10 || mark == -5 || mark == 0 || mark == 3))
            {
                const auto at = PaintMath::clockPoint (pivot, a, R + 0.21f * fh);
                g.drawText ((mark > 0 ? "+" : "") + juce::String (mark), juce::Rectangle<float> (at.x - 11.0f, at.y - 5.0f, 22.0f, 10.0f),
                            juce::Justification::centred, false);
            }
        }

        const auto labelTop = F.getY() + 0.52f * fh;
        g.setFont (juce::FontOptions().withStyle ("Bold").withHeight (juce::jmax (7.0f, 0.24f * fh)));
        g.setColour (ink);
        g.drawText (label, PaintMath::rect (F.getX(), labelTop, F.getWidth(), (F.getBottom() - labelTop) - 0.04f * fh),
                    juce::Justification::centred, false);

        // The needle reaches 6 % past the arc and is drawn after the marks and label so that it
        // passes over them, its offset shadow first.
        const auto tip = PaintMath::clockPoint (pivot, vuNeedleAngle (levelDb), 1.06f * R);
        g.setColour (juce::Colour (UiColours::blackAt64));
        g.drawLine (pivot.x + 1.5f, pivot.y + 1.0f, tip.x + 1.5f, tip.y + 1.0f, 1.4f);
        g.setColour (HardwareColours::vuNeedle);
        g.drawLine (pivot.x, pivot.y, tip.x, tip.y, 1.2f);
    }

    // The fade is set to end at half the face's height but the fill stops at 45 %, so the gloss
    // keeps a tenth of its strength at its lower edge and ends in a faint line.
    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::whiteAt64), F.getY(), juce::Colour (UiColours::transparentWhite), F.getY() + 0.5f * fh, F.getX()));
    g.fillRoundedRectangle (PaintMath::rect (F.getX(), F.getY(), F.getWidth(), 0.45f * fh), 2.5f);
}
