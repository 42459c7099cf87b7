/*
 * Draws the chaos modes of the LFO editor: a preview of the orbit, the trail of the running voice
 * and a bar with the present output. buildPreview computes the orbit once in unit coordinates, and
 * paint scales it to the plot for each frame. The trail's points, the colour phase and the
 * preview's age come from the editor and are only read here. The one thing changed while painting
 * is the glow cache, which holds rendered masks until the curve, the size or the scale changes.
 */
#include "ui/pages/mod/LfoChaosView.h"

#include "engine/mod/ChaosAttractor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/LfoEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    const juce::Colour lfoChaosViewWhite = juce::Colours::white;

    /** The bar beside the plot with the LFO's present output. */
    void drawOutputBar (juce::Graphics& g, const LfoEditor& e, juce::Colour fill)
    {
        const auto v = e.liveOutput();
        const auto h = e.plotArea().getHeight();
        const juce::Rectangle<float> track ((float) e.getWidth() - 11.0f, 12.0f, 6.0f, h);
        g.setColour (lfoChaosViewWhite.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (fill);
        // The fill keeps the track's bottom and lowers its top: v = 0.25 in a track 100 high
        // starts at 87 and is 25 high.
        g.fillRoundedRectangle (track.withTop (12.0f + (1.0f - v) * h), 2.0f);
    }

    constexpr float glowThickness = 0.9f, glowIntensity = 0.32f;
    // Leaves room for the halo round the plot: its widest stroke is 6.5 x 0.9 = 5.85 px, so it
    // reaches 2.9 px beyond the curve and is not cut off.
    constexpr int glowMargin = 4;

    juce::PathStrokeType chaosGlowStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    /** Theme 3's faint orbit: the layers strokeGlowPath draws, with the three halo layers of
        one colour merged into one alpha mask and the pale centre line in another, so that a
        frame costs two tinted image draws instead of four strokes of 4000 points. */
    void drawGlow (juce::Graphics& g, const LfoEditor& e, juce::Colour colour)
    {
        auto& cache = e.chaosGlow;
        const auto plot = e.plotArea();
        // The masks are rendered in physical pixels to stay sharp on scaled displays. The upper
        // limit bounds the memory they take.
        const auto scale = juce::jlimit (0.25f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto w = (int) plot.getWidth(), h = (int) plot.getHeight();
        if (w <= 0 || h <= 0)
            return;

        // previewVersion stands for the curve itself, so the points need no comparing. The colour
        // is not part of this key, as the masks hold coverage only.
        if (cache.version != e.previewVersion || cache.width != w || cache.height != h || cache.scale != scale)
        {
            // Also empties the tinted picture, which forces the tint step below to run on the new
            // masks.
            cache = { {}, {}, e.previewVersion, w, h, scale, {}, 0 };
            const auto iw = (int) std::ceil ((float) (w + 2 * glowMargin) * scale);
            const auto ih = (int) std::ceil ((float) (h + 2 * glowMargin) * scale);
            auto path = e.chaosPreviewPath;
            // Order matters: the unit curve is stretched to the plot, moved in by the margin, and
            // only then scaled to physical pixels together with that margin.
            path.applyTransform (juce::AffineTransform::scale ((float) w, (float) h)
                                     .translated ((float) glowMargin, (float) glowMargin).scaled (scale));
            const auto t = glowThickness * scale;

            cache.body = juce::Image (juce::Image::SingleChannel, iw, ih, true);
            {
                juce::Graphics body (cache.body);
                for (const auto& [width, alpha] : { std::pair { 6.5f, 0.06f }, std::pair { 3.4f, 0.14f }, std::pair { 1.0f, 0.95f } })
                {
                    body.setColour (juce::Colours::white.withAlpha (std::min (1.0f, alpha * glowIntensity)));
                    body.strokePath (path, chaosGlowStroke (width * t));
                }
            }
            cache.core = juce::Image (juce::Image::SingleChannel, iw, ih, true);
            juce::Graphics core (cache.core);
            core.setColour (juce::Colours::white.withAlpha (0.75f * glowIntensity));
            // The centre line has a minimum width of 0.6 px on screen, since 0.38 x 0.9 = 0.34 px
            // would be too thin to show evenly.
            core.strokePath (path, chaosGlowStroke (std::max (0.6f * scale, 0.38f * t)));
        }

        // The colour drifts by a step every few frames: tint both masks into one picture then.
        if (! cache.tinted.isValid() || cache.tint != colour.getARGB())
        {
            cache.tinted = LfoChaosView::tintGlow (cache.body, cache.core, colour, colour.interpolatedWith (juce::Colours::white, 0.65f));
            cache.tint = colour.getARGB();
        }

        // Moves the picture out by the margin that was added inside it, so the curve lies exactly
        // on the plot.
        const auto left = (int) plot.getX() - glowMargin, top = (int) plot.getY() - glowMargin;
        juce::Graphics::ScopedSaveState state (g);
        // Image drawing uses the context's current opacity, which an earlier translucent colour
        // would have left low.
        g.setOpacity (1.0f);
        // At scale 1 the picture lands on whole pixels: the plain blit is much cheaper.
        if (scale == 1.0f)
            g.drawImageAt (cache.tinted, left, top);
        else
            g.drawImageTransformed (cache.tinted, juce::AffineTransform::scale (1.0f / scale).translated ((float) left, (float) top));
    }

    juce::Rectangle<float> textArea (const LfoEditor& e)
    {
        return { 10.0f, 6.0f, (float) std::max (0, e.getWidth() - 20), (float) std::max (0, e.getHeight() - 12) };
    }

    // Draws the trail from its oldest to its newest point, thin and faint at first, and then the
    // glowing head at the newest one. Bands are filled in the same order, so newer parts lie on
    // top.
    void drawTrail (juce::Graphics& g, const LfoEditor& e)
    {
        const auto n = (int) e.chaosTrail.size();
        const auto d = LfoChaosView::trailStep (n);
        // The segments fade in colour and alpha along the trail. They are gathered into
        // bands of one colour and alpha each, every segment keeping its own width: a band is
        // one fill instead of two per segment, with steps under 2 % of alpha.
        constexpr int bands = 48;
        std::array<juce::Path, bands> halo, line;
        // Starts at d so that the point before always exists. A trail of one point draws no
        // segment, only the head.
        for (int i = d; i < n; i += d)
        {
            const auto q = (float) i / (float) n;
            const auto u = std::pow (q, 1.7f);
            const auto band = juce::jlimit (0, bands - 1, (int) (q * (float) bands));
            const auto& a = e.chaosTrail[(size_t) (i - d)];
            const auto& b = e.chaosTrail[(size_t) i];
            const juce::Line<float> segment (e.toScreen (a.x, a.y), e.toScreen (b.x, b.y));
            halo[(size_t) band].addLineSegment (segment, 2.6f * u + 1.0f);
            line[(size_t) band].addLineSegment (segment, 0.9f * u + 0.6f);
        }
        for (int band = 0; band < bands; ++band)
        {
            if (line[(size_t) band].isEmpty())
                continue;
            // A band takes the colour and alpha of its middle, so neighbouring bands differ
            // evenly.
            const auto q = ((float) band + 0.5f) / (float) bands;
            const auto u = std::pow (q, 1.7f);
            const auto k = LfoChaosView::colour (0.18f * q, e.colourPhase);
            g.setColour (k.withAlpha (std::min (1.0f, 0.18f * u)));
            g.fillPath (halo[(size_t) band]);
            g.setColour (k.withAlpha (std::min (1.0f, 0.9f * u + 0.04f)));
            g.fillPath (line[(size_t) band]);
        }

        // back() below needs at least one point.
        if (n == 0)
            return;
        const auto head = e.toScreen (e.chaosTrail.back().x, e.chaosTrail.back().y);
        const auto k = LfoChaosView::colour (0.18f, e.colourPhase);
        for (const auto& [size, alpha] : { std::pair { 18.0f, 0.15f }, std::pair { 11.0f, 0.35f } })
        {
            g.setColour (k.withAlpha (alpha));
            g.fillEllipse (head.x - size / 2.0f, head.y - size / 2.0f, size, size);
        }
        g.setColour (lfoChaosViewWhite);
        g.fillEllipse (head.x - 3.0f, head.y - 3.0f, 6.0f, 6.0f);
    }
}

namespace LfoChaosView
{
    // Runs an attractor of its own and returns its path in unit coordinates, with y pointing down.
    // The engine's running state is not touched.
    juce::Path buildPreview (int mode, float amount)
    {
        ChaosAttractor state;
        const auto lorenz = mode == ChaosAttractor::lorenzMode;
        if (lorenz)
        {
            // A set start instead of a random one, so the curve does not jump about while the
            // amount is turned. Here x and y are about -12.15.
            state.x = state.y = -(std::sqrt (77.0 + 1.0 / 3.0) + 5.0 * std::exp (-0.4));
            state.z = 29.0;
        }
        else
        {
            const auto k = (6.0 - std::sqrt (35.84)) / 2.0;
            state.x = k - 0.15;
            state.y = -k / 0.2;
            state.z = k / 0.2;
        }
        // advance() resets a state set up for another mode: claim this one as set up.
        state.mode = mode;

        // These 600 steps, 12 units of time, are thrown away so that the way from the start point
        // onto the orbit is not drawn. The recorded steps are finer, for a smoother line.
        for (int i = 0; i < 600; ++i)
            state.advance (mode, amount, 0.02);

        juce::Path path;
        // A JUCE path stores a marker and two coordinates per line, hence three values per point;
        // reserving them avoids repeated growth.
        path.preallocateSpace (3 * previewPoints + 8);
        for (int i = 0; i < previewPoints; ++i)
        {
            state.advance (mode, amount, 0.015);
            const juce::Point<float> p (state.output (mode, amount, 0), 1.0f - state.output (mode, amount, lorenz ? 2 : 1));
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    }

    // Combines both masks with their colours into one picture. It covers the area the masks share
    // and is a null image when that area is empty.
    juce::Image tintGlow (const juce::Image& body, const juce::Image& core, juce::Colour colour, juce::Colour centre)
    {
        const auto w = juce::jmin (body.getWidth(), core.getWidth()), h = juce::jmin (body.getHeight(), core.getHeight());
        if (w <= 0 || h <= 0)
            return {};
        juce::Image result (juce::Image::ARGB, w, h, true);
        const juce::Image::BitmapData b (body, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData c (core, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        const auto channels = [] (juce::Colour k) { return std::array<float, 3> { k.getFloatRed(), k.getFloatGreen(), k.getFloatBlue() }; };
        const auto outer = channels (colour), inner = channels (centre);
        // Outer alpha and inner alpha per mask level, folded with the colours' own alphas.
        const auto outerAlpha = colour.getFloatAlpha(), innerAlpha = centre.getFloatAlpha();
        for (int y = 0; y < h; ++y)
        {
            const auto* bodyRow = b.getLinePointer (y);
            const auto* coreRow = c.getLinePointer (y);
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
            for (int x = 0; x < w; ++x)
            {
                const auto ab = outerAlpha * (float) bodyRow[x * b.pixelStride] / 255.0f;
                const auto ac = innerAlpha * (float) coreRow[x * c.pixelStride] / 255.0f;
                // The picture was created cleared, so a pixel covered by neither mask can be left
                // as it is.
                if (ab <= 0.0f && ac <= 0.0f)
                    continue;
                // The centre drawn over the halo: premultiplied source-over of the two.
                const auto keep = 1.0f - ac;
                const auto channel = [&] (int i) { return (juce::uint8) juce::roundToInt (255.0f * (inner[(size_t) i] * ac + outer[(size_t) i] * ab * keep)); };
                // PixelARGB takes premultiplied channels, which is why the colours were multiplied
                // by their alphas above. With both alphas at 0.5 the result has 1 - 0.5 x 0.5 =
                // 0.75, stored as 191.
                pixel[x].setARGB ((juce::uint8) juce::roundToInt (255.0f * (1.0f - (1.0f - ab) * keep)), channel (0), channel (1), channel (2));
            }
        }
        return result;
    }

    juce::Colour colour (float t, float colourPhase) noexcept
    {
        // Runs from chaosDeep at 0 to chaosBright at 0.5 and back at 1. Because of this period,
        // the wrap of colourPhase from 1 to 0 makes no visible jump.
        const auto mix = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (t + colourPhase));
        return juce::Colour (UiColours::chaosDeep).interpolatedWith (juce::Colour (UiColours::chaosBright), mix);
    }

    float previewStrength (double seconds) noexcept
    {
        if (seconds < 0.35)
            return 1.0f;
        // Falls in a straight line after the hold: 0.5 at 0.9 s and 0 from 1.45 s on.
        return (float) juce::jlimit (0.0, 1.0, 1.0 - (seconds - 0.35) / 1.1);
    }

    int trailLimit (double rateHz) noexcept
    {
        const auto r = std::isfinite (rateHz) ? std::max (rateHz, 0.01) : 0.01;
        // Slow rates get longer trails, 6000 points at 1 Hz. 0.1 Hz would ask for 60000 and is
        // held at 16000, and 30 Hz is raised from 200 to 300. A rate that is not finite counts as
        // 0.01 Hz.
        return (int) juce::jlimit (300.0, 16000.0, 4.0 * 1500.0 / r);
    }

    int trailStep (int entries) noexcept
    {
        // Thins long trails while drawing: up to 899 entries all are used, and 6000 give a step of
        // 13, about 460 segments.
        return std::max (1, entries / 450);
    }

    juce::String title (int mode, int axis)
    {
        const char* const letters[] { "X", "Y", "Z" };
        return juce::String (mode == ChaosAttractor::lorenzMode ? "LORENZ" : "ROSSLER") + "  OUT "
             + letters[juce::jlimit (0, 2, axis)];
    }

    // Layers go from back to front: the standing glow of one theme, the preview that fades after a
    // change of amount, the trail, the output bar and the texts.
    void paint (juce::Graphics& g, const LfoEditor& e)
    {
        const auto plot = e.plotArea();
        const auto e01 = previewStrength (e.secondsSinceAmountChange);
        const auto toPlot = juce::AffineTransform::scale (plot.getWidth(), plot.getHeight()).translated (plot.getX(), plot.getY());

        if (! e.chaosPreviewPath.isEmpty() && currentTheme == Theme::studioHardware2)
            drawGlow (g, e, colour (0.1f, e.colourPhase));
        if (! e.chaosPreviewPath.isEmpty() && e01 > 0.0f)
        {
            auto preview = e.chaosPreviewPath;
            preview.applyTransform (toPlot);
            // Smooths the straight fade so that it starts and ends gently: 0.5 stays 0.5, while
            // 0.25 becomes about 0.16.
            const auto s = (3.0f - 2.0f * e01) * e01 * e01;
            g.setColour (juce::Colour (UiColours::chaosGlow).withAlpha (0.1f * s));
            g.strokePath (preview, chaosGlowStroke (3.5f));
            g.setColour (lfoChaosViewWhite.withAlpha (0.42f * s));
            g.strokePath (preview, chaosGlowStroke (0.9f));
        }

        drawTrail (g, e);
        drawOutputBar (g, e, colour (0.18f, e.colourPhase));

        g.setColour (lfoChaosViewWhite.withAlpha ((juce::uint8) 102));
        g.setFont (juce::FontOptions (juce::String(), "Bold", 10.0f));
        g.drawText (title (e.lfoType, e.outputAxis()), textArea (e), juce::Justification::topLeft, true);
        if (e.chaosTrail.empty())
            g.drawText ("plays with the notes", textArea (e), juce::Justification::bottomLeft, true);
    }
}
