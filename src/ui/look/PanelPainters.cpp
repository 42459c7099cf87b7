/*
 * Paints section panels, screens and the logo, and measures section titles, reading currentTheme
 * and currentPalette afresh on each call. One theme is drawn flat in place, one is composed by the
 * drawStudio functions and kept as a LayerCache layer, and the rest go to the retro and hardware
 * painters. The opaque cores given to LayerCache use the same insets as sectionPanelCore and
 * screenCore in PanelOcclusion, which let a parent skip painting beneath them, so the two places
 * must change together.
 */
#include "ui/look/PanelPainters.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

using PaintMath::alphaByte;
using PaintMath::rect;

namespace
{
    // Used for both drawing and measuring, so that a measured width fits the drawn text. The
    // kerning is a fraction of the height: 0.05 at height 14 adds 0.7 units per character.
    juce::Font titleFont (float height, float kerning)
    {
        return juce::FontOptions ({}, height, juce::Font::bold).withKerningFactor (kerning);
    }

    // Builds the panel from the bottom up, so the order matters: shadow, body gradient, texture,
    // edge, accent line, screws, title. The caller caches the result, so whatever changes the
    // picture has to be part of the cache key.
    void drawStudioPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent,
                          const juce::String& title, int titleX)
    {
        const auto r = area.toFloat();
        const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        const auto& P = currentPalette;

        g.setColour (alphaByte (juce::Colours::black, 0x73));
        // The shadow reaches 0.5 past each side and 2.5 below the panel, so the layer it is drawn
        // into must be larger than area.
        g.fillRoundedRectangle (rect (x - 0.5f, y + 1.5f, w + 1.0f, h + 1.0f), 5.5f);

        g.setGradientFill (PaintMath::vertical (P.panel.brighter (0.12f), y, P.panel.darker (0.3f), y + h));
        g.fillRoundedRectangle (r, 5.0f);

        {
            // The scope ends the rounded clip before the edge is stroked; the tiles start at the
            // panel's own corner, so the grain moves with the panel.
            const juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addRoundedRectangle (r, 5.0f);
            g.reduceClipRegion (clip);
            g.setTiledImageFill (getBrushedTexture(), area.getX(), area.getY(), 1.0f);
            g.fillRect (r);
        }

        g.setGradientFill (PaintMath::vertical (alphaByte (juce::Colours::white, 0x29), y,
                                                alphaByte (juce::Colours::black, 0x99), y + h));
        // Insetting by half the stroke width keeps the 1 unit line wholly inside r.
        g.drawRoundedRectangle (rect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), 5.0f, 1.0f);

        if (title.isNotEmpty())
        {
            // The fade ends at the right edge or after 420 units, whichever comes first: on a
            // panel 600 wide the line is invisible from x + 420 on.
            g.setGradientFill (PaintMath::horizontal (alphaByte (accent, 0x8c), x, alphaByte (accent, 0),
                                                      x + juce::jmin (w, 420.0f)));
            g.fillRect (rect (x + 5.0f, y + 1.0f, w - 10.0f, 1.5f));
        }

        if (w >= 140.0f && h >= 70.0f)
        {
            const juce::Point<float> corners[] = { { x + 6.5f, y + 6.5f }, { x + w - 6.5f, y + 6.5f },
                                                   { x + 6.5f, y + h - 6.5f }, { x + w - 6.5f, y + h - 6.5f } };
            for (int i = 0; i < 4; ++i)
            {
                // Truncating remainder, negative for a negative dividend, as the layout expects.
                const auto slot = (3 * area.getY() + 7 * area.getX() + 5 * i) % 5;
                // The value depends on position alone, so a redraw gives the same screws: for a
                // panel at (11, 20) the first corner has 137 % 5 = 2, which gives 3.0.
                drawSlotScrew (g, corners[i], 2.8f, (float) slot * 1.3f + 0.4f);
            }
        }

        if (title.isNotEmpty())
        {
            g.setFont (titleFont (14.0f, 0.05f));
            // Both copies share this left edge; the dark one goes first and one unit lower,
            // leaving a shadow under the accent text. A title wider than 220 ends in an ellipsis.
            const auto textX = area.getX() + titleX + 2;
            g.setColour (alphaByte (juce::Colours::black, 0xb2));
            g.drawText (title, juce::Rectangle<int> (textX, area.getY() + 9, 220, 22), juce::Justification::centredLeft, true);
            g.setColour (accent.interpolatedWith (juce::Colours::white, 0.15f));
            g.drawText (title, juce::Rectangle<int> (textX, area.getY() + 8, 220, 22), juce::Justification::centredLeft, true);
        }
    }

    void drawStudioScreen (juce::Graphics& g, juce::Rectangle<float> r, float c)
    {
        const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        const auto& P = currentPalette;

        // This rim extends 1.5 beyond r on every side, which the 3 unit expansion in drawScreen
        // leaves room for.
        g.setGradientFill (PaintMath::vertical (alphaByte (juce::Colours::black, 0xcc), y - 1.5f,
                                                alphaByte (juce::Colours::white, 0x1a), y + h + 1.5f));
        g.fillRoundedRectangle (rect (x - 1.5f, y - 1.5f, w + 3.0f, h + 3.0f), c + 1.5f);

        g.setGradientFill (PaintMath::vertical (P.screen.brighter (0.06f), y, P.screen, y + h));
        g.fillRoundedRectangle (r, c);

        // The shade under the top edge is 30% of the height but at most 8 units: 6 for a screen 20
        // high, 8 for one 100 high.
        g.setGradientFill (PaintMath::vertical (alphaByte (juce::Colours::black, 0x8c), y,
                                                juce::Colour (UiColours::transparentBlack), y + juce::jmin (0.3f * h, 8.0f)));
        g.fillRoundedRectangle (r, c);

        if (h > 30.0f)
        {
            // The glare starts in the square corner of r, so without the rounded clip it would
            // spill past the curved corners.
            const juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addRoundedRectangle (r, c);
            g.reduceClipRegion (clip);

            juce::Path glare;
            glare.startNewSubPath (x, y);
            glare.lineTo (x + 0.55f * w, y);
            glare.lineTo (x + 0.3f * w, y + h);
            glare.lineTo (x, y + h);
            glare.closeSubPath();
            g.setGradientFill (juce::ColourGradient (alphaByte (juce::Colours::white, 0x09), x, y,
                                                     juce::Colour (UiColours::transparentWhite), x + 0.4f * w, y + h, false));
            g.fillPath (glare);
        }
    }
}

void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent,
                       const juce::String& title, int titleX)
{
    // The default case takes every theme not named here, so a newly added theme is painted as
    // hardware until it gets its own case.
    switch (currentTheme)
    {
        case Theme::modernBlue:
        {
            const auto r = area.toFloat();
            g.setColour (currentPalette.panel);
            g.fillRoundedRectangle (r, 8.0f);
            g.setColour (accent.withAlpha (0.3f));
            g.drawRoundedRectangle (rect (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f), 8.0f, 1.0f);

            if (title.isNotEmpty())
            {
                g.setColour (accent);
                g.setFont (titleFont (14.0f, 0.0f));
                g.drawText (title, juce::Rectangle<int> (area.getX() + titleX, area.getY() + 8, 200, 22),
                            juce::Justification::centredLeft, true);
            }
            break;
        }
        case Theme::studioHardware:
        {
            // The brushed texture tiled through a rounded clip is slow: one layer per panel.
            const auto r = area.toFloat();
            // The core is inset 6 at the sides, clear of the 5 unit corners, and 1 at top and
            // bottom, clear of the edge line. The leading 14.0 in the key keeps panels apart from
            // screens, which use 15.0.
            LayerCache::drawWithOpaqueCore (g, LayerCache::titledSurfaceBounds (r, titleFont (14.0f, 0.05f), title, titleX),
                                            LayerCache::titledSurfaceKey (14.0, r, accent, title, titleX),
                                            r.reduced (6.0f, 1.0f),
                                            [&] (juce::Graphics& lg) { drawStudioPanel (lg, area, accent, title, titleX); });
            break;
        }
        case Theme::retroRed: drawRetroPanel (g, area.toFloat(), accent, title, titleX); break;
        default: drawHardwarePanel (g, area.toFloat(), accent, title, titleX); break;
    }
}

void drawScreen (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    // Done before the switch so that each painter, and the cache key, sees a size of at least 0.
    r = PaintMath::nonNegative (r);

    switch (currentTheme)
    {
        case Theme::modernBlue:
            g.setColour (currentPalette.screen);
            g.fillRoundedRectangle (r, corner);
            break;
        case Theme::studioHardware:
            // The side inset grows with the corner so that the core misses the curves: a 100 by 40
            // screen with corner 4 has a core of 90 by 38.
            LayerCache::drawWithOpaqueCore (g, r.expanded (3.0f), LayerCache::makeKey ({ 15.0, r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner }),
                                            PaintMath::nonNegative (r.reduced (juce::jmax (0.0f, corner) + 1.0f, 1.0f)),
                                            [&] (juce::Graphics& lg) { drawStudioScreen (lg, r, corner); });
            break;
        case Theme::retroRed: drawRetroScreen (g, r, corner); break;
        default: drawHardwareScreen (g, r, corner); break;
    }
}

void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& logo = getLogoImage();

    // An empty area would also leave no usable scale for the fitting transform.
    if (! logo.isValid() || area.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    // Images are drawn with the context's current opacity, so a translucent colour set earlier by
    // the caller would otherwise fade the logo. The saved state gives the caller its own settings
    // back.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (logo, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                      .getTransformToFit (logo.getBounds().toFloat(), area));
}

int sectionTitleWidth (const juce::String& title)
{
    if (title.isEmpty())
        return 0;

    struct TitleStyle { float height, kerning; int margin; };
    // Indexed by theme number, so the order must follow the Theme values. The first two heights
    // and kernings repeat those used by drawSectionPanel and must stay equal to them.
    static constexpr TitleStyle styles[] = { { 14.0f, 0.0f, 12 }, { 14.0f, 0.05f, 14 }, { 12.0f, 0.08f, 32 }, { 12.5f, 0.08f, 23 } };
    const auto& style = styles[juce::jlimit (0, 3, currentTheme)];

    // Rounding up keeps a fractional width from being cut short: 61.2 in the first style gives 62
    // + 12 = 74.
    return (int) std::ceil (fontStringWidth (titleFont (style.height, style.kerning), title)) + style.margin;
}
