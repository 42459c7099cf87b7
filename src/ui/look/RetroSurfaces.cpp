/*
 * Paints the larger surfaces of the look, namely screens, panels, the header and menus, along with
 * the chrome gradient and shadows that other painters share. Screens, panels and headers are split
 * in two: a public function works out the bounds and key and hands LayerCache a static painter
 * that builds the picture from back to front. Unlike the movable layers of key caps, these keys
 * hold the position as well, and the painters draw at the surface's own coordinates. The bounds
 * given to the cache must cover the shadows and bezels that reach past the surface.
 */
#include "ui/look/RetroSurfaces.h"

#include "ui/look/FontShim.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/RetroGeometry.h"
#include "ui/look/Textures.h"
#include "ui/look/UiColours.h"

// Runs straight down r through four stops. The two middle ones lie close together, so the colour
// changes quickly around the middle, as on polished metal: for r 40 high, between 18 and 22 below
// the top.
juce::ColourGradient makeChromeGradient (juce::Rectangle<float> r, bool inverted)
{
    const auto* stops = inverted ? RetroColours::chromeSunk : RetroColours::chromeRaised;
    juce::ColourGradient grad { juce::Colour (stops[0]), r.getX(), r.getY(),
                                juce::Colour (stops[3]), r.getX(), r.getY() + r.getHeight(), false };
    grad.addColour (0.45, juce::Colour (stops[1]));
    grad.addColour (0.55, juce::Colour (stops[2]));
    return grad;
}

// Fakes a blur with three rounded rectangles that spread 2.7, 1.8 and 0.9 past r. Each has a third
// of the opacity and they overlap, so the shadow darkens inwards: for an opacity of 0.5 it goes
// from 0.17 through 0.31 to 0.42.
void drawRetroDropShadow (juce::Graphics& g, juce::Rectangle<float> r, float corner, float yOffset, float opacity)
{
    r = PaintMath::nonNegative (r);
    g.setColour (juce::Colours::black.withAlpha (opacity / 3.0f));
    for (int n = 3; n >= 1; --n)
    {
        const auto s = 0.9f * (float) n;
        g.fillRoundedRectangle (PaintMath::rect (r.getX() - s, r.getY() + yOffset - s, r.getWidth() + 2.0f * s, r.getHeight() + 2.0f * s),
                                corner + (float) n);
    }
}

// Here each of the three discs has the full opacity, so the overlap is much darker than the value
// passed: 0.2 builds up to about 0.49. Callers therefore pass lower values than they do to
// drawRetroDropShadow.
void drawRetroDiscShadow (juce::Graphics& g, juce::Point<float> c, float radius, float yOffset, float opacity)
{
    g.setColour (juce::Colours::black.withAlpha (opacity));
    for (int n = 3; n >= 1; --n)
    {
        const auto s = juce::jmax (0.0f, radius + 1.3f * (float) n);
        g.fillEllipse (c.x - s, c.y - s + yOffset, 2.0f * s, 2.0f * s);
    }
}

static void paintRetroScreen (juce::Graphics& g, juce::Rectangle<float> r, float c)
{
    r = PaintMath::nonNegative (r);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    using RetroColours::amber;

    // The bezel and dark rim reach 2 and 0.8 past r and have to come before the ink, which covers
    // r with the same corner.
    PaintMath::beneathOpaqueRoundedRect (g, r, c, [&]
    {
        const auto bezel = PaintMath::rect (x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f);
        g.setGradientFill (makeChromeGradient (bezel, true));
        g.fillRoundedRectangle (bezel, c + 2.0f);

        g.setColour (juce::Colour (UiColours::blackAt217));
        g.fillRoundedRectangle (PaintMath::rect (x - 0.8f, y - 0.8f, w + 1.6f, h + 1.6f), c + 0.8f);
    });

    g.setGradientFill (PaintMath::vertical (RetroColours::displayInk.brighter (0.12f), y, RetroColours::displayInk, y + h, x));
    g.fillRoundedRectangle (r, c);

    // Everything from here to the end of the function is clipped to the rounded glass, because the
    // rectangles and the glare would otherwise fill the corners. The saved state takes the clip
    // off again on return.
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (r, c);
    g.reduceClipRegion (clip);

    // The glow fades to nothing at 0.6 of the width from the centre, which is past the side edges,
    // so a sixth of its strength is left there.
    g.setGradientFill (PaintMath::radial (PaintMath::alphaByte (amber, 0x12), { x + w / 2.0f, y + h / 2.0f },
                               PaintMath::alphaByte (amber, 0), { x + w / 2.0f + 0.6f * w, y + h / 2.0f }));
    g.fillRect (r);

    // A screen 40 high gets 13 lines, at offsets 1, 4 and so on up to 37; the next would start at
    // 40, outside the glass.
    const auto lines = RetroGeometry::screenScanLineCount (h);
    if (lines > 0)
    {
        g.setColour (juce::Colour (UiColours::blackAt56));
        for (int i = 0; i < lines; ++i)
            g.fillRect (juce::Rectangle<float> (x, y + RetroGeometry::screenScanLineOffset (i), w, 1.0f));
    }

    // The shade under the top edge takes 30 percent of the height but at most 7, so it is 6 deep
    // on a screen 20 high.
    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::blackAt153), y, juce::Colours::transparentBlack, y + juce::jmin (0.3f * h, 7.0f), x));
    g.fillRect (r);

    if (RetroGeometry::screenHasReflection (h))
    {
        juce::Path glare;
        glare.startNewSubPath (x, y);
        glare.lineTo (x + 0.5f * w, y);
        glare.lineTo (x + 0.28f * w, y + h);
        glare.lineTo (x, y + h);
        glare.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::whiteAt13), x, y,
                                                 juce::Colour (UiColours::transparentWhite), x + 0.4f * w, y + h, false));
        g.fillPath (glare);
    }
}

// The hover outline is drawn over the cached screen and not as part of it, so hovering needs no
// second layer.
void drawRetroComboBody (juce::Graphics& g, juce::Rectangle<float> r, bool hovered)
{
    const auto body = PaintMath::inset (PaintMath::nonNegative (r), 1.5f);
    drawRetroScreen (g, body, 3.0f);
    if (hovered)
    {
        g.setColour (PaintMath::alphaByte (RetroColours::amber, 0x40));
        g.drawRoundedRectangle (body, 3.0f, 1.0f);
    }
}

// The two fillAll calls cover the whole clip region, whatever the size passed; width and height
// only place the two frames. The cream frame starts at 2, right inside the red one, and its size
// is held at 0 or more for tiny menus.
void drawRetroMenuBackground (juce::Graphics& g, int width, int height)
{
    width = juce::jmax (0, width);
    height = juce::jmax (0, height);
    g.fillAll (RetroColours::menuBackground);
    g.setTiledImageFill (getGrainTexture(), 0, 0, 1.0f);
    g.fillAll();
    g.setColour (RetroColours::lacquerRed);
    g.drawRect (juce::Rectangle<int> (0, 0, width, height), 2);
    g.setColour (PaintMath::alphaByte (RetroColours::cream, 0x40));
    g.drawRect (juce::Rectangle<int> (2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4)), 1);
}

// The one source of the title font. drawRetroPanel passes it on for the layer's bounds and
// drawNamePlate measures and draws with it, so a font changed in only one place could leave the
// title cut off.
juce::Font retroPlateFont()
{
    return juce::FontOptions().withStyle ("Bold").withHeight (12.0f).withKerningFactor (0.08f);
}

namespace
{
// Measures the title first, because the plate's width follows from it. A title 60 wide gives a
// plate 84 wide, with its text box from 15 in to the plate's right end.
void drawNamePlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const juce::String& title, int titleX)
{
    const auto font = retroPlateFont();
    const auto tw = fontStringWidth (font, title);
    const auto plate = RetroGeometry::namePlate (area, titleX, tw);
    const auto X = plate.getX(), y = area.getY();

    drawRetroDropShadow (g, plate, 3.0f, 1.2f, 0.4f);
    g.setGradientFill (makeChromeGradient (plate, false));
    g.fillRoundedRectangle (plate, 3.0f);
    g.setTiledImageFill (getBrushedTexture(), 0, 0, 0.8f);
    g.fillRoundedRectangle (plate, 3.0f);
    g.setColour (juce::Colour (UiColours::blackAt140));
    // Inset by half a pixel on each side, so the stroke of 1 stays within the plate.
    g.drawRoundedRectangle (PaintMath::rect (X + 0.5f, y + 9.5f, tw + 23.0f, 18.0f), 3.0f, 1.0f);

    // Glow and lamp share the centre (X + 8, y + 18.5), which is halfway down the plate. Moving
    // one means moving the other.
    g.setColour (PaintMath::alphaByte (accent, 0x59));
    g.fillEllipse (X + 3.5f, y + 14.0f, 9.0f, 9.0f);
    g.setGradientFill (PaintMath::radial (accent.brighter (0.8f), { X + 7.0f, y + 17.0f }, accent.darker (0.3f), { X + 10.5f, y + 21.0f }));
    g.fillEllipse (X + 5.25f, y + 15.75f, 5.5f, 5.5f);

    g.setFont (font);
    // The pale copy goes 1 lower and first, so the dark title over it looks engraved.
    g.setColour (juce::Colour (UiColours::whiteAt153));
    g.drawText (title, PaintMath::rect (X + 15.0f, y + 10.0f, tw + 9.0f, 19.0f), juce::Justification::centredLeft, true);
    g.setColour (RetroColours::plateText);
    g.drawText (title, PaintMath::rect (X + 15.0f, y + 9.0f, tw + 9.0f, 19.0f), juce::Justification::centredLeft, true);
}
} // namespace

// Paints shadow, lacquer, the clipped texture and reflections, edges, screws and last the name
// plate, which has to lie over all of them.
static void paintRetroPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const juce::String& title, int titleX)
{
    area = PaintMath::nonNegative (area);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    using RetroColours::lacquerRed;

    PaintMath::beneathOpaqueRoundedRect (g, area, 7.0f, [&] { drawRetroDropShadow (g, area, 7.0f, 3.0f, 0.55f); });

    auto lacquer = PaintMath::vertical (lacquerRed.brighter (0.16f), y, lacquerRed.darker (0.42f), y + h, x);
    lacquer.addColour (0.18, lacquerRed.brighter (0.05f));
    g.setGradientFill (lacquer);
    g.fillRoundedRectangle (area, 7.0f);

    {
        // The clip lasts only for this block. The edges, screws and name plate come after it, so
        // the plate and its shadow are not cut at the panel's outline.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, 7.0f);
        g.reduceClipRegion (clip);

        // The texture is anchored at the panel's corner, so its pattern keeps its place relative
        // to the panel.
        g.setTiledImageFill (getGrainTexture(), (int) x, (int) y, 1.0f);
        g.fillRect (area);

        // The sheen takes 32 percent of the height but at most 70: 32 on a panel 100 high, 70 on
        // one 300 high.
        const auto sheen = juce::jmin (0.32f * h, 70.0f);
        g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::whiteAt41), y, juce::Colour (UiColours::transparentWhite), y + sheen, x));
        g.fillRect (juce::Rectangle<float> (x, y, w, sheen));

        // A slanted streak 34 wide whose lower end lies 0.35 of the height further left, so 70 on
        // a panel 200 high. On narrow panels it can pass the right edge, where the clip cuts it.
        const auto C = x + 0.62f * w;
        juce::Path band;
        band.startNewSubPath (C, y);
        band.lineTo (C + 34.0f, y);
        band.lineTo (C - 0.35f * h + 34.0f, y + h);
        band.lineTo (C - 0.35f * h, y + h);
        band.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::whiteAt15), C, y, juce::Colour (UiColours::transparentWhite), C - 40.0f, y + h, false));
        g.fillPath (band);
    }

    // Starts and ends 7 in, where the rounded corners give way to the straight top edge.
    g.setColour (juce::Colour (UiColours::whiteAt115));
    g.drawLine (x + 7.0f, y + 1.0f, x + w - 7.0f, y + 1.0f, 1.0f);

    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::whiteAt46), y, juce::Colour (UiColours::blackAt178), y + h, x));
    g.drawRoundedRectangle (PaintMath::rect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), 7.0f, 1.0f);

    if (RetroGeometry::panelHasScrews (w, h))
    {
        const juce::Point<float> screws[] { { x + 6.5f, y + 6.5f }, { x + w - 6.5f, y + 6.5f },
                                            { x + 6.5f, y + h - 6.5f }, { x + w - 6.5f, y + h - 6.5f } };
        for (int i = 0; i < 4; ++i)
            drawSlotScrew (g, screws[i], 2.8f, RetroGeometry::panelScrewAngle (i, x, y));
    }

    if (title.isNotEmpty())
        drawNamePlate (g, area, accent, title, titleX);
}

static void paintRetroHeader (juce::Graphics& g, juce::Rectangle<int> areaInt)
{
    const auto area = PaintMath::nonNegative (areaInt.toFloat());
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    constexpr float band = 58.0f;

    // The body is painted before the band, and the band's shadow goes over it at the end.
    const auto body = PaintMath::rect (x, y + band, w, h - band);
    g.setGradientFill (PaintMath::vertical (RetroColours::darkRed.darker (0.45f), band, RetroColours::editorBodyBottom, y + h, x));
    g.fillRect (body);
    g.setTiledImageFill (getGrainTexture(), 0, 0, 1.0f);
    g.fillRect (body);

    const auto bandRect = juce::Rectangle<float> (x, y, w, band);
    g.setGradientFill (makeChromeGradient (bandRect, false));
    g.fillRect (bandRect);
    g.setTiledImageFill (getBrushedTexture(), 0, 0, 1.0f);
    g.fillRect (bandRect);

    // These strips use fixed heights and not y. The last three stack without a gap: dark at 54,
    // red at 55 and 56, dark at 57, ending at 58 where the band stops and its shadow begins.
    g.setColour (juce::Colour (UiColours::whiteAt178));
    g.fillRect (juce::Rectangle<float> (x, 0.0f, w, 1.0f));
    g.setColour (juce::Colour (UiColours::blackAt128));
    g.fillRect (juce::Rectangle<float> (x, 54.0f, w, 1.0f));
    g.setColour (RetroColours::lacquerRed.brighter (0.2f));
    g.fillRect (juce::Rectangle<float> (x, 55.0f, w, 2.0f));
    g.setColour (juce::Colour (UiColours::blackAt204));
    g.fillRect (juce::Rectangle<float> (x, 57.0f, w, 1.0f));

    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::blackAt140), band, juce::Colours::transparentBlack, band + 8.0f, x));
    g.fillRect (juce::Rectangle<float> (x, band, w, 8.0f));
}

//==============================================================================
// The surfaces draw through LayerCache: each is drawn once per size, place and scale.

void drawRetroScreen (juce::Graphics& g, juce::Rectangle<float> r, float c)
{
    r = PaintMath::nonNegative (r);
    // The bounds grow by 3 to hold the bezel, which reaches 2 past r. The core leaves out one
    // corner radius at each side, so no rounded corner falls within the part declared opaque.
    LayerCache::drawWithOpaqueCore (g, r.expanded (3.0f), LayerCache::makeKey ({ 1.0, r.getX(), r.getY(), r.getWidth(), r.getHeight(), c }),
                                    PaintMath::nonNegative (r.reduced (juce::jmax (0.0f, c), 0.0f)),
                                    [&] (juce::Graphics& lg) { paintRetroScreen (lg, r, c); });
}

void drawRetroPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const juce::String& title, int titleX)
{
    area = PaintMath::nonNegative (area);
    // The bounds depend on the title as well as the area, since the plate is as wide as its text.
    // The core is inset by 9 at the sides, more than the corner radius of 7, and keeps the full
    // height.
    LayerCache::drawWithOpaqueCore (g, LayerCache::titledSurfaceBounds (area, retroPlateFont(), title, titleX),
                                    LayerCache::titledSurfaceKey (2.0, area, accent, title, titleX),
                                    area.reduced (9.0f, 0.0f),
                                    [&] (juce::Graphics& lg) { paintRetroPanel (lg, area, accent, title, titleX); });
}

void drawRetroHeader (juce::Graphics& g, juce::Rectangle<int> area)
{
    // A few of the header's lines and screws sit at fixed places from the origin.
    auto bounds = PaintMath::nonNegative (area.toFloat());
    // The band and its shadow keep their height when the area is lower.
    const auto opaque = bounds.getPosition().isOrigin() && bounds.getHeight() >= 66.0f;
    // The opaque flag has to be worked out before this, because afterwards the height is always at
    // least 66. That is the band's 58 plus 8 of shadow: an area 40 high at the origin gets bounds
    // 66 high and is not treated as opaque.
    bounds = bounds.getUnion ({ 0.0f, 0.0f, bounds.getRight(), juce::jmax (bounds.getBottom(), bounds.getY() + 66.0f) });
    LayerCache::draw (g, bounds, LayerCache::makeKey ({ 3.0, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() }),
                      [&] (juce::Graphics& lg) { paintRetroHeader (lg, area); }, opaque);
}
