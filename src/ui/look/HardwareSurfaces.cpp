/*
 * Paints panels, screens, the header, combo and menu backgrounds, and the shadows, screws, grain
 * and glowing strokes used with them. The static paint functions hold the drawing steps for the
 * larger surfaces, while the matching public draw functions choose a key and bounds and pass
 * LayerCache a lambda that paints into the Graphics it is given. A painter that gains an input
 * needs it in the key as well, and one that draws further out needs wider bounds. One noise
 * texture, built on first use, is shared by the surfaces that show grain.
 */
#include "ui/look/HardwareSurfaces.h"

#include "ui/look/FontShim.h"
#include "ui/look/HardwareGeometry.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PaintMath.h"
#include "ui/look/UiColours.h"

#include <cmath>
#include <cstring>

// Stacks three translucent rounded rectangles, 2.7, 1.8 and 0.9 larger on each side. Where all
// three overlap at opacity 1 the black adds up to about 0.34, and it thins out in steps towards
// the edge. The middle is filled too, so the shadow has to be painted before the surface that
// casts it.
void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, float yOffset, float opacity)
{
    r = PaintMath::nonNegative (r);
    g.setColour (juce::Colours::black.withAlpha (0.13f * opacity));
    for (int n = 3; n >= 1; --n)
    {
        const auto s = 0.9f * (float) n;
        g.fillRoundedRectangle (PaintMath::rect (r.getX() - s, r.getY() + yOffset - s, r.getWidth() + 2.0f * s, r.getHeight() + 2.0f * s),
                                cornerRadius + s);
    }
}

// Works like drawDropShadow with four discs, reaching 5.2 beyond radius at the widest. At opacity
// 1 their overlap gives black at about 0.37.
void drawCircleShadow (juce::Graphics& g, juce::Point<float> c, float radius, float yOffset, float opacity)
{
    g.setColour (juce::Colours::black.withAlpha (0.11f * opacity));
    for (int n = 4; n >= 1; --n)
        g.fillEllipse (PaintMath::disc ({ c.x, c.y + yOffset }, radius + 1.3f * (float) n));
}

// The fixed seed makes the grain come out the same on each run.
juce::Image makeNoiseTexture()
{
    juce::Image im (juce::Image::ARGB, 128, 128, true);
    juce::Random random (77);
    {
        // The inner block ends the pixel access before the image is handed back.
        juce::Image::BitmapData data (im, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                // A value of 0.9 gives white at alpha 0.02 and 0.1 gives black at 0.032, so the
                // grain darkens slightly more than it lightens. Exactly 0.5 takes the black branch
                // with alpha 0.
                const auto v = random.nextFloat();
                data.setPixelColour (x, y, v > 0.5f ? juce::Colours::white.withAlpha ((v - 0.5f) * 0.05f)
                                                    : juce::Colours::black.withAlpha ((0.5f - v) * 0.08f));
            }
    }
    return im;
}

// The function-local static is built by the first call and stays until the program exits, so
// callers may keep the reference while painting.
const juce::Image& getNoiseTexture()
{
    static const juce::Image image = makeNoiseTexture();
    return image;
}

// The clamp keeps a zero or negative height from reaching the font. Kerning is a share of the
// height: at 12.5, a factor of 0.08 adds 1 unit per character.
juce::Font makeHardwareFont (float height)
{
    return juce::FontOptions().withStyle ("Bold").withHeight (juce::jlimit (0.1f, 10000.0f, height)).withKerningFactor (0.08f);
}

// Curved joints keep the wide glow passes from throwing long spikes at sharp corners of a path.
juce::PathStrokeType glowStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float r, float a)
{
    // The dark seat is larger than the head and sits 0.6 lower, so it shows as a rim that is
    // heavier below.
    g.setColour (juce::Colour (UiColours::blackAt153));
    g.fillEllipse (PaintMath::disc ({ c.x, c.y + 0.6f }, r + 1.2f));

    g.setGradientFill (juce::ColourGradient (HardwareColours::screwLight, c.x - 0.6f * r, c.y - r,
                                             HardwareColours::screwDark, c.x + 0.6f * r, c.y + r, false));
    g.fillEllipse (PaintMath::disc (c, r));

    g.setColour (juce::Colour (UiColours::blackAt204));
    // Two slots at right angles form a cross, so turning a by a quarter turn gives the same
    // picture. Each line spans 1.24 r, about 3.2 for a radius of 2.6.
    for (const auto t : { a, a + juce::MathConstants<float>::halfPi })
    {
        const auto dx = std::cos (t) * 0.62f * r, dy = std::sin (t) * 0.62f * r;
        g.drawLine (c.x - dx, c.y - dy, c.x + dx, c.y + dy, 1.1f);
    }

    g.setColour (juce::Colour (UiColours::whiteAt64));
    g.drawEllipse (PaintMath::inset (PaintMath::disc (c, r), 0.5f), 0.6f);
}

// Paints from back to front: shadow, face, grain and sheen, edges, screws, then the title row. The
// face must cover r with the same corner radius of 6 that is given for the shadow beneath it.
static void paintHardwarePanel (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, const juce::String& title, int titleX)
{
    r = PaintMath::nonNegative (r);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    PaintMath::beneathOpaqueRoundedRect (g, r, 6.0f, [&] { drawDropShadow (g, r, 6.0f, 2.5f, 1.0f); });
    const auto base = HardwareColours::panelFace;
    g.setGradientFill (PaintMath::vertical (base.brighter (0.16f), y, base.darker (0.35f), y + h, x));
    g.fillRoundedRectangle (r, 6.0f);

    {
        // The fills below are plain rectangles, so the clip cuts them to the rounded corners. The
        // saved state ends with the block, which leaves the edge lines and screws unclipped by it.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (r, 6.0f);
        g.reduceClipRegion (clip);
        // The tiles are anchored at the origin of g and not at the panel's corner, so the grain
        // does not shift with r.
        g.setTiledImageFill (getNoiseTexture(), 0, 0, 1.0f);
        g.fillRect (r);
        // The sheen runs diagonally and has faded out by 0.6 of the width and 0.8 of the height;
        // beyond that the gradient stays transparent.
        g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::whiteAt9), x, y, juce::Colour (UiColours::transparentWhite),
                                                 x + 0.6f * w, y + 0.8f * h, false));
        g.fillRect (r);
    }

    g.setColour (juce::Colour (UiColours::whiteAt26));
    // Starting 6 in from either side matches the corner radius, so the highlight stays on the
    // straight part of the edge.
    g.drawLine (x + 6.0f, y + 0.8f, x + w - 6.0f, y + 0.8f, 1.0f);

    g.setColour (juce::Colour (UiColours::blackAt204));
    // Moving in by half a unit keeps the 1 unit stroke wholly inside r.
    g.drawRoundedRectangle (PaintMath::rect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), 6.0f, 1.0f);

    if (HardwareGeometry::panelHasScrews (w, h))
    {
        drawScrew (g, { x + 7.0f, y + 7.0f }, 2.6f, 0.4f);
        drawScrew (g, { x + w - 7.0f, y + 7.0f }, 2.6f, 1.3f);
        drawScrew (g, { x + 7.0f, y + h - 7.0f }, 2.6f, 2.0f);
        drawScrew (g, { x + w - 7.0f, y + h - 7.0f }, 2.6f, 0.9f);
    }

    if (title.isEmpty())
        return;

    // X is the origin of the title row. The lamp's halo spans X - 3 to X + 9, and the text starts
    // clear of it at X + 11.
    const auto X = x + (float) titleX;
    const auto font = makeHardwareFont (12.5f);
    const auto W = fontStringWidth (font, title);

    g.setColour (PaintMath::alphaByte (accent, 0x59));
    g.fillEllipse (PaintMath::disc ({ X + 3.0f, y + 14.0f }, 6.0f));
    g.setColour (accent);
    g.fillEllipse (PaintMath::disc ({ X + 3.0f, y + 14.0f }, 3.0f));
    g.setColour (juce::Colour (UiColours::whiteAt178));
    g.fillEllipse (X + 1.2f, y + 12.2f, 2.4f, 2.4f);

    g.setFont (font);
    // The dark copy lies one unit below the light one and must come first, or it would cover the
    // title. The 10 units added to the measured width leave room so that rounding does not bring
    // on the ellipsis.
    g.setColour (juce::Colour (UiColours::blackAt153));
    g.drawText (title, PaintMath::rect (X + 11.0f, y + 7.0f, W + 10.0f, 16.0f), juce::Justification::centredLeft, true);
    g.setColour (HardwareColours::panelTitle);
    g.drawText (title, PaintMath::rect (X + 11.0f, y + 6.0f, W + 10.0f, 16.0f), juce::Justification::centredLeft, true);

    // The underline follows the text width up to 160: a title 90 wide gets 90, one 200 wide gets
    // 160.
    g.setColour (PaintMath::alphaByte (accent, 0x8c));
    g.drawLine (X + 11.0f, y + 22.5f, X + 11.0f + juce::jmin (160.0f, W), y + 22.5f, 1.0f);
}

// Counts below 1 are raised to 1, which keeps the divisions by columns and rows valid; a single
// column or row then gets no inner lines.
void drawScreenGraticule (juce::Graphics& g, juce::Rectangle<float> r, int columns, int rows)
{
    r = PaintMath::nonNegative (r);
    columns = juce::jmax (1, columns);
    rows = juce::jmax (1, rows);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto strong = juce::Colours::white.withAlpha (0.075f);
    const auto faint = juce::Colours::white.withAlpha (0.032f);

    for (int i = 1; i < columns; ++i)
    {
        g.setColour (i == columns / 2 ? strong : faint);
        g.drawVerticalLine (juce::roundToInt (x + (float) i * w / (float) columns), y, y + h);
    }
    for (int i = 1; i < rows; ++i)
    {
        g.setColour (i == rows / 2 ? strong : faint);
        g.drawHorizontalLine (juce::roundToInt (y + (float) i * h / (float) rows), x, x + w);
    }

    g.setColour (juce::Colour (UiColours::whiteAt23));
    // The height of the strong row line is worked out again here instead of using h / 2, so the
    // small marks sit on that line. Five rows over a height of 100 put it at 40, not 50.
    const auto midY = y + (float) (rows / 2) * h / (float) rows;
    // Five marks per cell with both ends included: 8 columns give 41 marks, each 4 units long.
    for (int i = 0; i <= 5 * columns; ++i)
        g.drawVerticalLine (juce::roundToInt (x + (float) i * w / (float) (5 * columns)), midY - 2.0f, midY + 2.0f);
    const auto midX = x + (float) (columns / 2) * w / (float) columns;
    for (int i = 0; i <= 5 * rows; ++i)
        g.drawHorizontalLine (juce::roundToInt (y + (float) i * h / (float) (5 * rows)), midX - 2.0f, midX + 2.0f);
}

// Builds the screen from the bezel inwards, with c as the corner radius. The graticule goes over
// the face, and the vignette and reflection come after it so that they tint the lines as glass in
// front would.
static void paintHardwareScreen (juce::Graphics& g, juce::Rectangle<float> r, float c)
{
    r = PaintMath::nonNegative (r);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    const auto b = HardwareGeometry::screenBezel (w, h);
    PaintMath::beneathOpaqueRoundedRect (g, r, c, [&]
    {
        g.setGradientFill (PaintMath::vertical (juce::Colours::black, y - b, HardwareColours::screenBezelBottom, y + h + b, x));
        g.fillRoundedRectangle (PaintMath::inset (r, -b), c + b);
    });
    // For a bezel of 2 the rim is centred 1.5 outside r and covers 1.1 to 1.9, so it stays on the
    // bezel.
    g.setColour (juce::Colour (UiColours::whiteAt20));
    g.drawRoundedRectangle (PaintMath::inset (r, -(b - 0.5f)), c + b, 0.8f);

    const auto base = HardwareColours::screenFace;
    g.setGradientFill (PaintMath::vertical (base.brighter (0.08f), y, base, y + h, x));
    g.fillRoundedRectangle (r, c);

    // The shade under the top edge is 0.3 h deep but at most 10: 6 for a height of 20, 10 for a
    // height of 100. Filling all of r is fine because the gradient ends transparent.
    g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::blackAt178), y, juce::Colours::transparentBlack, y + juce::jmin (0.3f * h, 10.0f), x));
    g.fillRoundedRectangle (r, c);

    if (HardwareGeometry::screenHasGraticule (w, h))
        drawScreenGraticule (g, PaintMath::inset (r, 2.0f), HardwareGeometry::graticuleColumns (w), HardwareGeometry::graticuleRows (h));

    if (HardwareGeometry::screenHasVignette (w))
    {
        // The gradient is a circle with a radius of half the width. On a 200 x 80 screen the
        // middle of the top edge is only 0.4 of the way out and darkens little, while the corners
        // lie past the radius and take the full end colour.
        g.setGradientFill (PaintMath::radial (juce::Colours::transparentBlack, r.getCentre(), juce::Colour (UiColours::blackAt89), { x, r.getCentreY() }));
        g.fillRoundedRectangle (r, c);
    }

    if (HardwareGeometry::screenHasReflection (h))
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (r, c);
        g.reduceClipRegion (clip);
        juce::Path glare;
        glare.startNewSubPath (x, y);
        glare.lineTo (x + w, y);
        glare.lineTo (x + w, y + 0.18f * h);
        // The lower edge sags between 0.18 h on the right and 0.22 h on the left. The control
        // point at 0.32 h brings the middle of the curve to 0.26 h, short of the 0.3 h where the
        // gradient fades out, so a faint edge remains visible.
        glare.quadraticTo (x + w / 2.0f, y + 0.32f * h, x, y + 0.22f * h);
        glare.closeSubPath();
        g.setGradientFill (PaintMath::vertical (juce::Colour (UiColours::whiteAt11), y, juce::Colour (UiColours::transparentWhite), y + 0.3f * h, x));
        g.fillPath (glare);
    }
}

void drawHardwareComboBody (juce::Graphics& g, juce::Rectangle<float> r, bool hovered)
{
    r = PaintMath::nonNegative (r);
    drawHardwareScreen (g, PaintMath::inset (r, 1.0f), 3.0f);
    // The hover outline is drawn straight into g after the cached screen, so the screen's layer
    // serves both states.
    if (hovered)
    {
        g.setColour (juce::Colour (UiColours::whiteAt26));
        g.drawRoundedRectangle (PaintMath::inset (r, 1.5f), 3.0f, 1.0f);
    }
}

// Painted directly, without LayerCache. fillAll covers the whole clip region whatever width and
// height say, so g has to belong to the menu with its origin at the top left; the sizes steer only
// the gradient and the border.
void drawHardwareMenuBackground (juce::Graphics& g, int width, int height)
{
    width = juce::jmax (0, width);
    height = juce::jmax (0, height);
    g.setGradientFill (PaintMath::vertical (HardwareColours::menuTop, 0.0f, HardwareColours::menuBottom, (float) height));
    g.fillAll();
    g.setTiledImageFill (getNoiseTexture(), 0, 0, 1.0f);
    g.fillAll();
    g.setColour (juce::Colour (UiColours::whiteAt26));
    g.drawRect (juce::Rectangle<int> (0, 0, width, height), 1);
}

// Fills the area first and then lays a band 58 high over its top, so the lower fill remains
// visible only beneath the band. The band keeps its height even when the area is lower.
static void paintHardwareHeader (juce::Graphics& g, juce::Rectangle<int> areaInt)
{
    const auto area = PaintMath::nonNegative (areaInt.toFloat());
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    constexpr float band = 58.0f;

    const auto bandRect = juce::Rectangle<float> (x, y, w, band);
    PaintMath::beneathOpaqueRoundedRect (g, bandRect, 0.0f, [&]
    {
        g.setGradientFill (PaintMath::vertical (HardwareColours::headerTop, band, HardwareColours::headerBottom, y + h, x));
        g.fillRect (area);
        g.setTiledImageFill (getNoiseTexture(), 0, 0, 1.0f);
        g.fillRect (area);
    });

    g.setGradientFill (PaintMath::vertical (HardwareColours::bandTop, 0.0f, HardwareColours::bandBottom, y + band, x));
    g.fillRect (bandRect);
    g.setTiledImageFill (getNoiseTexture(), 0, 0, 1.0f);
    g.fillRect (bandRect);

    g.setColour (juce::Colour (UiColours::whiteAt26));
    g.fillRect (PaintMath::rect (0.0f, y, x + w, 1.0f));
    g.setColour (juce::Colour (UiColours::blackAt217));
    // The dark line takes the last 2 units of the band, and the light line after it starts where
    // the band ends; together they read as a step.
    g.fillRect (juce::Rectangle<float> (x, y + 56.0f, w, 2.0f));
    g.setColour (juce::Colour (UiColours::whiteAt13));
    g.fillRect (PaintMath::rect (0.0f, (float) (int) (y + band), x + w, 1.0f));

    for (const auto sx : { 8.0f, x + w - 8.0f })
    {
        drawScrew (g, { sx, 8.0f }, 3.2f, 0.6f);
        drawScrew (g, { sx, y + 49.0f }, 3.2f, 2.1f);
    }
}

// Calls stroke four times, from wide and faint to narrow and bright, so later passes land on top.
// Thickness 2 gives widths 13, 6.8, 2 and 0.76. The third pass scales the colour's own alpha and
// stops growing at an intensity of about 1.05; the others replace that alpha. Keep intensity
// between 0 and 4/3, where the last pass reaches full alpha.
void glowPasses (juce::Colour colour, float thickness, float intensity,
                 const std::function<void (float width, juce::Colour passColour)>& stroke)
{
    stroke (6.5f * thickness, colour.withAlpha (0.06f * intensity));
    stroke (3.4f * thickness, colour.withAlpha (0.14f * intensity));
    stroke (thickness, colour.withMultipliedAlpha (juce::jmin (1.0f, 0.95f * intensity)));
    // The floor of 0.6 keeps the whitened core visible on thin lines: thickness 1 would otherwise
    // give 0.38.
    stroke (juce::jmax (0.6f, 0.38f * thickness), colour.interpolatedWith (juce::Colours::white, 0.65f).withAlpha (0.75f * intensity));
}

// Sets the colour before each call, so the callback has only to stroke its shape at the given
// width. The core colour of the last pass stays set on g.
void glowPasses (juce::Graphics& g, juce::Colour colour, float thickness, float intensity,
                 const std::function<void (float width)>& stroke)
{
    glowPasses (colour, thickness, intensity, [&] (float width, juce::Colour passColour) {
        g.setColour (passColour);
        stroke (width);
    });
}

void strokeGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness, float intensity)
{
    // Leaving early spares four path strokes when there is nothing to draw or no visible region to
    // draw in.
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    glowPasses (g, colour, thickness, intensity, [&] (float width) { g.strokePath (path, glowStroke (width)); });
}

// The corners must follow the outline in order, or the quad crosses itself. The gradient spans the
// bounding box, so from lies at the top or left and to at the bottom or right, whichever corner
// comes first.
void fillBevelQuad (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                    juce::Point<float> d, juce::Colour from, juce::Colour to, bool isVertical)
{
    juce::Path quad;
    quad.startNewSubPath (a);
    quad.lineTo (b);
    quad.lineTo (c);
    quad.lineTo (d);
    quad.closeSubPath();
    const auto box = quad.getBounds();
    g.setGradientFill (isVertical ? PaintMath::vertical (from, box.getY(), to, box.getBottom(), box.getX())
                                  : PaintMath::horizontal (from, box.getX(), to, box.getRight(), box.getY()));
    g.fillPath (quad);
}

static void paintOscPanelFrame (juce::Graphics& g, juce::Rectangle<float> O, juce::Rectangle<float> I)
{
    drawDropShadow (g, O, 5.0f, 2.5f, 1.0f);

    // The four quads meet along the lines from each corner of O to the matching corner of I, like
    // the mitred joints of a picture frame.
    fillBevelQuad (g, O.getTopLeft(), O.getTopRight(), I.getTopRight(), I.getTopLeft(),
                   HardwareColours::oscFrameTopFrom, HardwareColours::oscFrameTopTo, true);
    fillBevelQuad (g, O.getBottomLeft(), I.getBottomLeft(), I.getBottomRight(), O.getBottomRight(),
                   HardwareColours::oscFrameBottomFrom, HardwareColours::oscFrameBottomTo, true);
    fillBevelQuad (g, O.getTopLeft(), I.getTopLeft(), I.getBottomLeft(), O.getBottomLeft(),
                   HardwareColours::oscFrameLeftFrom, HardwareColours::oscFrameLeftTo, false);
    fillBevelQuad (g, I.getTopRight(), O.getTopRight(), O.getBottomRight(), I.getBottomRight(),
                   HardwareColours::oscFrameRightFrom, HardwareColours::oscFrameRightTo, false);

    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path ring;
        ring.addRoundedRectangle (O, 4.0f);
        ring.addRectangle (I);
        ring.setUsingNonZeroWinding (false);
        g.reduceClipRegion (ring);
        g.setTiledImageFill (getNoiseTexture(), 0, 0, 1.0f);
        g.fillRect (O);
    }

    // These lines run along the four mitre joints and cover the seams between neighbouring quads.
    g.setColour (juce::Colour (UiColours::blackAt115));
    g.drawLine ({ O.getTopLeft(), I.getTopLeft() }, 1.0f);
    g.drawLine ({ O.getTopRight(), I.getTopRight() }, 1.0f);
    g.drawLine ({ O.getBottomLeft(), I.getBottomLeft() }, 1.0f);
    g.drawLine ({ O.getBottomRight(), I.getBottomRight() }, 1.0f);

    g.setColour (juce::Colour (UiColours::blackAt217));
    g.drawRoundedRectangle (PaintMath::inset (O, 0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (UiColours::whiteAt56));
    g.drawLine (O.getX() + 4.0f, O.getY() + 1.2f, O.getRight() - 4.0f, O.getY() + 1.2f, 1.0f);
    g.setColour (juce::Colours::black);
    g.drawRect (PaintMath::inset (I, -1.0f), 1.5f);
}

//==============================================================================
// The surfaces draw through LayerCache: each is drawn once per size, place and scale.

void drawOscPanelFrame (juce::Graphics& g, juce::Rectangle<float> O, juce::Rectangle<float> I)
{
    O = PaintMath::nonNegative (O);
    I = PaintMath::nonNegative (I);
    // The shadow reaches 5.2 below O, its offset of 2.5 plus a spread of 2.7, so a margin of 10
    // holds it. The leading 16.0 differs from the numbers of the other surfaces here, which keeps
    // their keys apart for equal rectangles.
    LayerCache::draw (g, O.expanded (10.0f),
                      LayerCache::makeKey ({ 16.0, O.getX(), O.getY(), O.getWidth(), O.getHeight(), I.getX(), I.getY(), I.getWidth(), I.getHeight() }),
                      [&] (juce::Graphics& lg) { paintOscPanelFrame (lg, O, I); });
}

// Puts the panel and the frame into one layer, so a repaint needs one cached picture instead of
// two.
void drawHardwarePanelWithFrame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, const juce::String& title,
                                 int titleX, juce::Rectangle<float> O, juce::Rectangle<float> I)
{
    r = PaintMath::nonNegative (r);
    O = PaintMath::nonNegative (O);
    I = PaintMath::nonNegative (I);
    const auto font = makeHardwareFont (12.5f);
    auto key = LayerCache::titledSurfaceKey (17.0, r, accent, title, titleX);
    // The frame's rectangles folded into the two numbers the title's hash took.
    auto hash = (juce::uint64) title.hashCode64();
    for (const auto v : { O.getX(), O.getY(), O.getWidth(), O.getHeight(), I.getX(), I.getY(), I.getWidth(), I.getHeight() })
    {
        juce::uint32 bits = 0;
        std::memcpy (&bits, &v, sizeof (bits));
        hash = (hash ^ bits) * 1099511628211ull;
    }
    // A double holds whole numbers exactly only up to 2^53, so the 64-bit hash is split into two
    // 32-bit halves that both survive the conversion.
    key[6] = (double) (hash >> 32);
    key[7] = (double) (hash & 0xffffffffu);
    key[10] = (double) O.getBottom();
    key[11] = (double) I.getBottom();
    // The union makes room for a frame that sticks out of r. The font here must match the one in
    // paintHardwarePanel, since the bounds depend on the title's width.
    LayerCache::drawWithOpaqueCore (g, LayerCache::titledSurfaceBounds (r, font, title, titleX).getUnion (O.expanded (10.0f)), key,
                                    r.reduced (8.0f, 0.0f),
                                    [&] (juce::Graphics& lg)
                                    {
                                        // The panel has to come first, or its face would cover the
                                        // frame.
                                        paintHardwarePanel (lg, r, accent, title, titleX);
                                        paintOscPanelFrame (lg, O, I);
                                    });
}

void drawHardwareScreen (juce::Graphics& g, juce::Rectangle<float> r, float c)
{
    r = PaintMath::nonNegative (r);
    // The bezel is at most 3 wide, so a margin of 4 holds all that is painted outside r. The core
    // leaves out c on the left and right, where the rounded corners lie: a screen 100 wide with c
    // 6 has a core 88 wide.
    LayerCache::drawWithOpaqueCore (g, r.expanded (4.0f), LayerCache::makeKey ({ 11.0, r.getX(), r.getY(), r.getWidth(), r.getHeight(), c }),
                                    PaintMath::nonNegative (r.reduced (juce::jmax (0.0f, c), 0.0f)),
                                    [&] (juce::Graphics& lg) { paintHardwareScreen (lg, r, c); });
}

void drawHardwarePanel (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent, const juce::String& title, int titleX)
{
    r = PaintMath::nonNegative (r);
    // The core is 8 narrower on either side, which clears the corner radius of 6.
    LayerCache::drawWithOpaqueCore (g, LayerCache::titledSurfaceBounds (r, makeHardwareFont (12.5f), title, titleX),
                                    LayerCache::titledSurfaceKey (12.0, r, accent, title, titleX),
                                    r.reduced (8.0f, 0.0f),
                                    [&] (juce::Graphics& lg) { paintHardwarePanel (lg, r, accent, title, titleX); });
}

void drawHardwareHeader (juce::Graphics& g, juce::Rectangle<int> area)
{
    // A few of the header's lines and screws sit at fixed places from the origin.
    auto bounds = PaintMath::nonNegative (area.toFloat());
    // The band and its shadow keep their height when the area is lower.
    const auto opaque = bounds.getPosition().isOrigin() && bounds.getHeight() >= 66.0f;
    // An area of 800 x 40 at the origin gets bounds 66 high and is not passed as opaque. That flag
    // has to be worked out before this line, because the union changes the position and height it
    // tests.
    bounds = bounds.getUnion ({ 0.0f, 0.0f, bounds.getRight(), juce::jmax (bounds.getBottom(), bounds.getY() + 66.0f) });
    LayerCache::draw (g, bounds, LayerCache::makeKey ({ 13.0, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() }),
                      [&] (juce::Graphics& lg) { paintHardwareHeader (lg, area); }, opaque);
}
