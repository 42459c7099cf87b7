/*
 * Paints the buttons, fader parts and knob of one look out of gradients, paths and strokes. Key
 * caps, slots, fader caps and knobs go through LayerCache: the public function builds a key from
 * the values that shape the picture and passes a painter that places its drawing at the point it
 * is handed. Arrows and the power switch are drawn straight into the caller's Graphics.
 * Measurements and lamp states come from RetroGeometry, so the parts of a control agree with one
 * another. A value that a cached painter starts to read has to join its key, and each kind of
 * layer needs its own leading number.
 */
#include "ui/look/RetroControls.h"

#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/RetroGeometry.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/UiColours.h"

#include <cmath>

// Works from back to front: dark surround, tan side, cream face, top highlight, outline and, when
// on, the LED strip. The accent reaches the picture only when on, as a tint of the face and as the
// strip.
static void paintRetroButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, bool highlighted, bool down)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto key = RetroGeometry::keyCap (r, on, down);
    const auto e = key.corner, T = key.faceTop, F = key.faceHeight;

    g.setColour (juce::Colour (UiColours::blackAt153));
    g.fillRoundedRectangle (PaintMath::rect (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f), e + 0.5f);

    // The side is filled from the face's top down to the bottom of r, and the face then covers all
    // but its lowest key.press pixels. A cap 20 high has a depth of 2.8, so the tan edge shows 2.8
    // high at rest, 1.26 when on and 0.5 when down.
    g.setGradientFill (PaintMath::vertical (RetroColours::tan, T + F, RetroColours::tan.darker (0.5f), y + h, x));
    g.fillRoundedRectangle (PaintMath::rect (x, T, w, y + h - T), e);

    auto base = RetroColours::cream;
    if (on)
        base = base.interpolatedWith (accent, 0.22f).brighter (0.05f);
    if (highlighted)
        base = base.brighter (0.06f);

    g.setGradientFill (PaintMath::vertical (base.brighter (0.1f), T, base.darker (0.12f), T + F, x));
    g.fillRoundedRectangle (PaintMath::rect (x, T, w, F), e);

    g.setColour (juce::Colour (UiColours::whiteAt178));
    g.drawLine (x + e, T + 0.8f, x + w - e, T + 0.8f, 1.0f);

    g.setColour (juce::Colour (UiColours::blackAt89));
    g.drawRoundedRectangle (PaintMath::rect (x + 0.4f, T + 0.4f, w - 0.8f, F - 0.8f), e, 0.8f);

    // The margin doubles as the switch for the strip, since it is 0 for caps up to 16 wide. A cap
    // 40 wide gets a margin of 8 and so a strip 24 wide.
    const auto m = RetroGeometry::keyCapLedMargin (w);
    if (on && m > 0.0f)
    {
        // The translucent glow goes first and reaches 1.5 past the strip on every side; drawn
        // later, it would dull the strip.
        g.setColour (PaintMath::alphaByte (accent, 0x59));
        g.fillRoundedRectangle (PaintMath::rect (x + m - 1.5f, T + 0.5f, w - 2.0f * m + 3.0f, 5.4f), 2.0f);
        g.setColour (accent.brighter (0.3f));
        g.fillRoundedRectangle (PaintMath::rect (x + m, T + 2.0f, w - 2.0f * m, 2.4f), 1.2f);
    }
}

void drawRetroButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour accent, bool highlighted, bool down)
{
    r = PaintMath::nonNegative (r);
    // One layer per size, state and accent, shared by every key cap that looks alike.
    LayerCache::drawAnchored (g, r.getPosition(), { -8.0f, -8.0f, r.getWidth() + 16.0f, r.getHeight() + 16.0f },
                              LayerCache::makeKey ({ 42.0, r.getWidth(), r.getHeight(), on ? 1.0 : 0.0, (double) accent.getARGB(),
                                                     highlighted ? 1.0 : 0.0, down ? 1.0 : 0.0 }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  // The key holds no position, so the cap must be placed at p,
                                  // with r giving only its size. Drawing at r's own place would be
                                  // right for one caller and wrong for others that share the
                                  // layer.
                                  paintRetroButton (lg, r.withPosition (p), on, accent, highlighted, down);
                              });
}

// Lets drawRetroButton paint the cap with on set to false, then draws the arrow over it on each
// call. The arrow's turn is therefore not part of any layer key.
void drawRetroArrowButton (juce::Graphics& g, juce::Rectangle<float> r, float turns, juce::Colour colour, bool highlighted, bool down)
{
    r = PaintMath::nonNegative (r);
    drawRetroButton (g, r, false, colour, highlighted, down);

    // The state must match the one given to drawRetroButton above, or the arrow would be centred
    // on a face at another height.
    const auto key = RetroGeometry::keyCap (r, false, down);
    const auto d = key.depth, F = key.faceHeight;
    const auto m = 0.42f * r.getWidth();
    const auto t = F / 2.0f;
    const auto L = r.getX() + (r.getWidth() - m) / 2.0f;
    // The middle term equals the sink of an unlit face. On a cap 20 high it is 0 at rest and 2.3
    // when down, so the arrow moves with the face.
    const auto T = r.getY() + (down ? d - 0.5f : 0.0f) + (F - t) / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (L, T, L + m, T + t / 2.0f, L, T + t);
    // The triangle points right before it is turned. Turning about the middle of its box keeps it
    // centred on the face, and a quarter turn makes it point down because y grows downwards.
    arrow.applyTransform (juce::AffineTransform::rotation (turns * juce::MathConstants<float>::twoPi, L + m / 2.0f, T + t / 2.0f));

    // The pale copy lies 0.8 lower and is painted first, so only a thin light edge shows beneath
    // the dark arrow.
    g.setColour (juce::Colour (UiColours::whiteAt153));
    g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (colour.darker (0.55f));
    g.fillPath (arrow);
}

// Stacks shadow, chrome rim, face, glint and power symbol, with nothing kept between calls. The
// highlight changes only the unlit face; a lit one looks the same with or without it.
void drawRetroPowerButton (juce::Graphics& g, juce::Rectangle<float> r, bool on, juce::Colour colour, bool highlighted, bool down)
{
    r = PaintMath::nonNegative (r);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto R = w / 2.0f;

    drawRetroDiscShadow (g, { x + R, y + h / 2.0f }, R - 1.0f, 1.4f, 0.2f);

    g.setGradientFill (makeChromeGradient (r, false));
    g.fillEllipse (r);
    g.setColour (juce::Colour (UiColours::blackAt140));
    g.drawEllipse (r, 0.8f);

    // The rim is 22 percent of the radius but at least 1.8, which keeps it visible on small
    // switches: 2.64 for a width of 24, and 1.8 for a width of 16. When pressed, the face moves
    // down by 0.5 while the rim stays put.
    const auto i = juce::jmax (0.22f * R, 1.8f);
    const auto face = PaintMath::rect (x + i, y + i + (down ? 0.5f : 0.0f), w - 2.0f * i, h - 2.0f * i);
    const auto fx = face.getCentreX();

    // Both branches leave a gradient set, and the fillEllipse after them uses it for the face. The
    // lit branch first lays a glow over the rim that reaches 3.5 beyond r, so the caller's clip
    // has to leave that much room.
    if (on)
    {
        g.setColour (PaintMath::alphaByte (colour, 0x59));
        g.fillEllipse (PaintMath::rect (x - 3.5f, y - 3.5f, w + 7.0f, h + 7.0f));
        g.setGradientFill (PaintMath::radial (colour.brighter (1.0f), { fx - 0.15f * face.getWidth(), face.getY() + 0.3f * face.getHeight() },
                                   colour.darker (0.4f), face.getBottomRight()));
    }
    else
    {
        const auto top = highlighted ? RetroColours::powerFaceOffHighlighted : RetroColours::powerFaceOff;
        g.setGradientFill (PaintMath::vertical (top, face.getY(), RetroColours::powerFaceOffBottom, face.getBottom(), fx));
    }
    g.fillEllipse (face);

    g.setColour (juce::Colour (on ? UiColours::whiteAt153 : UiColours::whiteAt76));
    g.fillEllipse (face.getX() + 0.22f * face.getWidth(), face.getY() + 0.14f * face.getHeight(),
                   0.3f * face.getWidth(), 0.22f * face.getHeight());

    // The symbol is inset by 26 percent of the face on each side. The radii are held at 0 or more,
    // so a switch smaller than its rim cannot produce a negative arc.
    const auto j = 0.26f * face.getWidth();
    const auto rx = juce::jmax (0.0f, (face.getWidth() - 2.0f * j) / 2.0f);
    const auto ry = juce::jmax (0.0f, (face.getHeight() - 2.0f * j) / 2.0f);
    const juce::Point<float> c { face.getX() + j + rx, face.getY() + j + ry };
    juce::Path symbol;
    // The arc starts 0.6 radians past twelve o'clock and stops 0.6 before it, leaving a gap at the
    // top. The stem then runs through that gap, from 1 above the ring's top edge to its centre.
    symbol.addCentredArc (c.x, c.y, rx, ry, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
    symbol.startNewSubPath (c.x, face.getY() + j - 1.0f);
    symbol.lineTo (c);
    g.setColour (on ? juce::Colour (UiColours::blackAt153) : PaintMath::alphaByte (RetroColours::cream, 0x8c));
    g.strokePath (symbol, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

static void paintRetroSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setColour (RetroColours::slot);
    g.fillRoundedRectangle (r, corner);
    // The shade makes the slot look sunken. It fades out over half the height but at most 5
    // pixels: 4 for a slot 8 high, 5 for one 12 high.
    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::blackAt204), r.getY(), juce::Colours::transparentBlack,
                                 r.getY() + juce::jmin (r.getHeight() / 2.0f, 5.0f), r.getX()));
    g.fillRoundedRectangle (r, corner);
    // This light lower lip lies just outside r, which is one reason the layer in drawRetroSlot is
    // larger than the slot.
    g.setColour (juce::Colour (UiColours::whiteAt56));
    g.drawLine (r.getX() + corner, r.getBottom() + 0.6f, r.getRight() - corner, r.getBottom() + 0.6f, 1.0f);
}

void drawRetroSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    r = PaintMath::nonNegative (r);
    LayerCache::drawAnchored (g, r.getPosition(), { -3.0f, -3.0f, r.getWidth() + 6.0f, r.getHeight() + 6.0f },
                              LayerCache::makeKey ({ 61.0, r.getWidth(), r.getHeight(), corner }),
                              [&] (juce::Graphics& lg, juce::Point<float> p) { paintRetroSlot (lg, r.withPosition (p), corner); });
}

// The shadow comes first because the chrome has to cover its middle. The groove is then drawn over
// its full length, and the red mark is painted over its left part.
static void paintRetroFaderCap (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    drawRetroDropShadow (g, r, 3.0f, 2.5f, 0.5f);
    g.setGradientFill (makeChromeGradient (r, false));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colour (UiColours::blackAt128));
    g.drawRoundedRectangle (PaintMath::rect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), 3.0f, 1.0f);

    const auto grooveY = y + (h - 2.0f) / 2.0f;
    g.setColour (RetroColours::faderGroove);
    g.fillRect (PaintMath::rect (x + 3.0f, grooveY, w - 6.0f, 2.0f));
    g.setColour (RetroColours::lacquerRed);
    // The width is the mark's end less its start. On a cap 30 wide the mark ends at x + 12, so it
    // is 9 long; at 12 wide or less it has no length.
    g.fillRect (PaintMath::rect (x + 3.0f, grooveY, RetroGeometry::faderCapMarkEnd (r) - (x + 3.0f), 2.0f));
}

void drawRetroFaderCap (juce::Graphics& g, juce::Rectangle<float> r)
{
    r = PaintMath::nonNegative (r);
    // The margin of 8 has to hold the shadow, which spreads 2.7 to each side and, being shifted
    // down by 2.5, ends 5.2 below the cap.
    LayerCache::drawAnchored (g, r.getPosition(), { -8.0f, -8.0f, r.getWidth() + 16.0f, r.getHeight() + 16.0f },
                              LayerCache::makeKey ({ 62.0, r.getWidth(), r.getHeight() }),
                              [&] (juce::Graphics& lg, juce::Point<float> p) { paintRetroFaderCap (lg, r.withPosition (p)); });
}

namespace
{
/** The knob drawn part by part: the lamp ring, body and cap from shared layers, the
    knurl and pointer live. */
void paintRetroKnob (juce::Graphics& g, juce::Point<float> c, float R, float startAngle, float endAngle,
                     float zeroAngle, float angle, juce::Colour accent)
{
    const auto k = RetroGeometry::knob (R);
    const auto l = k.ringRadius, s = k.ledRadius;
    const auto n = k.ledCount;
    // The first lamp sits at startAngle and the last at endAngle. RetroGeometry::knob gives at
    // least 9 lamps, so the divisor n - 1 is never 0.
    const auto lampAngle = [&] (int i) { return startAngle + (float) i * (endAngle - startAngle) / (float) (n - 1); };

    // The lamp ring is a layer per set of lit lamps.
    double litLamps = 0.0;
    // Each lit lamp sets one bit, so lamps 0 to 2 alone give 1 + 2 + 4 = 7. With at most 25 lamps
    // the sum stays below 2 to the power 25, which a double holds exactly, so different sets never
    // share a number.
    for (int i = 0; i < n; ++i)
        if (RetroGeometry::knobLedLit (lampAngle (i), zeroAngle, angle))
            litLamps += std::ldexp (1.0, i);
    // The reach covers a lit lamp's glow, 2.3 lamp radii around a centre on the ring, plus 2 to
    // spare. The key takes the lit set in place of the angle, so a small turn that lights no
    // further lamp uses the same layer.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({}, l + 2.3f * s + 2.0f),
                              LayerCache::makeKey ({ 30.0, R, startAngle, endAngle, (double) accent.getARGB(), litLamps }),
                              [&] (juce::Graphics& lg, juce::Point<float> o)
                              {
                                  // The sockets and the unlit lamps each fill as one path; a lit lamp's glow
                                  // then goes over its neighbours' sockets, which it barely reaches.
                                  juce::Path sockets, unlit;
                                  for (int i = 0; i < n; ++i)
                                  {
                                      const auto p = PaintMath::clockPoint (o, lampAngle (i), l);
                                      sockets.addEllipse (PaintMath::disc (p, s + 0.8f));
                                      if (! RetroGeometry::knobLedLit (lampAngle (i), zeroAngle, angle))
                                          unlit.addEllipse (PaintMath::disc (p, s));
                                  }
                                  lg.setColour (juce::Colour (UiColours::blackAt140));
                                  lg.fillPath (sockets);
                                  lg.setColour (RetroColours::unlitLed);
                                  lg.fillPath (unlit);
                                  // Lit lamps need a second pass, after the sockets and unlit
                                  // lamps, so that their glow is not painted over. The lit test
                                  // must be the same as the one behind litLamps, or the layer
                                  // would not match its key.
                                  for (int i = 0; i < n; ++i)
                                  {
                                      if (! RetroGeometry::knobLedLit (lampAngle (i), zeroAngle, angle))
                                          continue;
                                      const auto p = PaintMath::clockPoint (o, lampAngle (i), l);
                                      lg.setColour (PaintMath::alphaByte (accent, 0x4c));
                                      lg.fillEllipse (PaintMath::disc (p, 2.3f * s));
                                      lg.setGradientFill (PaintMath::radial (accent.brighter (0.9f), { p.x - 0.3f * s, p.y - 0.4f * s }, accent, { p.x + s, p.y + s }));
                                      lg.fillEllipse (PaintMath::disc (p, s));
                                  }
                              });

    const auto v = k.bodyRadius;
    // The first disc follows the shadow, which is shifted down and spreads 3.9 past the body; the
    // second makes sure the body itself fits. Only v shapes this layer, so the accent and angles
    // stay out of its key.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({ 0.0f, 0.2f * v + 1.2f }, v + 5.0f).getUnion (PaintMath::disc ({}, v + 1.0f)),
                              LayerCache::makeKey ({ 31.0, v }), [&] (juce::Graphics& lg, juce::Point<float> o)
                              {
                                  drawRetroDiscShadow (lg, o, v, 0.2f * v + 1.2f, 0.18f);
                                  lg.setGradientFill (makeChromeGradient (PaintMath::disc (o, v), false));
                                  lg.fillEllipse (PaintMath::disc (o, v));
                              });

    // The knurl turns with the pointer, so it cannot be part of the still layers. It is drawn
    // between them: over the chrome of the body and under the dark outline that comes with the
    // cap, which is why body and cap are separate layers.
    if (k.knurlLines > 0)
    {
        juce::Path knurl;
        knurl.preallocateSpace (k.knurlLines * 16);
        for (int i = 0; i < k.knurlLines; ++i)
        {
            const auto a = angle + (float) i * juce::MathConstants<float>::twoPi / (float) k.knurlLines;
            knurl.addLineSegment (juce::Line<float> (PaintMath::clockPoint (c, a, 0.8f * v), PaintMath::clockPoint (c, a, 0.98f * v)), 0.9f);
        }
        g.setColour (juce::Colour (UiColours::blackAt71));
        g.fillPath (knurl);
    }

    const auto F = k.capRadius;
    // The layer also holds the outline of the body, so it reaches to the larger of the two radii
    // and both belong in the key.
    LayerCache::drawAnchored (g, c, PaintMath::disc ({}, juce::jmax (v, F) + 2.0f), LayerCache::makeKey ({ 32.0, v, F }), [&] (juce::Graphics& lg, juce::Point<float> o)
                              {
                                  lg.setColour (juce::Colour (UiColours::blackAt153));
                                  lg.drawEllipse (PaintMath::disc (o, v), 1.0f);

                                  lg.setGradientFill (juce::ColourGradient (RetroColours::knobCapTop, o.x - 0.6f * F, o.y - F,
                                                                            RetroColours::knobCapBottom, o.x + 0.5f * F, o.y + F, false));
                                  lg.fillEllipse (PaintMath::disc (o, F));

                                  lg.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::whiteAt89), o.y - F, juce::Colour (UiColours::transparentWhite), o.y - 0.1f * F, o.x));
                                  lg.fillEllipse (o.x - 0.72f * F, o.y - 0.92f * F, 1.44f * F, 0.85f * F);

                                  lg.setColour (juce::Colour (UiColours::whiteAt46));
                                  lg.drawEllipse (PaintMath::disc (o, F), 0.8f);
                              });

    // The pointer is stroked twice, dark at 3.4 and then cream at 2.0, which leaves a dark edge of
    // 0.7 along each side.
    const juce::Line<float> pointer (PaintMath::clockPoint (c, angle, 0.28f * F), PaintMath::clockPoint (c, angle, 0.88f * F));
    g.setColour (juce::Colour (UiColours::blackAt178));
    g.drawLine (pointer, 3.4f);
    g.setColour (RetroColours::cream);
    g.drawLine (pointer, 2.0f);
}
} // namespace

// Wraps the whole of paintRetroKnob in one layer. When that layer has to be painted, the shared
// part layers are drawn into it, so a new angle need not repaint the body and cap.
void drawRetroKnob (juce::Graphics& g, juce::Point<float> c, float R, float startAngle, float endAngle,
                    float zeroAngle, float angle, juce::Colour accent)
{
    // A value that is not a number shows the knob at its zero.
    if (! std::isfinite (zeroAngle))
        zeroAngle = startAngle;
    // This has to follow the check of zeroAngle, because angle falls back on it. With both
    // invalid, both end at startAngle and no lamp is lit.
    if (! std::isfinite (angle))
        angle = zeroAngle;

    // A knob whose value has not changed since its last paint is one blit: the whole knob is
    // a layer per size, range, value and accent, shared by knobs that look alike.
    const auto k = RetroGeometry::knob (R);
    const auto v = k.bodyRadius;
    // Joins the reach of the lamp ring, the shadow and the cap, and has to grow with the bounds
    // used in paintRetroKnob or the knob would be cut off. For R = 20 the ring needs 22.3 all
    // round, while the shadow ends 21.8 below the centre.
    const auto reach = PaintMath::disc ({}, k.ringRadius + 2.3f * k.ledRadius + 2.0f)
                           .getUnion (PaintMath::disc ({ 0.0f, 0.2f * v + 1.2f }, v + 5.0f))
                           .getUnion (PaintMath::disc ({}, juce::jmax (v, k.capRadius) + 2.0f));
    // Unlike the ring's key, this one needs the exact angle, since the pointer and knurl move with
    // every small change.
    LayerCache::drawAnchored (g, c, reach, LayerCache::makeKey ({ 33.0, R, startAngle, endAngle, zeroAngle, angle, (double) accent.getARGB() }),
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  paintRetroKnob (lg, p, R, startAngle, endAngle, zeroAngle, angle, accent);
                              });
}
