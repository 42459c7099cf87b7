// The slider drawing of TavrinLookAndFeel: faders, horizontal sliders, value bars and knobs
// in the four themes.

#include "ui/look/TavrinLookAndFeel.h"

#include "ui/look/CachedText.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/RetroControls.h"
#include "ui/look/StudioPainters.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

using PaintMath::alphaByte;
using PaintMath::clockPoint;
using PaintMath::rect;

namespace
{
    // Round caps add half the stroke width past each end of an arc, so a 7 unit stroke reaches 3.5
    // units beyond its start and end angles.
    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // Angles are in radians, clockwise from 12 o'clock. The final true starts a new sub-path at
    // the arc's first point; without it the path would first run a line from the origin to the
    // arc.
    juce::Path arc (juce::Point<float> c, float radius, float from, float to)
    {
        juce::Path p;
        p.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
        return p;
    }

    // Runs inside a cached layer, so what it draws may depend only on its parameters:
    // drawRotarySlider lists the same values in the layer's key, and a new input has to be added
    // there too. from and to arrive sorted and no longer tell which end is the value, which is why
    // theta comes separately for the knob.
    void paintStudioRotary (juce::Graphics& g, juce::Point<float> c, float R, float startAngle, float endAngle,
                            float from, float to, float theta, juce::Colour K)
    {
        const auto track = arc (c, R - 3.0f, startAngle, endAngle);
        g.setColour (alphaByte (juce::Colours::black, 0xbf));
        g.strokePath (track, roundStroke (4.0f));
        g.setColour (alphaByte (juce::Colours::white, 0x0d));
        g.strokePath (track, roundStroke (1.0f));

        // Three strokes on one arc, widest first, so that each narrower one stays visible on top:
        // a faint glow, the solid colour, a light centre line. The glow covers R - 6.5 to R + 0.5,
        // slightly past R, which the caller's reach has to include.
        const auto value = arc (c, R - 3.0f, from, to);
        g.setColour (alphaByte (K, 0x38));
        g.strokePath (value, roundStroke (7.0f));
        g.setColour (K);
        g.strokePath (value, roundStroke (2.6f));
        g.setColour (alphaByte (K.brighter (0.6f), 0xcc));
        g.strokePath (value, roundStroke (1.0f));

        // The knob ends half a unit inside the glow's inner edge: with R = 20 its radius is 13 and
        // the glow starts at 13.5. Below R = 10 the minimum of 3 takes over.
        drawStudioKnob (g, c, juce::jmax (R - 7.0f, 3.0f), theta);
    }

    // The styles for which a slider can turn a value into a position along its track.
    // drawLinearSlider asks this before calling getPositionOfValue, which has no meaning for
    // rotary or button styles.
    bool isLinearStyle (juce::Slider::SliderStyle style)
    {
        using S = juce::Slider;
        return style == S::LinearHorizontal || style == S::LinearVertical || style == S::LinearBar
            || style == S::LinearBarVertical || style == S::TwoValueHorizontal || style == S::TwoValueVertical
            || style == S::ThreeValueHorizontal || style == S::ThreeValueVertical;
    }

    // v is the y of the value and z that of the fill's origin; only the default branch uses z, the
    // others fill from v down to the bottom of the track. Each branch paints track, fill and cap
    // in that order, since the cap has to cover the end of the fill.
    void drawFader (juce::Graphics& g, float x, float y, float w, float h, float v, float z, juce::Colour K)
    {
        const auto tx = x + (w - 6.0f) / 2.0f;
        // The fill's height: with y = 10, h = 100 and v = 70 it is 40. The clamp keeps a v below
        // the track's end from giving a negative height.
        const auto L = juce::jmax (0.0f, y + h - v);
        const auto& P = currentPalette;

        switch (currentTheme)
        {
            case Theme::modernBlue:
            {
                g.setColour (P.track);
                g.fillRoundedRectangle (rect (tx, y, 6.0f, h), 3.0f);
                g.setColour (K);
                g.fillRoundedRectangle (rect (tx, v, 6.0f, L), 3.0f);

                // The cap is 34 units wide, or as wide as a narrower slider, and centred on it:
                // for x = 0 and w = 40, X is 3. Its height is centred on v, so the white line
                // across it marks the value.
                const auto c = juce::jmin (w, 34.0f), X = x + w / 2.0f - c / 2.0f;
                g.setColour (P.control.brighter (0.25f));
                g.fillRoundedRectangle (rect (X, v - 6.0f, c, 12.0f), 3.0f);
                g.setColour (alphaByte (juce::Colours::white, 0xd9));
                g.fillRect (rect (X + 5.0f, v - 1.0f, c - 10.0f, 2.0f));
                break;
            }
            case Theme::studioHardware:
            {
                drawStudioSlot (g, rect (tx, y, 6.0f, h), 3.0f);
                // Both fills are centred on the 6 unit slot: the glow overhangs it by 2 on each
                // side, the bright core leaves 1.5 free on each side.
                g.setColour (alphaByte (K, 0x40));
                g.fillRoundedRectangle (rect (tx - 2.0f, v, 10.0f, L), 4.0f);
                g.setColour (K);
                g.fillRoundedRectangle (rect (tx + 1.5f, v, 3.0f, L), 2.0f);

                const auto c = juce::jmin (w, 34.0f), X = x + w / 2.0f - c / 2.0f, Y = v - 8.0f;
                // The shadow is painted before the cap, which hides all but a 1 unit rim at the
                // sides and 3.5 units below.
                g.setColour (alphaByte (juce::Colours::black, 0x73));
                g.fillRoundedRectangle (rect (X - 1.0f, Y + 1.5f, c + 2.0f, 18.0f), 3.0f);
                g.setGradientFill (PaintMath::vertical (StudioColours::faderCapTop, Y, StudioColours::faderCapBottom, Y + 16.0f));
                g.fillRoundedRectangle (rect (X, Y, c, 16.0f), 2.5f);
                g.setColour (alphaByte (juce::Colours::white, 0x40));
                g.drawLine (X + 2.0f, Y + 0.7f, X + c - 2.0f, Y + 0.7f, 1.0f);

                // Three grooves at v - 3.5, v and v + 3.5, each a dark line with a light one a
                // unit lower. The middle light line is brighter and thicker, so it reads as the
                // value mark.
                for (int k = -1; k <= 1; ++k)
                {
                    const auto yk = Y + 8.0f + 3.5f * (float) k;
                    g.setColour (alphaByte (juce::Colours::black, 0x80));
                    g.drawLine (X + 4.0f, yk, X + c - 4.0f, yk, 1.0f);
                    g.setColour (alphaByte (juce::Colours::white, k == 0 ? 0xe6 : 0x1f));
                    g.drawLine (X + 4.0f, yk + 1.0f, X + c - 4.0f, yk + 1.0f, k == 0 ? 1.4f : 1.0f);
                }
                break;
            }
            case Theme::retroRed:
            {
                drawRetroSlot (g, rect (tx, y, 6.0f, h), 3.0f);
                g.setColour (alphaByte (K, 0x4c));
                g.fillRoundedRectangle (rect (tx - 2.0f, v, 10.0f, L), 4.0f);
                g.setColour (K);
                g.fillRoundedRectangle (rect (tx + 1.5f, v, 3.0f, L), 2.0f);
                const auto c = juce::jmin (w, 34.0f);
                drawRetroFaderCap (g, rect (x + w / 2.0f - c / 2.0f, v - 8.0f, c, 16.0f));
                break;
            }
            default:
            {
                // This track is 5 units wide, so it needs its own left edge; tx is centred for a
                // width of 6 and would put it half a unit off.
                const auto t5 = x + (w - 5.0f) / 2.0f;
                drawHardwareFaderTrack (g, rect (t5, y, 5.0f, h), {});
                drawHardwareFaderFill (g, rect (t5, y, 5.0f, h), z, v, K);
                const auto c = juce::jmin (w, 30.0f);
                drawHardwareFaderCap (g, rect (x + w / 2.0f - c / 2.0f, v - 9.0f, c, 18.0f), K);
                break;
            }
        }
    }

    // lo and len give the stretch between the origin and the value, already sorted, so the fill is
    // right on either side of zero. v is still needed, as it may be either end of that stretch.
    void drawValueBar (juce::Graphics& g, float x, float y, float w, float h, float v, float lo, float len, juce::Colour K)
    {
        if (currentTheme == Theme::modernBlue)
        {
            g.setColour (currentPalette.control);
            g.fillRoundedRectangle (rect (x, y, w, h), 4.0f);
            g.setColour (K);
            g.fillRoundedRectangle (rect (lo, y, len, h), 4.0f);
            g.setColour (alphaByte (juce::Colours::white, 0x1f));
            g.drawRoundedRectangle (rect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), 4.0f, 1.0f);
            return;
        }

        drawScreen (g, rect (x, y, w, h), 3.0f);
        g.setGradientFill (PaintMath::vertical (alphaByte (K, 0xbf), y, alphaByte (K, 0x59), y + h, x));
        g.fillRoundedRectangle (rect (lo, y + 2.0f, len, h - 4.0f), 2.0f);
        // A 2 unit marker centred on v, which still shows the value when it sits at the origin and
        // the fill has no length.
        g.setColour (K.brighter (0.5f));
        g.fillRect (rect (v - 1.0f, y + 2.0f, 2.0f, h - 4.0f));
    }

    // The track and thumb share the centre line cy, while lo and len place the fill along x as in
    // drawValueBar.
    void drawHorizontal (juce::Graphics& g, float x, float y, float w, float h, float v, float lo, float len, juce::Colour K)
    {
        const auto ty = y + (h - 6.0f) / 2.0f;
        const auto cy = y + h / 2.0f;

        switch (currentTheme)
        {
            case Theme::modernBlue:
                g.setColour (currentPalette.track);
                g.fillRoundedRectangle (rect (x, ty, w, 6.0f), 3.0f);
                g.setColour (K);
                g.fillRoundedRectangle (rect (lo, ty, len, 6.0f), 3.0f);
                g.setColour (juce::Colours::white);
                g.fillEllipse (v - 5.0f, cy - 5.0f, 10.0f, 10.0f);
                break;
            case Theme::studioHardware:
            case Theme::retroRed:
                // Only the slot differs between these two themes; the fill and the round cap below
                // are shared, so a change there alters both.
                if (currentTheme == Theme::studioHardware)
                    drawStudioSlot (g, rect (x, ty, w, 6.0f), 3.0f);
                else
                    drawRetroSlot (g, rect (x, ty, w, 6.0f), 3.0f);

                g.setColour (alphaByte (K, 0x40));
                g.fillRoundedRectangle (rect (lo, ty - 2.0f, len, 10.0f), 4.0f);
                g.setColour (K);
                g.fillRoundedRectangle (rect (lo, ty + 1.5f, len, 3.0f), 2.0f);

                drawDiscShadow (g, { v, cy }, 5.5f, 1.5f);
                g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::sliderCapTop), cy - 6.0f, juce::Colour (UiColours::sliderCapBottom), cy + 6.0f));
                g.fillEllipse (v - 6.0f, cy - 6.0f, 12.0f, 12.0f);
                g.setColour (alphaByte (juce::Colours::white, 0xd9));
                g.fillEllipse (v - 1.5f, cy - 1.5f, 3.0f, 3.0f);
                break;
            default:
            {
                // A 5 unit slot needs its own top edge. The fills keep using ty and still line up,
                // because ty + 3 and sy + 2.5 are both cy.
                const auto sy = y + (h - 5.0f) / 2.0f;
                // The black shape is a unit larger on every side, and the gradient painted over it
                // leaves that unit as a rim.
                g.setColour (juce::Colours::black);
                g.fillRoundedRectangle (rect (x - 1.0f, sy - 1.0f, w + 2.0f, 7.0f), 3.5f);
                g.setGradientFill (PaintMath::vertical (juce::Colours::black, sy, juce::Colour (UiColours::sliderSlotEdge), sy + 5.0f));
                g.fillRoundedRectangle (rect (x, sy, w, 5.0f), 2.5f);

                g.setColour (alphaByte (K, 0x40));
                g.fillRoundedRectangle (rect (lo, ty - 2.0f, len, 10.0f), 4.0f);
                g.setColour (K.brighter (0.2f));
                g.fillRoundedRectangle (rect (lo, ty + 1.5f, len, 3.0f), 1.5f);

                const auto c = juce::jmin (h, 16.0f);
                drawHardwareFaderCap (g, rect (v - 5.0f, cy - c / 2.0f, 10.0f, c), K);
                break;
            }
        }
    }
}

void TavrinLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) width, h = (float) height, v = sliderPos;
    const auto K = slider.findColour (juce::Slider::trackColourId, false);

    // z is where the fill starts: the position of zero when the range goes below it, otherwise the
    // low end of the track, which for a vertical slider is the bottom because y grows downwards.
    float z;
    if (slider.getMinimum() < 0.0)
        z = isLinearStyle (style) ? (float) slider.getPositionOfValue (0.0) : 0.0f;
    else
        z = style == juce::Slider::LinearVertical ? y + h : x;

    // Sorts the two ends: with z = 100, a value at 50 gives lo = 50 and len = 50, and one at 150
    // gives lo = 100 and len = 50.
    const auto lo = juce::jmin (z, v);
    const auto len = std::abs (v - z);

    // Only the first branch reads v as a y; the other two take it as an x.
    if (style == juce::Slider::LinearVertical)
        drawFader (g, x, y, w, h, v, z, K);
    else if (style == juce::Slider::LinearBar)
        drawValueBar (g, x, y, w, h, v, lo, len, K);
    else
        drawHorizontal (g, x, y, w, h, v, lo, len, K);
}

void TavrinLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float startAngle, float endAngle,
                                          juce::Slider& slider)
{
    // Leaves 3 units free on each side and fits the circle to the shorter one: 60 x 50 gives a =
    // 54, b = 44 and R = 22, centred at (30, 25) from the corner. The clamps keep R from going
    // negative in a tiny component.
    const auto a = juce::jmax (0.0f, (float) width - 6.0f);
    const auto b = juce::jmax (0.0f, (float) height - 6.0f);
    const auto R = juce::jmin (a, b) / 2.0f;
    const juce::Point<float> c ((float) x + 3.0f + a / 2.0f, (float) y + 3.0f + b / 2.0f);
    const auto theta = startAngle + sliderPosProportional * (endAngle - startAngle);
    const auto K = slider.findColour (juce::Slider::rotarySliderFillColourId, false);
    // A range that goes below zero fills from the middle of the sweep. With angles from 1.2 pi to
    // 2.8 pi the middle is 2 pi, straight up, and a proportion of 0.25 gives theta = 1.6 pi, so
    // the arc runs from 1.6 pi to 2 pi.
    const auto theta0 = slider.getMinimum() < 0.0 ? (startAngle + endAngle) / 2.0f : startAngle;
    const auto from = juce::jmin (theta, theta0), to = juce::jmax (theta, theta0);

    switch (currentTheme)
    {
        case Theme::modernBlue:
        {
            // A colour set on the slider itself wins over the palette's. Knobs can therefore
            // differ in it, so it is part of the layer's key.
            const auto track = slider.isColourSpecified (juce::Slider::rotarySliderOutlineColourId)
                                 ? slider.findColour (juce::Slider::rotarySliderOutlineColourId, false)
                                 : currentPalette.track;
            const auto control = currentPalette.control;
            const auto N = juce::jmax (R - 7.0f, 2.0f);
            // Draws through lg and p, never g and c: it runs either straight on the window at c or
            // into a layer whose anchor lies elsewhere. Everything captured that affects the
            // picture must be in the key below. That key already holds ten numbers, and
            // drawAnchored needs the last two of the twelve for the anchor's fraction, so there is
            // no room for another.
            const auto paint = [&] (juce::Graphics& lg, juce::Point<float> p)
                                      {
                                          lg.setColour (track);
                                          lg.strokePath (arc (p, R - 3.0f, startAngle, endAngle), roundStroke (3.0f));
                                          lg.setColour (K);
                                          lg.strokePath (arc (p, R - 3.0f, from, to), roundStroke (3.0f));
                                          lg.setColour (control);
                                          lg.fillEllipse (p.x - N, p.y - N, 2.0f * N, 2.0f * N);
                                          lg.setColour (alphaByte (juce::Colours::white, 0xe6));
                                          lg.drawLine (juce::Line<float> (clockPoint (p, theta, N / 4.0f), clockPoint (p, theta, N - 2.0f)), 2.0f);
                                      };
            // Two stroked arcs, a disc and a line: one layer per size, range, value and colours,
            // shared by the knobs that look alike (where the layer lands on whole device pixels).
            if (! CachedText::originOnWholePixel (slider, g.getInternalContext().getPhysicalPixelScaleFactor()))
                paint (g, c);
            else
                LayerCache::drawAnchored (g, c, PaintMath::disc ({}, juce::jmax (R, N) + 3.0f),
                                          LayerCache::makeKey ({ 35.0, R, startAngle, endAngle, from, to, theta, (double) K.getARGB(),
                                                                 (double) track.getARGB(), (double) control.getARGB() }),
                                          paint);
            break;
        }
        case Theme::studioHardware:
        {
            // The whole knob, arcs and shadow included, is one layer per size, range, value
            // and colour, shared by the knobs that look alike.
            const auto reach = PaintMath::disc ({}, 1.2f * R + 6.0f);
            // The leading 34.0 keeps these layers apart from the 35.0 ones of the branch above,
            // which could otherwise match in size and angles. reach bounds the layer, and paint
            // outside it is cut off: for R = 22 it allows 32.4 units, while the arcs' glow ends at
            // 22.5.
            LayerCache::drawAnchored (g, c, reach,
                                      LayerCache::makeKey ({ 34.0, R, startAngle, endAngle, from, to, theta, (double) K.getARGB() }),
                                      [&] (juce::Graphics& lg, juce::Point<float> p)
                                      {
                                          paintStudioRotary (lg, p, R, startAngle, endAngle, from, to, theta, K);
                                      });
            break;
        }
        // This painter and the next take theta0 and theta unsorted, in place of from and to.
        case Theme::retroRed: drawRetroKnob (g, c, R, startAngle, endAngle, theta0, theta, K); break;
        default: drawHardwareKnob (g, c, R, startAngle, endAngle, theta0, theta, K); break;
    }
}
