// The wavetable pictures of the display: the warped current frame in 2D with its position
// trail, the stack of frames in perspective in 3D, and the start-phase marker. The warp
// preview and every path are made for the paint; only the finished back slices of the 3D
// view are kept, with everything they were drawn from.

#include "params/ParamSuffix.h"
#include "ui/pages/osc/OscDisplay.h"

#include "engine/tables/Wavetable.h"
#include "ui/look/CachedText.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/ThemeState.h"

#include <cmath>
#include <cstring>

namespace
{
    const juce::PathStrokeType curvedRounded (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    /** Runs 64 samples of the first half cycle through the warps, so that the filtering
        warps start a curve settled rather than from their reset state. */
    void primeWarps (WarpPreview& warps, const Wavetable& table, float position)
    {
        warps.resetStates();
        for (int i = 0; i < 64; ++i)
            warps.sample (table, position, i * 0.5 / 64.0);
    }

    /** The 2D curve through every step-th pixel; phase 0.5 sits at the left edge. */
    juce::Path frameCurve (WarpPreview& warps, const Wavetable& table, float position, juce::Rectangle<float> area,
                           float yc, float amplitude, int n, int step)
    {
        juce::Path path;
        path.preallocateSpace (3 * (n / step + 2));
        for (int i = 0; i < n; i += step)
        {
            auto phase = (double) i / (double) (n - 1) + 0.5;
            if (phase >= 1.0)
                phase -= 1.0;
            phase = juce::jmin (phase, 0.99999);
            const juce::Point<float> p (area.getX() + (float) i * area.getWidth() / (float) (n - 1),
                                        yc + amplitude * warps.sample (table, position, phase));
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    }

    /** Round half to even, as the labels count. */
    int roundEven (double v)
    {
        return (int) std::nearbyint (v);
    }
}

void OscDisplay::paintWavetable2D (juce::Graphics& g, juce::Rectangle<float> area)
{
    UserTable::Ptr holder;
    const auto& table = getWavetable (holder);
    const auto pos = getModulatedParam (ParamSuffix::Osc::pos);
    auto warps = makeWarpPreview();

    const auto x = area.getX(), w = area.getWidth();
    const auto yc = area.getY() + area.getHeight() / 2.0f;
    const auto amplitude = area.getHeight() / 2.0f - 1.5f;
    const auto n = juce::jmax (2, (int) w);

    const auto paintAxis = [&] (juce::Graphics& cg)
    {
        cg.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        cg.drawHorizontalLine ((int) yc, x, x + w);
    };

    if (! posTrail.empty())
    {
        paintScreen (g);
        paintAxis (g);
        const auto trailColour = colour.interpolatedWith (juce::Colours::black, 0.25f);
        for (const auto& point : posTrail)
        {
            const auto f = (float) (1.0 - point.age / 0.55);
            if (f <= 0.0f)
                continue;
            primeWarps (warps, table, point.value);
            const auto path = frameCurve (warps, table, point.value, area, yc, amplitude, n, 2);
            g.setColour (trailColour.withAlpha (0.1f * f));
            g.strokePath (path, curvedRounded (5.0f));
            g.setColour (trailColour.withAlpha (0.42f * f * f));
            g.strokePath (path, curvedRounded (1.2f));
        }
    }

    primeWarps (warps, table, pos);
    const auto curve = frameCurve (warps, table, pos, area, yc, amplitude, n, 1);
    auto fill = curve;
    fill.lineTo (x + w, yc);
    fill.lineTo (x, yc);
    fill.closeSubPath();

    const auto theme3 = currentTheme == Theme::studioHardware2;
    const auto thickness = theme3 ? 0.6f * level + 1.9f : level + 2.0f;
    const auto paintCurve = [&] (juce::Graphics& cg)
    {
        cg.setGradientFill (juce::ColourGradient (colour.withAlpha (0.15f * level + 0.22f), x, area.getY(),
                                                  colour.withAlpha ((juce::uint8) 5), x, yc, false));
        cg.fillPath (fill);

        if (theme3)
        {
            strokeGlowPath (cg, curve, colour, thickness, 0.3f * level + 0.85f);
        }
        else
        {
            cg.setColour (colour.withAlpha (0.25f * level + 0.12f));
            cg.strokePath (curve, curvedRounded (6.0f));
            cg.setColour (colour);
            cg.strokePath (curve, curvedRounded (level + 2.0f));
        }
    };

    // The filled, stroked curve is the costly part of the picture (four wide strokes in
    // theme 3). A curve that stayed the same since the last paint is kept as a finished
    // layer, named by every point of the curve and what it is drawn with, and copied until
    // one of them changes; a moving curve (a modulated position, a decaying level) is drawn
    // straight, as keeping it would only add a copy per frame.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto reach = (theme3 ? 3.25f * thickness : juce::jmax (3.0f, thickness / 2.0f)) + 2.0f;
    const auto box = std::isfinite (level) && CachedText::originOnWholePixel (*this, scale)
                         ? LayerCache::deviceBoxFor (fill.getBounds().expanded (reach), scale) : juce::Rectangle<int>();
    juce::uint64 hash = 1469598103934665603ull;
    for (juce::Path::Iterator it (curve); it.next();)
        for (const auto v : { it.x1, it.y1 })
        {
            juce::uint32 bits = 0;
            std::memcpy (&bits, &v, sizeof (bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    const CurveKey key { (double) (hash >> 32), (double) (hash & 0xffffffffu), (double) colour.getARGB(), (double) level,
                         (double) currentTheme, x, area.getY(), w, area.getHeight(), (double) scale,
                         (double) box.getX(), (double) box.getY(), (double) box.getWidth(), (double) box.getHeight() };
    const auto steady = key == lastCurveKey;
    const auto kept = curveImage.isValid() && key == curveKey;
    lastCurveKey = key;

    // Without a trail, a curve that stayed the same since the last paint is one picture
    // with the screen and its axis, kept as a layer (the screen's opaque middle copied, its
    // rim blended): a still display is one copy per paint.
    const auto bounds = getLocalBounds().toFloat();
    const auto core = posTrail.empty() && steady && ! box.isEmpty() ? PanelOcclusion::screenCore (bounds, screenCorner) : juce::Rectangle<float>();
    if (! core.isEmpty())
    {
        const auto layerKey = LayerCache::makeKey ({ 50.0, key[0], key[1], key[2], key[3], key[4], bounds.getWidth(), bounds.getHeight(),
                                                     (double) currentPalette.screen.getARGB(), x + 1000.0 * area.getY(), w + 1000.0 * area.getHeight() });
        LayerCache::drawWithOpaqueCore (g, bounds.expanded (4.0f), layerKey, core, [&] (juce::Graphics& cg)
        {
            paintScreen (cg);
            paintAxis (cg);
            paintCurve (cg);
        });
        paintTableLabels (g, area, table, pos);
        return;
    }

    if (posTrail.empty())
    {
        paintScreen (g);
        paintAxis (g);
    }

    if (box.isEmpty() || (! kept && ! steady))
    {
        paintCurve (g);
    }
    else
    {
        if (! kept)
        {
            if (curveImage.getBounds() != box.withZeroOrigin())
                curveImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
            else
                curveImage.clear (curveImage.getBounds());
            juce::Graphics lg (curveImage);
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -box.getX(), (float) -box.getY()));
            paintCurve (lg);
            curveKey = key;
        }
        LayerCache::blit (g, curveImage, box, scale);
    }

    paintTableLabels (g, area, table, pos);
}

void OscDisplay::paintWavetable3D (juce::Graphics& g, juce::Rectangle<float> area)
{
    UserTable::Ptr holder;
    const auto& table = getWavetable (holder);
    const auto pos = getModulatedParam (ParamSuffix::Osc::pos);
    auto warps = makeWarpPreview();

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto dx = 0.2f * w, dy = 0.44f * h;
    const auto amplitude = 0.25f * h;
    const auto frameWidth = w - dx;
    const auto points = juce::jmax (2, (int) (frameWidth / 3.0f));

    // One frame at depth t (0 front, 1 back): an open path for strokes, optionally the
    // same curve closed along its baseline for the fill.
    const auto slicePath = [&] (float t, juce::Path* closed)
    {
        const auto x0 = x + t * dx;
        const auto base = y + h - amplitude - 4.0f - t * dy;
        warps.resetStates();
        juce::Path open;
        open.preallocateSpace (3 * (points + 2));
        for (int i = 0; i <= points; ++i)
        {
            const auto phase = (double) i / (double) (points + 1);
            const juce::Point<float> p (x0 + (float) i * frameWidth / (float) points,
                                        base - amplitude * warps.sample (table, t, phase - std::floor (phase)));
            if (i == 0)
                open.startNewSubPath (p);
            else
                open.lineTo (p);
        }
        if (closed != nullptr)
        {
            *closed = open;
            closed->lineTo (x0 + frameWidth, base);
            closed->lineTo (x0, base);
            closed->closeSubPath();
        }
        return open;
    };

    const auto theme3 = currentTheme == Theme::studioHardware2;
    const auto slices = sliceCount (table.getFrameCount());
    const auto depthOf = [slices] (int k) { return slices < 2 ? 0.0f : (float) k / (float) (slices - 1); };

    // The back slices change only with the table, the warps, the colour, the theme, the
    // size and which slice is near the position, not with the level: they are kept as one
    // finished layer and redrawn only when one of those changed.
    uint32_t nearMask = 0;
    for (int k = 0; k < slices; ++k)
        if (std::abs (depthOf (k) - pos) < 0.5f / (float) juce::jmax (1, slices - 1))
            nearMask |= 1u << k;

    double remapSum = 0.0;
    if (warps.remapTable != nullptr)
        for (int i = 0; i < 257; ++i)
            remapSum += (double) (i + 1) * warps.remapTable[i];

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = area.expanded (8.0f);
    const StackKey key { (double) reinterpret_cast<uintptr_t> (&table), (double) table.getFrameCount(),
                         (double) table.getName().hashCode(), (double) warps.mode1, (double) warps.mode2,
                         (double) warps.params1.amount, (double) warps.params2.amount, warps.params1.classic ? 1.0 : 0.0,
                         remapSum, (double) colour.getARGB(), (double) nearMask, (double) currentTheme,
                         bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), scale };
    const auto box = LayerCache::deviceBoxFor (bounds, scale);

    const auto paintSlices = [&] (juce::Graphics& sg)
    {
        for (int k = slices - 1; k >= 0; --k)
        {
            const auto t = depthOf (k);
            const auto near = (nearMask & (1u << k)) != 0;
            const auto path = slicePath (t, nullptr);
            if (theme3)
            {
                const auto a = near ? 0.1f : 0.3f * (1.0f - t) * (1.0f - t) + 0.05f;
                sg.setColour (colour.withAlpha (0.35f * a));
                sg.strokePath (path, juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                sg.setColour (colour.interpolatedWith (juce::Colours::white, 0.2f).withAlpha (a));
                sg.strokePath (path, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }
            else
            {
                sg.setColour (colour.withAlpha (near ? 0.08f : 0.18f * (1.0f - t) + 0.07f));
                sg.strokePath (path, juce::PathStrokeType (1.0f));
            }
        }
    };

    if (box.isEmpty())
    {
        paintSlices (g);
    }
    else
    {
        if (stackImage.isNull() || key != stackKey)
        {
            stackImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
            juce::Graphics lg (stackImage);
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -box.getX(), (float) -box.getY()));
            paintSlices (lg);
            stackKey = key;
        }
        LayerCache::blit (g, stackImage, box, scale);
    }

    juce::Path closed;
    const auto current = slicePath (pos, &closed);
    g.setColour (colour.withAlpha (0.15f * level + 0.18f));
    g.fillPath (closed);
    if (theme3)
    {
        strokeGlowPath (g, current, colour, 2.0f, 0.3f * level + 1.0f);
    }
    else
    {
        g.setColour (colour.withAlpha (0.3f * level + 0.25f));
        g.strokePath (current, curvedRounded (6.0f));
        g.setColour (juce::Colours::white.interpolatedWith (colour, 0.35f));
        g.strokePath (current, curvedRounded (2.0f));
    }

    paintTableLabels (g, area, table, pos);
}

void OscDisplay::paintTableLabels (juce::Graphics& g, juce::Rectangle<float> area, const Wavetable& table, float pos) const
{
    const auto r = juce::Rectangle<float> (area.getX() + 2.0f, area.getY() + 2.0f,
                                           juce::jmax (area.getWidth() - 4.0f, 0.0f), juce::jmax (area.getHeight() - 4.0f, 0.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f));
    g.drawText (table.getName(), r, juce::Justification::topLeft, true);
    g.drawText (frameLabel (table.getFrameCount(), pos), r, juce::Justification::bottomRight, true);
}

juce::String OscDisplay::frameLabel (int frameCount, float pos01)
{
    const auto frame = roundEven ((double) (frameCount - 1) * (double) juce::jlimit (0.0f, 1.0f, pos01)) + 1;
    return "frame " + juce::String (frame) + " / " + juce::String (frameCount);
}

void OscDisplay::paintPhaseMarker (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto v = juce::jlimit (0.0f, 1.0f, (float) (1.4 - 1.2 * phaseIdleTime));
    if (v <= 0.0f && phaseTrail.empty())
        return;

    const auto frac = [] (float value) { return value - std::floor (value); };
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    for (const auto& point : phaseTrail)
    {
        const auto f = (float) (1.0 - point.age / 0.35);
        g.setColour (juce::Colours::white.withAlpha (0.16f * f * f));
        g.fillRect (frac (point.value) * w + x - 0.75f, y + 2.0f, 1.5f, h - 4.0f);
    }

    if (v <= 0.0f)
        return;

    const auto px = frac (lastPhase) * w + x, yc = y + h / 2.0f;
    for (int i = 3; i >= 1; --i)
    {
        g.setColour (juce::Colours::white.withAlpha (0.07f * (float) (4 - i) * v));
        g.fillRoundedRectangle (juce::Rectangle<float> (3.0f * (float) i, h - 2.0f).withCentre ({ px, yc }), 2.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.95f * v));
    g.fillRoundedRectangle (juce::Rectangle<float> (1.6f, h - 4.0f).withCentre ({ px, yc }), 0.8f);

    g.setColour (juce::Colours::white.withAlpha (0.8f * v));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    const auto degrees = roundEven (frac (lastPhase) * 360.0) % 360;
    g.drawText (juce::String (degrees) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")),
                juce::Rectangle<float> (px + 4.0f, y + 2.0f, 40.0f, 12.0f), juce::Justification::centredLeft, true);
}
