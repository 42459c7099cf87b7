/*
 * Paints one layout of controls twice onto a single image, so that drawing at scale 1.0 and 1.5
 * can be compared side by side. render sets scale, origin and clip for each copy, and the paint
 * functions then draw at fixed coordinates of their own: paintRetro and paintHardware in a 500 x
 * 500 square each, paintSmallPieces in the strip below. These three run inside saved graphics
 * states, since origin and clip changes would otherwise pile up.
 */
#include "ContactSheet.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/Icons.h"
#include "ui/look/RetroControls.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/Textures.h"

namespace ContactSheet
{
namespace
{
constexpr int sheetWidth = 1000;
constexpr int sheetHeight = 800;
// Radians, about -135 to +135 degrees, so the knobs get a sweep of 270 degrees.
constexpr float startAngle = -2.356f;
constexpr float endAngle = 2.356f;

const juce::Colour red (0xffe8303a), amber (0xffffb347), blue (0xff3fa9ff), green (0xff52e07c);

void paintRetro (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (0, 0, 490, 110);
        drawRetroHeader (g, { 0, 0, 490, 110 });
    }
    drawRetroPanel (g, { 10, 125, 240, 170 }, red, "FILTER", 12);
    drawRetroPanel (g, { 260, 125, 120, 60 }, amber, "", 0);
    drawRetroScreen (g, { 275, 200, 200, 40 }, 4.0f);
    drawRetroScreen (g, { 275, 250, 90, 14 }, 2.0f);
    drawRetroComboBody (g, { 370, 245, 110, 24 }, true);
    {
        juce::Graphics::ScopedSaveState s (g);
        // The origin moves before the clip is set, so both count from the menu's own corner. The
        // other way round, the clip would cover x 0 to 90 and y 0 to 60 of the header, and a menu
        // at (390, 125) would fall outside it.
        g.setOrigin (390, 125);
        g.reduceClipRegion (0, 0, 90, 60);
        drawRetroMenuBackground (g, 90, 60);
    }

    float x = 20.0f;
    // Off, on, highlighted, and on while pressed. Naming std::tuple in the first entry gives the
    // list its element type; the plain braces after it convert to that.
    for (const auto& [on, hi, down] : { std::tuple { false, false, false }, { true, false, false }, { false, true, false }, { true, false, true } })
    {
        drawRetroButton (g, { x, 310, 56, 22 }, on, red, hi, down);
        x += 64.0f;
    }
    for (int t = 0; t < 4; ++t)
        drawRetroArrowButton (g, { 280.0f + 28.0f * (float) t, 310, 22, 22 }, 0.25f * (float) t, red, t == 1, t == 3);
    drawRetroPowerButton (g, { 400, 308, 24, 24 }, true, red, false, false);
    drawRetroPowerButton (g, { 440, 308, 24, 24 }, false, red, true, false);

    drawRetroSlot (g, { 30, 360, 6, 110 }, 3.0f);
    drawRetroFaderCap (g, { 16, 400, 34, 16 });
    drawRetroKnob (g, { 110, 400 }, 14.0f, startAngle, endAngle, startAngle, 0.0f, red);
    drawRetroKnob (g, { 180, 400 }, 20.0f, startAngle, endAngle, 0.0f, 1.2f, red);
    drawRetroKnob (g, { 290, 410 }, 40.0f, startAngle, endAngle, startAngle, 1.5f, amber);
    drawRetroKnob (g, { 400, 400 }, 20.0f, startAngle, endAngle, startAngle, startAngle, red);
}

void paintHardware (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (0, 0, 490, 110);
        drawHardwareHeader (g, { 0, 0, 490, 110 });
    }
    drawHardwarePanel (g, { 10, 125, 240, 170 }, blue, "ENVELOPE", 12);
    drawHardwareScreen (g, { 262, 125, 220, 110 }, 4.0f);
    drawHardwareComboBody (g, { 262, 245, 110, 24 }, true);
    drawHardwareComboBody (g, { 380, 245, 100, 24 }, false);
    {
        // All four control points lie inside the screen drawn above (x 262 to 482, y 125 to 235),
        // and a Bezier curve stays within the hull of its points, so the curve does too.
        juce::Path curve;
        curve.startNewSubPath (270, 220);
        curve.cubicTo (320, 140, 360, 230, 470, 150);
        strokeGlowPath (g, curve, green, 1.6f, 1.0f);
    }

    float x = 20.0f;
    for (const auto& [on, hi, down] : { std::tuple { false, false, false }, { true, false, false }, { false, true, false }, { true, false, true } })
    {
        drawHardwareButton (g, { x, 310, 56, 24 }, on, blue, hi, down);
        x += 64.0f;
    }
    for (int t = 0; t < 4; ++t)
        drawHardwareArrowButton (g, { 280.0f + 28.0f * (float) t, 310, 22, 24 }, 0.25f * (float) t, blue, t == 1, t == 3);
    drawHardwarePowerButton (g, { 400, 308, 24, 24 }, true, green, false, false);
    drawHardwarePowerButton (g, { 440, 308, 24, 24 }, false, green, true, false);

    drawHardwareFaderTrack (g, { 30, 360, 6, 110 }, { 14, 365, 10, 100 });
    // The fill runs from the track's foot, 360 + 110 = 470, to the middle of the cap, 402 + 8 =
    // 410. Move the cap and this number together.
    drawHardwareFaderFill (g, { 30, 360, 6, 110 }, 470.0f, 410.0f, blue);
    drawHardwareFaderCap (g, { 18, 402, 30, 16 }, blue);
    drawHardwareKnob (g, { 100, 400 }, 12.0f, startAngle, endAngle, startAngle, 0.5f, blue);
    drawHardwareKnob (g, { 160, 400 }, 20.0f, startAngle, endAngle, 0.0f, -1.0f, blue);
    drawHardwareKnob (g, { 250, 410 }, 34.0f, startAngle, endAngle, startAngle, 1.8f, green);
    drawVuMeter (g, { 310, 360, 170, 100 }, 0.0f, "VU");
}

void paintSmallPieces (juce::Graphics& g)
{
    for (int kind = 0; kind < 9; ++kind)
    {
        drawIcon (g, kind, { 10.0f + 30.0f * (float) kind, 0, 24, 24 }, juce::Colours::white);
        drawIcon (g, kind, { 10.0f + 30.0f * (float) kind, 30, 24, 48 }, amber);
    }

    // The opening is the frame inset by 14 on each side (200 - 28 = 172, 110 - 28 = 82), and the
    // screen drawn next fills exactly that.
    drawOscPanelFrame (g, { 290, 0, 200, 110 }, { 304, 14, 172, 82 });
    drawHardwareScreen (g, { 304, 14, 172, 82 }, 0.0f);

    const juce::Image* textures[] { &getFineNoiseTexture(), &getBrushedTexture(), &getGrainTexture(), &getNoiseTexture() };
    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> cell (510.0f + 60.0f * (float) i, 0, 54, 54);
        g.setColour (juce::Colour (0xff808080));
        g.fillRect (cell);
        g.setTiledImageFill (*textures[i], 0, 0, 1.0f);
        g.fillRect (cell);
    }

    g.setColour (juce::Colour (0xff505560));
    g.fillRect (juce::Rectangle<float> (510, 60, 240, 50));
    drawDiscShadow (g, { 535, 82 }, 12.0f, 2.0f);
    g.setColour (juce::Colour (0xffc0c4cc));
    g.fillEllipse (523, 70, 24, 24);
    drawSlotScrew (g, { 575, 85 }, 6.0f, 0.0f);
    drawSlotScrew (g, { 600, 85 }, 6.0f, 1.5708f);
    drawScrew (g, { 625, 85 }, 6.0f, 0.4f);
    for (int t = 0; t < 4; ++t)
    {
        g.setColour (juce::Colours::white);
        g.fillPath (makeStepArrowPath ({ 650.0f + 24.0f * (float) t, 75, 16, 16 }, 0.25f * (float) t));
    }
}
} // namespace

juce::Image render()
{
    // Copies 1000 and 1500 wide plus a gap of 20 make 2520; the height is that of the larger copy,
    // 1200. Another scale in the loop below needs both sizes changed.
    const auto scaledWidth = (int) (sheetWidth * 2.5f) + 20;
    juce::Image sheet (juce::Image::ARGB, scaledWidth, (int) (sheetHeight * 1.5f), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3a3a40));

    float left = 0.0f;
    for (const auto scale : { 1.0f, 1.5f })
    {
        juce::Graphics::ScopedSaveState s (g);
        // Scaling comes before the shift, so left is in sheet pixels: in the second pass x = 1000
        // lands at 1000 * 1.5 + 1020 = 2520, the right edge.
        g.addTransform (juce::AffineTransform::scale (scale).translated (left, 0.0f));
        {
            juce::Graphics::ScopedSaveState r (g);
            g.reduceClipRegion (0, 0, 500, 500);
            paintRetro (g);
        }
        {
            juce::Graphics::ScopedSaveState h (g);
            g.setOrigin (500, 0);
            g.reduceClipRegion (0, 0, 500, 500);
            paintHardware (g);
        }
        {
            juce::Graphics::ScopedSaveState p (g);
            // No clip is set here, as this row reaches x = 750, beyond the 500 of one theme.
            g.setOrigin (0, 500);
            paintSmallPieces (g);
        }
        g.drawImage (getLogoImage(), juce::Rectangle<float> (0, 630, 500, 500.0f / logoAspectRatio));
        left += (float) sheetWidth * scale + 20.0f;
    }
    return sheet;
}
} // namespace ContactSheet
