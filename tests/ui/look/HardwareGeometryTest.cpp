/*
 * Checks the numbers and the pictures behind the hardware look. The geometry tests mostly pass
 * sizes lying on either side of a limit to plain functions, so a moved limit or a changed
 * comparison fails. The control and surface tests either compare a returned value or paint into a
 * small PaintProbe and read alpha and colour back. Shared images are compared by address, since a
 * picture built twice could have equal pixels and still be another object.
 */
#include "PaintProbe.h"

#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareGeometry.h"
#include "ui/look/HardwareSurfaces.h"

#include <gtest/gtest.h>

namespace hardwareGeometryTest
{

using HardwareGeometry::KnobClass;

TEST (HardwareGeometry, ScreenFeatures)
{
    EXPECT_EQ (HardwareGeometry::graticuleColumns (1000.0f), 16);
    EXPECT_EQ (HardwareGeometry::graticuleColumns (150.0f), 6);
    EXPECT_EQ (HardwareGeometry::graticuleColumns (340.0f), 10);
    EXPECT_EQ (HardwareGeometry::graticuleRows (1000.0f), 10);
    EXPECT_EQ (HardwareGeometry::graticuleRows (40.0f), 4);
    // NaN gives the same 4 as an input of 40. Converting NaN to int is undefined in C++, so it has
    // to be caught before any conversion.
    EXPECT_EQ (HardwareGeometry::graticuleRows (std::numeric_limits<float>::quiet_NaN()), 4);

    // Both sides must reach their limit: 39 high fails although 200 is wide enough, and 79 wide
    // fails although 200 is high enough.
    EXPECT_FALSE (HardwareGeometry::screenHasGraticule (200.0f, 39.0f));
    EXPECT_FALSE (HardwareGeometry::screenHasGraticule (79.0f, 200.0f));
    EXPECT_TRUE (HardwareGeometry::screenHasGraticule (80.0f, 40.0f));
    // 60 itself still gives no vignette and 24 no reflection, whereas the graticule accepts 80 by
    // 40 exactly.
    EXPECT_FALSE (HardwareGeometry::screenHasVignette (60.0f));
    EXPECT_TRUE (HardwareGeometry::screenHasVignette (61.0f));
    EXPECT_FALSE (HardwareGeometry::screenHasReflection (24.0f));
    EXPECT_TRUE (HardwareGeometry::screenHasReflection (25.0f));
    EXPECT_FLOAT_EQ (HardwareGeometry::screenBezel (10.0f, 10.0f), 1.5f);
    EXPECT_FLOAT_EQ (HardwareGeometry::screenBezel (500.0f, 500.0f), 3.0f);
}

TEST (HardwareGeometry, PanelScrewsOnlyAbove120By60)
{
    // Each refusal puts one side exactly on its limit and the other well above, so it fails if the
    // limit became inclusive or if one side were enough.
    EXPECT_FALSE (HardwareGeometry::panelHasScrews (120.0f, 200.0f));
    EXPECT_FALSE (HardwareGeometry::panelHasScrews (200.0f, 60.0f));
    EXPECT_TRUE (HardwareGeometry::panelHasScrews (121.0f, 61.0f));
}

TEST (HardwareGeometry, KnobClasses)
{
    struct Case { float rho; KnobClass cls; int ticks; float pointer; float arcWidth; bool body; int grip; };
    // The rows straddle the class borders: 15.9 and 16, 25.9 and 26. Grip lines do not follow from
    // the class alone, as 8 and 15.9 are both small but have 0 and 30, and 26 and 40 are both
    // large but have 30 and 44. At 5 the body is gone while the pointer and arc widths stay those
    // of a small knob.
    const Case cases[] {
        { 8.0f, KnobClass::small, 0, 1.6f, 2.4f, true, 0 },
        { 15.9f, KnobClass::small, 0, 1.6f, 2.4f, true, 30 },
        { 16.0f, KnobClass::medium, 20, 2.0f, 2.4f, true, 30 },
        { 25.9f, KnobClass::medium, 20, 2.0f, 2.4f, true, 30 },
        { 26.0f, KnobClass::large, 30, 2.4f, 2.8f, true, 30 },
        { 40.0f, KnobClass::large, 30, 2.4f, 2.8f, true, 44 },
        { 5.0f, KnobClass::small, 0, 1.6f, 2.4f, false, 0 },
    };
    for (const auto& c : cases)
    {
        const auto k = HardwareGeometry::knob (c.rho);
        EXPECT_EQ (k.sizeClass, c.cls) << c.rho;
        EXPECT_EQ (k.tickIntervals, c.ticks) << c.rho;
        EXPECT_FLOAT_EQ (k.pointerWidth, c.pointer) << c.rho;
        EXPECT_FLOAT_EQ (k.arcWidth, c.arcWidth) << c.rho;
        EXPECT_EQ (k.hasBody, c.body) << c.rho;
        EXPECT_EQ (k.gripLines, c.grip) << c.rho;
    }
    // Below 8 the cap covers 0.9 of the body, otherwise 0.78.
    EXPECT_FLOAT_EQ (HardwareGeometry::knob (8.0f).capRadius, 0.9f * (0.86f * 8.0f - 3.0f));
    // For 8 the body radius is 0.86 * 8 - 3 = 3.88 and the cap 3.492; for 40 they are 0.79 * 40 -
    // 4 = 27.6 and 21.528.
    EXPECT_FLOAT_EQ (HardwareGeometry::knob (40.0f).capRadius, 0.78f * (0.79f * 40.0f - 4.0f));
}

TEST (HardwareGeometry, ValueArcAndTicks)
{
    // Ends 0.0005 apart count as equal and give no arc, 0.01 apart is enough.
    EXPECT_FALSE (HardwareGeometry::knobHasValueArc (1.0f, 1.0005f));
    EXPECT_TRUE (HardwareGeometry::knobHasValueArc (1.0f, 1.01f));
    // When the last two arguments coincide nothing is lit, not even a tick exactly there.
    // Otherwise a tick between them is lit, and one 0.01 beyond is not.
    EXPECT_FALSE (HardwareGeometry::knobTickLit (1.0f, 1.0f, 1.0f));
    EXPECT_TRUE (HardwareGeometry::knobTickLit (0.5f, 1.0f, 0.0f));
    EXPECT_FALSE (HardwareGeometry::knobTickLit (1.01f, 1.0f, 0.0f));
}

TEST (HardwareControls, KnobCapCache)
{
    // The argument acts as a radius with a floor of 4, so 0 to 4 all give an 8 pixel square, while
    // 31 below gives 62.
    for (int d = 0; d <= 4; ++d)
    {
        const auto& cap = getKnobCapImage (d);
        EXPECT_EQ (cap.getWidth(), 8) << d;
        EXPECT_EQ (cap.getHeight(), 8) << d;
        EXPECT_EQ (&cap, &getKnobCapImage (d)) << d;
    }
    const auto& big = getKnobCapImage (31);
    EXPECT_EQ (big.getWidth(), 62);
    EXPECT_EQ (big.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (big.getPixelAt (31, 31).getAlpha(), 255);   // the disc is opaque
    EXPECT_EQ (big.getPixelAt (1, 1).getAlpha(), 0);       // its corners are not
    EXPECT_EQ (&big, &getKnobCapImage (31));
}

TEST (HardwareControls, VuNeedleLaw)
{
    // Everything at or below -20 rests on the left stop, and so must minus infinity and NaN, or
    // the needle would be drawn at an undefined angle.
    EXPECT_NEAR (vuNeedleAngle (-20.0f), -0.74f, 1.0e-5f);
    EXPECT_NEAR (vuNeedleAngle (-60.0f), -0.74f, 1.0e-5f);
    EXPECT_NEAR (vuNeedleAngle (-std::numeric_limits<float>::infinity()), -0.74f, 1.0e-5f);
    EXPECT_NEAR (vuNeedleAngle (std::numeric_limits<float>::quiet_NaN()), -0.74f, 1.0e-5f);
    // 3 dB only has to come within 0.002 of the right stop; 12 dB is held exactly at it.
    EXPECT_NEAR (vuNeedleAngle (3.0f), 0.74f, 0.002f);
    EXPECT_NEAR (vuNeedleAngle (12.0f), 0.74f, 1.0e-5f);
    // Compressed towards the top: 0 dB sits well right of the middle.
    EXPECT_GT (vuNeedleAngle (0.0f), 0.3f);
    EXPECT_LT (vuNeedleAngle (-10.0f), vuNeedleAngle (-7.0f));
}

TEST (HardwareControls, FaderFillNeedsHalfAPixel)
{
    PaintProbe probe (40, 100);
    probe.paint ([] (juce::Graphics& g) { drawHardwareFaderFill (g, { 15, 10, 6, 80 }, 50.0f, 50.4f, juce::Colours::red); });
    EXPECT_FALSE (probe.anyPainted());
    // The ends are passed lower one first and still fill rows 40 to 70: row 55 is covered, while
    // row 20 lies in the track but above the fill.
    probe.paint ([] (juce::Graphics& g) { drawHardwareFaderFill (g, { 15, 10, 6, 80 }, 70.0f, 40.0f, juce::Colours::red); });
    EXPECT_GT (probe.alphaAt (18, 55), 200);
    EXPECT_EQ (probe.alphaAt (18, 20), 0);
}

TEST (HardwareSurfaces, GlowStrokeSkipsEmptyPathAndClip)
{
    PaintProbe probe (60, 60);
    juce::Path line;
    line.startNewSubPath (10, 30);
    line.lineTo (50, 30);

    probe.paint ([] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::green);
        // An empty path must return without touching the context's colour, or the pixel filled
        // next would turn out red.
        strokeGlowPath (g, juce::Path(), juce::Colours::red, 2.0f, 1.0f);
        g.fillRect (0, 0, 1, 1);   // the caller's colour survives
    });
    EXPECT_FALSE (probe.anyPainted ({ 1, 1, 59, 59 }));
    // JUCE's green is 0xff008000, hence 128 and not 255.
    EXPECT_EQ (probe.colourAt (0, 0).getGreen(), 128);

    probe.paint ([&] (juce::Graphics& g)
    {
        g.reduceClipRegion (0, 0, 0, 0);
        strokeGlowPath (g, line, juce::Colours::red, 2.0f, 1.0f);
    });
    EXPECT_FALSE (probe.anyPainted ({ 1, 1, 59, 59 }));

    probe.paint ([&] (juce::Graphics& g) { strokeGlowPath (g, line, juce::Colours::red, 2.0f, 0.0f); });
    EXPECT_FALSE (probe.anyPainted ({ 1, 1, 59, 59 }));   // intensity 0: every layer transparent

    probe.paint ([&] (juce::Graphics& g) { strokeGlowPath (g, line, juce::Colours::red.withAlpha (0.5f), 2.0f, 1.0f); });
    EXPECT_GT (probe.alphaAt (30, 30), 100);
    // At thickness 2 the halo is 13 wide, 6.5 to each side of y = 30, so it covers row 35 and ends
    // before row 40.
    EXPECT_GT (probe.alphaAt (30, 35), 0);    // the halo reaches 6.5 x thickness wide
    EXPECT_EQ (probe.alphaAt (30, 40), 0);
}

TEST (HardwareSurfaces, NoiseTextureIsSharedAndFaint)
{
    const auto& noise = getNoiseTexture();
    EXPECT_EQ (&noise, &getNoiseTexture());
    EXPECT_EQ (noise.getWidth(), 128);
    EXPECT_EQ (noise.getHeight(), 128);
    const juce::Image::BitmapData data (noise, juce::Image::BitmapData::readOnly);
    int maxAlpha = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            maxAlpha = juce::jmax (maxAlpha, (int) data.getPixelColour (x, y).getAlpha());
    // The upper limit, 11 of 255, keeps the noise faint; the lower one catches a texture left
    // blank.
    EXPECT_LE (maxAlpha, 11);
    EXPECT_GT (maxAlpha, 0);
}

TEST (HardwareSurfaces, LabelFontIsBoldAndClamped)
{
    const auto font = makeHardwareFont (12.5f);
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.08f);
    EXPECT_FLOAT_EQ (makeHardwareFont (0.0f).getHeight(), 0.1f);
}

} // namespace hardwareGeometryTest
