/*
 * Paints an effect module's header: a vector icon centred above a bold title, both sized from the
 * given rectangle, with caps so that a tall area does not enlarge them. drawFxHeader works out the
 * layout and the on or off colour, fills a HeaderBox with the icon's geometry and hands it to
 * drawIcon, which picks the drawing by type. Title text and font height come from the two public
 * helpers. Nothing is kept between calls, and scattered details are hashed from loop indices.
 * Later fills and strokes cover earlier ones, so the order inside an icon matters.
 */
#include "ui/pages/fx/FxHeader.h"

#include "fx/FxRegistry.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/pages/fx/FxDisplayDrawing.h"

#include <cmath>

namespace
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto fxHeaderTwoPi = juce::MathConstants<float>::twoPi;

    // Kerning is a proportion of the font height, so 15 px text gets 1.8 px of extra spacing per
    // letter. Measuring and drawing both use this font; otherwise the fitted height would not suit
    // the painted title.
    juce::Font titleFont (float height)
    {
        return juce::FontOptions (height).withStyle ("Bold").withKerningFactor (0.12f);
    }

    /** The icon box and its measures. */
    struct HeaderBox
    {
        juce::Rectangle<float> b;
        // u is the height of b and iw its width, the units the icon proportions are written in; e
        // is the base stroke size. Nothing here has a default, so all must be set before drawIcon
        // runs.
        float u, iw, cx, cy, e;
        float left() const { return b.getX(); }
        float right() const { return b.getRight(); }
        float top() const { return b.getY(); }
        float bottom() const { return b.getBottom(); }
        // Maps a fraction of the width to x: 0 is the left edge and 1 the right, without clamping.
        float xAt (float m) const { return b.getX() + m * iw; }
    };

    // Samples yAt at evenly spaced fractions from 0 to 1 inclusive and joins the results; yAt
    // returns an absolute y, not an offset. points must be at least 2, since a single point would
    // divide zero by zero. With 81 points the step is 1/80.
    template <typename YAt>
    juce::Path wave (const HeaderBox& box, int points, YAt&& yAt)
    {
        juce::Path p;
        for (int k = 0; k < points; ++k)
        {
            const auto m = (float) k / (float) (points - 1);
            const juce::Point<float> pt (box.xAt (m), yAt (m));
            if (k == 0)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
        }
        return p;
    }

    void drawIcon (juce::Graphics& g, const HeaderBox& x, int type, juce::Colour i)
    {
        const auto u = x.u, iw = x.iw, cx = x.cx, cy = x.cy, e = x.e;
        // Sets the alpha outright, replacing the one i carries, whereas withMultipliedAlpha scales
        // it.
        const auto alphaOf = [&i] (float a) { return i.withAlpha (a); };

        // A type outside the enum reaches the default case and draws nothing.
        switch (static_cast<FxType> (type))
        {
            case FxType::distortion:
            {
                // The sine is driven to 1.6 and clamped to 1, so its tops go flat wherever the
                // plain sine passes 0.625. The two rules below sit exactly at that clamp level,
                // 0.38 u either side of the centre.
                strokeFxCurve (g, wave (x, 81, [&] (float m) {
                                   return cy - u * 0.38f * juce::jlimit (-1.0f, 1.0f, 1.6f * std::sin (fxHeaderTwoPi * 2.5f * m));
                               }), i, e);
                // The cast picks the 0 to 255 overload, making this about 35 % alpha; a plain int
                // would be ambiguous between that overload and the float one.
                g.setColour (i.withAlpha ((juce::uint8) 89));
                g.fillRect (juce::Rectangle<float> (x.left(), cy - 0.38f * u - 0.5f, iw, 1.0f));
                g.fillRect (juce::Rectangle<float> (x.left(), cy + 0.38f * u - 0.5f, iw, 1.0f));
                break;
            }
            case FxType::filter:
            {
                juce::Path p;
                p.startNewSubPath (x.left(), cy);
                p.lineTo (x.xAt (0.45f), cy);
                // The control point lies above the box, but the curve only goes about halfway to
                // it, peaking roughly 0.3 u above the centre before the second curve falls to the
                // bottom right corner.
                p.quadraticTo (x.xAt (0.58f), x.top() - 0.1f * u, x.xAt (0.62f), cy - 2.0f);
                p.quadraticTo (x.xAt (0.72f), x.bottom(), x.right(), x.bottom());
                // Only the copy is closed along the bottom, so the stroke drawn last follows the
                // response line and not the outline of the fill.
                auto area = p;
                area.lineTo (x.left(), x.bottom());
                area.closeSubPath();
                g.setGradientFill (juce::ColourGradient (alphaOf (0.35f), 0.0f, x.top(), alphaOf (0.0f), 0.0f, x.bottom(), false));
                g.fillPath (area);
                strokeFxCurve (g, p, i, e);
                break;
            }
            case FxType::eq:
            {
                const float xs[] { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f }, hs[] { 0.55f, 0.95f, 0.7f, 0.85f, 0.45f };
                for (int n = 0; n < 5; ++n)
                {
                    // Bars grow upwards from the centre line, with a fainter copy 60 % as tall
                    // starting 2 px below it. For u = 54 the tallest is 0.95 * 0.45 * 54, about 23
                    // px, and its copy about 14 px.
                    const auto h = hs[n] * 0.45f * u, bx = x.xAt (xs[n]) - 3.0f;
                    g.setColour (alphaOf (0.85f));
                    g.fillRoundedRectangle (bx, cy - h, 6.0f, h, 2.0f);
                    g.setColour (alphaOf (0.3f));
                    g.fillRoundedRectangle (bx, cy + 2.0f, 6.0f, 0.6f * h, 2.0f);
                }
                juce::Path bell;
                bell.startNewSubPath (x.left(), cy);
                bell.cubicTo (x.xAt (0.3f), cy, x.xAt (0.38f), x.top(), cx, x.top());
                bell.cubicTo (x.xAt (0.62f), x.top(), x.xAt (0.7f), cy, x.right(), cy);
                strokeFxCurve (g, bell, i.brighter (0.3f), 0.8f * e);
                break;
            }
            case FxType::chorus:
            {
                for (int n = 0; n < 3; ++n)
                {
                    juce::Path ellipse;
                    const auto ex = cx + (float) (n - 1) * 0.12f * iw;
                    ellipse.addEllipse (juce::Rectangle<float> (0.62f * iw, u * 0.5f).withCentre ({ ex, cy }));
                    // Rotating about the ellipse's own centre tilts it without moving it: the
                    // three lean by -0.35, 0 and 0.35 radians, about 20 degrees each way.
                    ellipse.applyTransform (juce::AffineTransform::rotation ((float) (n - 1) * 0.35f, ex, cy));
                    strokeFxCurve (g, ellipse, i.withMultipliedAlpha (1.0f - 0.2f * (float) n), 0.75f * e);
                }
                g.setColour (i);
                g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ cx, cy }));
                break;
            }
            case FxType::flanger:
            {
                for (int n = 0; n < 15; ++n)
                {
                    // The rectified sine keeps h between 0.25 u and 0.85 u, so no bar vanishes.
                    // The alpha follows the height, from 0.475 to 0.895, and the test on u avoids
                    // a division by zero.
                    const auto h = (std::abs (std::sin (0.42f * (float) n + 0.6f)) * 0.6f + 0.25f) * u;
                    g.setColour (alphaOf (u > 0.0f ? h * 0.7f / u + 0.3f : 0.3f));
                    g.fillRoundedRectangle (x.xAt (((float) n + 0.5f) / 15.0f) - 1.5f, cy - h * 0.5f, 3.0f, h, 1.5f);
                }
                juce::Path arc;
                // Arc angles are measured clockwise from twelve o'clock, so -1.2 to 1.2 gives a
                // cap over the top of an ellipse centred low in the box; its crest is 0.25 u above
                // the centre.
                arc.addCentredArc (cx, cy + 0.65f * u, 0.48f * iw, 0.9f * u, 0.0f, -1.2f, 1.2f, true);
                strokeFxCurve (g, arc, i, 0.7f * e);
                break;
            }
            case FxType::phaser:
                for (int n = 0; n < 2; ++n)
                    strokeFxCurve (g, wave (x, 61, [&] (float m) {
                                       // The second wave is half a turn later, which makes it the
                                       // first one mirrored about the centre line. The slow factor
                                       // swells the height between 0.2 u and 0.4 u.
                                       return cy - u * std::sin ((1.5f * m + 0.5f * (float) n) * fxHeaderTwoPi) * (0.1f * std::sin (fxHeaderTwoPi * m) + 0.3f);
                                   }), n == 0 ? i : i.withRotatedHue (0.08f), e);
                break;
            case FxType::dimension:
                for (int n = 0; n < 5; ++n)
                {
                    // The last bar starts at 0.80 of the width and its leaning top ends at 0.97,
                    // so the row stays inside the box.
                    const auto x0 = x.xAt (0.12f + 0.17f * (float) n), w = 0.09f * iw, lean = 0.08f * iw;
                    juce::Path bar;
                    bar.startNewSubPath (x0, x.bottom());
                    bar.lineTo (x0 + w, x.bottom());
                    bar.lineTo (x0 + w + lean, x.top());
                    bar.lineTo (x0 + lean, x.top());
                    bar.closeSubPath();
                    g.setColour (alphaOf (0.35f + 0.13f * (float) n));
                    g.fillPath (bar);
                }
                break;
            case FxType::delay:
            {
                juce::Path line, dashed;
                line.startNewSubPath (x.left() + 6.0f, cy);
                line.lineTo (x.right() - 4.0f, cy);
                const float dashes[] { 3.0f, 4.0f };
                // The dash array holds an on and off pair, 3 px drawn and 4 px skipped. The result
                // is an outline of the dashes, hence the fill rather than a stroke.
                juce::PathStrokeType (1.2f).createDashedStroke (dashed, line, dashes, 2);
                g.setColour (alphaOf (0.4f));
                g.fillPath (dashed);
                for (int n = 0; n < 6; ++n)
                {
                    const auto px = x.left() + 8.0f + (iw - 16.0f) * (float) n / 5.0f;
                    const auto py = cy + (n % 2 == 0 ? -0.12f : 0.12f) * u;
                    // Each echo is smaller and fainter than the one before: for u = 54 the
                    // diameter falls from about 14 px to 5 px, while the alpha factor drops from 1
                    // to 0.3.
                    const auto d = (0.62f - 0.08f * (float) n) * u * 0.42f;
                    g.setColour (i.withMultipliedAlpha (1.0f - 0.14f * (float) n));
                    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre ({ px, py }));
                }
                break;
            }
            case FxType::reverb:
            {
                for (int n = 0; n < 4; ++n)
                {
                    juce::Path arc;
                    // Half ellipses stand on the bottom edge. The largest reaches 0.41 iw sideways
                    // and 0.94 u upwards, so it still fits the box.
                    arc.addCentredArc (cx, x.bottom(), (0.28f + 0.18f * (float) n) * iw * 0.5f, (0.4f + 0.18f * (float) n) * u, 0.0f,
                                       -pi * 0.5f, pi * 0.5f, true);
                    strokeFxCurve (g, arc, i.withMultipliedAlpha (1.0f - 0.18f * (float) n), 0.75f * e);
                }
                const auto dot = towardWhite (i, 0.29f);
                for (std::uint32_t n = 0; n < 9; ++n)
                {
                    // Positions derive from n alone, so the dots do not jump between repaints. The
                    // unsigned type matters: the sum already exceeds 32 bits at n = 2, and
                    // unsigned arithmetic wraps in a defined way.
                    const auto h1 = hashFinalise (n * 1401181143u + 2654435761u);
                    const auto h2 = hashFinalise (n * 147926525u + 387276917u);
                    g.setColour (dot.withAlpha (hashUnit (n) * 0.5f + 0.4f));
                    g.fillEllipse (x.left() + h1 * iw - 1.2f, x.top() + h2 * 0.8f * u - 1.2f, 2.4f, 2.4f);
                }
                break;
            }
            case FxType::compressor:
            {
                const auto top = x.top() + 0.16f * u, bottom = x.bottom() - 0.16f * u, half = (bottom - top) * 0.5f;
                strokeFxCurve (g, wave (x, 71, [&] (float m) {
                                   // The envelope lifts the wave from 0.4 at the ends to 1 in the
                                   // middle. The next line squashes it: 0.4 becomes 0.39 and 1
                                   // becomes 0.62, so a 2.5 to 1 difference shrinks to about 1.6
                                   // to 1.
                                   const auto s = std::sin (fxHeaderTwoPi * 3.0f * m) * (0.6f * std::sin (pi * m) + 0.4f);
                                   return cy - 1.6f * s / (1.6f * std::abs (s) + 1.0f) * half;
                               }), i, 0.85f * e);
                g.setColour (alphaOf (0.8f));
                // Both bars keep a 1 px gap from the range used to scale the wave, one above it
                // and one below.
                g.fillRoundedRectangle (x.left(), top - 4.0f, iw, 3.0f, 1.5f);
                g.fillRoundedRectangle (x.left(), bottom + 1.0f, iw, 3.0f, 1.5f);
                break;
            }
            case FxType::limiter:
            {
                const auto cut = 0.25f * u;
                strokeFxCurve (g, wave (x, 81, [&] (float m) {
                                   // Only the upward swing is capped, flattening where the sine
                                   // passes about 0.56; troughs still reach 0.45 u below the
                                   // centre. The bar drawn afterwards is centred on the cap.
                                   return cy - juce::jmin (cut, 0.45f * u * std::sin (fxHeaderTwoPi * 2.5f * m));
                               }), i, 0.85f * e);
                g.setColour (i);
                g.fillRoundedRectangle (x.left(), cy - cut - 1.5f, iw, 3.0f, 1.5f);
                break;
            }
            case FxType::bode:
            {
                for (int n = 0; n < 2; ++n)
                {
                    const auto cycles = n == 0 ? 9.0f : 13.0f, shift = n == 0 ? 0.0f : 0.2f;
                    juce::Path burst;
                    for (int k = 0; k <= 90; ++k)
                    {
                        const auto m = (float) k / 90.0f;
                        // The half sine fades the burst to nothing at both ends. Each burst spans
                        // 0.8 of the width, and the faster one starts 0.2 further right, so it
                        // ends exactly at the right edge.
                        const juce::Point<float> p (x.xAt (shift + 0.8f * m), cy - 0.35f * u * std::sin (pi * m) * std::sin (fxHeaderTwoPi * cycles * m));
                        if (k == 0)
                            burst.startNewSubPath (p);
                        else
                            burst.lineTo (p);
                    }
                    strokeFxCurve (g, burst, n == 0 ? i.withAlpha ((juce::uint8) 115) : i, 0.7f * e);
                }
                const auto ay = x.bottom() - 1.0f, ax = x.right() - 4.0f;
                g.setColour (i);
                // The shaft runs 1 px into the arrowhead, which begins at ax - 7, so no gap shows
                // between them.
                g.drawLine (x.xAt (0.3f), ay, ax - 6.0f, ay, 1.5f);
                juce::Path head;
                head.addTriangle (ax - 7.0f, ay - 3.0f, ax, ay, ax - 7.0f, ay + 3.0f);
                g.fillPath (head);
                break;
            }
            case FxType::utility:
            {
                // Taking the smaller side keeps the dial inside the box when the area is narrow.
                const auto radius = 0.42f * juce::jmin (u, iw);
                for (int n = 0; n < 11; ++n)
                {
                    // With y pointing down, the angle runs clockwise from lower left over the top
                    // to lower right: 270 degrees in ten steps of 27.
                    const auto a = 0.75f * pi + 1.5f * pi * (float) n / 10.0f;
                    const auto dx = std::cos (a), dy = std::sin (a);
                    g.setColour (alphaOf (0.35f + 0.06f * (float) n));
                    g.drawLine (cx + dx * radius, cy + dy * radius, cx + dx * radius * 0.82f, cy + dy * radius * 0.82f, 1.4f);
                }
                juce::Path knob;
                knob.addEllipse (juce::Rectangle<float> (radius, radius).withCentre ({ cx, cy }));
                // The knob's diameter equals radius, so its own radius is half that; the factor
                // 0.7071 puts both ends of the pointer on its rim at 45 degrees.
                const auto r = radius * 0.5f * 0.7071f;
                knob.startNewSubPath (cx - r, cy + r);
                knob.lineTo (cx + r, cy - r);
                strokeFxCurve (g, knob, i, 0.8f * e);
                break;
            }
            case FxType::splitterLowHigh:
            case FxType::splitterLowMidHigh:
            {
                const auto half = 0.45f * u;
                juce::Path prism;
                prism.addTriangle (cx - half, x.bottom(), cx, x.top(), cx + half, x.bottom());
                g.setColour (alphaOf (0.18f));
                g.fillPath (prism);
                strokeFxCurve (g, prism, i, 0.7f * e);

                // Gives the x of the prism's side at height y: the apex at the top, half a base
                // width out at the bottom. At cy the fraction is 0.5, so the side lies 0.225 u
                // from the centre. Clamping holds heights beyond the prism at its apex or base.
                const auto edgeX = [&] (float y, bool rightSide) {
                    const auto f = u > 0.0f ? (y - x.top()) / u : 0.0f;
                    return cx + (rightSide ? 1.0f : -1.0f) * half * juce::jlimit (0.0f, 1.0f, f);
                };
                // White and the band colours below take their alpha from i, so they dim with the
                // icon when the module is off.
                g.setColour (juce::Colours::white.withAlpha (0.8f * i.getFloatAlpha()));
                g.drawLine (x.left(), cy + 4.0f, edgeX (cy + 2.0f, false), cy + 2.0f, 1.6f);

                const juce::Colour blue (UiColours::blue), green (UiColours::envGreen), orange (UiColours::filterOrange);
                const auto count = type == Fx::index (FxType::splitterLowMidHigh) ? 3 : 2;
                // The middle entry depends on the type because two bands read only the first two
                // entries: blue and orange. Three bands read blue, green and orange, from top to
                // bottom.
                const juce::Colour outs[] { blue, type == Fx::index (FxType::splitterLowMidHigh) ? green : orange, orange };
                for (int n = 0; n < count; ++n)
                {
                    // Outputs spread evenly from 0.3 u above the centre to 0.3 u below. count is 2
                    // or 3, so the divisor cannot be zero.
                    const auto y = cy - 0.3f * u + 0.6f * u * (float) n / (float) (count - 1);
                    g.setColour (outs[n].withAlpha (i.getFloatAlpha()));
                    g.drawLine (edgeX (cy, true), cy, x.right(), y, 1.8f);
                }
                break;
            }
            case FxType::splitterMidSide:
            {
                const juce::Colour cyan (UiColours::accent), pink (UiColours::pink);
                for (int n = 0; n < 2; ++n)
                {
                    juce::Path circle;
                    // The centres are 0.56 u apart and the diameters 0.9 u, so the circles overlap
                    // by 0.34 u.
                    circle.addEllipse (juce::Rectangle<float> (0.9f * u, 0.9f * u).withCentre ({ cx + (n == 0 ? -0.28f : 0.28f) * u, cy }));
                    strokeFxCurve (g, circle, (n == 0 ? cyan : pink).withAlpha (i.getFloatAlpha()), 0.7f * e);
                }
                break;
            }
            case FxType::convolve:
            {
                const auto floorY = cy + 2.0f;
                g.setColour (alphaOf (0.25f));
                for (int n = 0; n <= 6; ++n)
                {
                    const auto bx = x.left() + (float) n * iw / 6.0f;
                    // Pulling the far end to 45 % of its distance from the centre makes the floor
                    // lines converge, which gives the perspective.
                    g.drawLine (bx, x.bottom(), cx + (bx - cx) * 0.45f, floorY, 1.0f);
                }
                for (int n = 1; n <= 3; ++n)
                {
                    const auto y = floorY + (x.bottom() - floorY) * (float) n / 3.0f;
                    const auto reach = (0.25f + 0.25f * (float) n / 3.0f) * iw;
                    g.drawLine (cx - reach, y, cx + reach, y, 1.0f);
                }
                for (int n = 0; n < 12; ++n)
                {
                    // Each step multiplies the decay by about 0.76. The first bar skips the hashed
                    // variation and is fully opaque, so it stands out as the start of the tail.
                    auto h = std::exp (-0.28f * (float) n) * 0.8f * u;
                    if (n > 0)
                        h *= hashUnit ((std::uint32_t) n) * 0.5f + 0.5f;
                    g.setColour (alphaOf (n == 0 ? 1.0f : 0.75f));
                    g.fillRoundedRectangle (x.xAt (0.12f + 0.07f * (float) n), floorY - h, 3.0f, h, 1.0f);
                }
                break;
            }
            default:
                break;
        }
    }
}

juce::String fxHeaderTitle (int type)
{
    switch (static_cast<FxType> (type))
    {
        case FxType::distortion: return "DISTORTION";
        case FxType::eq: return "EQUALIZER";
        case FxType::dimension: return "HYPER";
        case FxType::compressor: return "COMPRESSOR";
        case FxType::splitterLowHigh: return "SPLITTER L/H";
        case FxType::splitterLowMidHigh: return "SPLITTER L/M/H";
        case FxType::splitterMidSide: return "SPLITTER M/S";
        // The others show their registry name.
        case FxType::filter:
        case FxType::chorus:
        case FxType::flanger:
        case FxType::phaser:
        case FxType::delay:
        case FxType::reverb:
        case FxType::limiter:
        case FxType::bode:
        case FxType::utility:
        case FxType::convolve:
        default: break;
    }
    // The range check comes before the registry lookup, so an unknown type gives an empty title
    // instead of an index out of bounds.
    return juce::isPositiveAndBelow (type, Fx::numTypes) ? Fx::registry()[(size_t) type].name.toUpperCase() : juce::String();
}

float fxHeaderTitleHeight (const juce::String& title, float stripHeight, float width)
{
    auto height = juce::jmin (0.8f * stripHeight, 15.0f);
    // The step limit also ends the loop when width is 2 or less, where no text could fit. Twelve
    // steps take 15 px down to about 5.5 px, so a very long title may still be too wide.
    for (int step = 0; step < 12 && fontStringWidth (titleFont (height), title) > width - 2.0f; ++step)
        height = juce::jmax (0.1f, height * 0.92f);
    return juce::jmax (0.1f, height);
}

void drawFxHeader (juce::Graphics& g, juce::Rectangle<float> area, int type, juce::Colour k, bool on)
{
    const auto i = on ? k : k.withSaturation (k.getSaturation() * 0.4f).withMultipliedAlpha (0.55f);

    const auto bh = juce::jmin (area.getHeight(), 84.0f);
    const auto box = area.withSizeKeepingCentre (area.getWidth(), bh);
    const auto th = juce::jmin (bh * 0.32f, 22.0f, bh);
    // The 8 px are split into 4 above the icon and 4 between it and the title. A 200 x 100 area
    // gives bh 84, th 22, u 54 and iw 140.4; below a height of about 11.8 nothing is left for the
    // icon and only the title is drawn.
    const auto u = juce::jmax (bh - th - 8.0f, 0.0f);
    const auto iw = juce::jmin (2.6f * u, area.getWidth() * 0.84f);

    HeaderBox icon;
    icon.b = juce::Rectangle<float> (area.getCentreX() - iw * 0.5f, box.getY() + 4.0f, iw, u);
    icon.u = u;
    icon.iw = iw;
    icon.cx = icon.b.getCentreX();
    icon.cy = icon.b.getCentreY();
    icon.e = juce::jmax (u * 0.05f, 1.6f);
    if (u > 0.0f && iw > 0.0f)
        drawIcon (g, icon, type, i);

    const auto title = fxHeaderTitle (type);
    // The strip hangs from the bottom of the centred box, not of area, so icon and title stay
    // together when area is taller than 84.
    const auto strip = juce::Rectangle<float> (area.getX(), box.getBottom() - th, area.getWidth(), th);
    g.setFont (titleFont (fxHeaderTitleHeight (title, th, area.getWidth())));
    if (on)
    {
        // A copy at about 25 % alpha goes 1 px lower first, so the brighter title lands on top of
        // it.
        g.setColour (k.withAlpha ((juce::uint8) 64));
        g.drawText (title, strip.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (towardWhite (k, 0.2f));
    }
    else
    {
        g.setColour (i);
    }
    g.drawText (title, strip, juce::Justification::centred, false);
}
