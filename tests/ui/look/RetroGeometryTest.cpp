/*
 * Compares the sizes, counts, angles and thresholds that RetroGeometry computes with worked
 * values, without painting anything. The tests share no state and can run in any order. Inputs are
 * picked on both sides of a limit, so that a moved threshold or a lost clamp fails.
 */
#include "ui/look/RetroGeometry.h"

#include <gtest/gtest.h>

namespace retroGeometryTest
{

TEST (RetroGeometry, KeyCapDepthAndPress)
{
    const juce::Rectangle<float> cap (10.0f, 100.0f, 40.0f, 20.0f);
    // The depth 2.8 is 0.14 of the 20 px height, and the face keeps the remaining 17.2.
    const auto rest = RetroGeometry::keyCap (cap, false, false);
    EXPECT_FLOAT_EQ (rest.depth, 2.8f);
    EXPECT_FLOAT_EQ (rest.corner, 4.0f);
    EXPECT_FLOAT_EQ (rest.faceHeight, 17.2f);
    EXPECT_FLOAT_EQ (rest.faceTop, 100.0f);

    const auto latched = RetroGeometry::keyCap (cap, true, false);
    // The latched face sinks by 0.55 of the depth, the pressed one to 0.5 px short of it. Floats
    // near 100 are about 0.0000076 apart, so the difference of two tops needs a wider tolerance
    // than EXPECT_FLOAT_EQ allows.
    EXPECT_NEAR (latched.faceTop - rest.faceTop, 1.54f, 1.0e-5f);
    const auto pressed = RetroGeometry::keyCap (cap, true, true);
    EXPECT_NEAR (pressed.faceTop - rest.faceTop, 2.3f, 1.0e-5f);

    // Depth is clamped for tiny and tall keys; a collapsed key stays finite.
    EXPECT_FLOAT_EQ (RetroGeometry::keyCap ({ 0, 0, 10, 4 }, false, false).depth, 1.5f);
    // The 0.14 share would be 0.56 for the 4 px key and 11.2 for this one, hence the limits 1.5
    // and 3.5.
    EXPECT_FLOAT_EQ (RetroGeometry::keyCap ({ 0, 0, 10, 80 }, false, false).depth, 3.5f);
    // Subtracting the minimum depth from no height would give -1.5; the face height must stop at
    // zero.
    EXPECT_FLOAT_EQ (RetroGeometry::keyCap ({ 0, 0, 0, 0 }, false, false).faceHeight, 0.0f);
}

TEST (RetroGeometry, LedStripNeedsMoreThanSixteenPixels)
{
    EXPECT_FLOAT_EQ (RetroGeometry::keyCapLedMargin (16.0f), 0.0f);
    // The margin is a fifth of the width: 3.4 for 17 px, while 200 px would give 40 and is capped
    // at 8.
    EXPECT_FLOAT_EQ (RetroGeometry::keyCapLedMargin (17.0f), 3.4f);
    EXPECT_FLOAT_EQ (RetroGeometry::keyCapLedMargin (200.0f), 8.0f);
}

TEST (RetroGeometry, KnobSizes)
{
    struct Case { float R; int leds; float ledRadius; float body; int knurl; float cap; };
    // The body is the radius less 7, but at least 3, as the last row shows. A knurled body has a
    // cap of 0.74 of its radius (13 gives 9.62), one without knurls 0.84 (7 gives 5.88). The LED
    // count does not drop below 9.
    const Case cases[] {
        { 20.0f, 12, 1.445f, 13.0f, 28, 9.62f },
        { 40.0f, 25, 2.1f, 33.0f, 40, 24.42f },
        { 14.0f, 9, 1.0f, 7.0f, 0, 5.88f },
        { 8.0f, 9, 1.0f, 3.0f, 0, 2.52f },
    };
    for (const auto& c : cases)
    {
        const auto k = RetroGeometry::knob (c.R);
        EXPECT_EQ (k.ledCount, c.leds) << c.R;
        EXPECT_NEAR (k.ledRadius, c.ledRadius, 1.0e-4f) << c.R;
        EXPECT_FLOAT_EQ (k.bodyRadius, c.body) << c.R;
        EXPECT_EQ (k.knurlLines, c.knurl) << c.R;
        EXPECT_NEAR (k.capRadius, c.cap, 1.0e-4f) << c.R;
    }
}

TEST (RetroGeometry, KnobLedSpan)
{
    EXPECT_FALSE (RetroGeometry::knobLedLit (-2.0f, -2.0f, -2.0f));         // empty span
    EXPECT_TRUE (RetroGeometry::knobLedLit (0.0f, -1.0f, 1.0f));
    // The ends may come in either order, and an angle 0.015 past one still counts, whereas 0.05
    // does not.
    EXPECT_TRUE (RetroGeometry::knobLedLit (1.015f, 1.0f, -1.0f));          // tolerance at the end
    EXPECT_FALSE (RetroGeometry::knobLedLit (1.05f, -1.0f, 1.0f));
}

TEST (RetroGeometry, ScreenScanLinesAndReflection)
{
    EXPECT_EQ (RetroGeometry::screenScanLineCount (14.0f), 0);
    ASSERT_EQ (RetroGeometry::screenScanLineCount (15.0f), 5);
    const float offsets[] { 1, 4, 7, 10, 13 };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (RetroGeometry::screenScanLineOffset (i), offsets[i]);
    // Lines are 3 px apart from offset 1, so a sixth would sit at 16, on the lower edge of this
    // screen.
    EXPECT_EQ (RetroGeometry::screenScanLineCount (16.0f), 5);
    // An endless height must not turn into an endless or undefined line count.
    EXPECT_EQ (RetroGeometry::screenScanLineCount (std::numeric_limits<float>::infinity()), 0);
    EXPECT_FALSE (RetroGeometry::screenHasReflection (26.0f));
    EXPECT_TRUE (RetroGeometry::screenHasReflection (27.0f));
}

TEST (RetroGeometry, PanelScrewsAndPlate)
{
    EXPECT_FALSE (RetroGeometry::panelHasScrews (139.0f, 200.0f));
    EXPECT_FALSE (RetroGeometry::panelHasScrews (200.0f, 69.0f));
    EXPECT_TRUE (RetroGeometry::panelHasScrews (140.0f, 70.0f));

    EXPECT_FLOAT_EQ (RetroGeometry::panelScrewAngle (0, 0.0f, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ (RetroGeometry::panelScrewAngle (1, 0.0f, 0.0f), 0.4f);       // (5) rem 5 = 0
    // The position is cut to whole pixels: 1.9 counts as 1 and adds 7, so the angle is 2 * 1.3 +
    // 0.4 = 3.0.
    EXPECT_FLOAT_EQ (RetroGeometry::panelScrewAngle (0, 1.9f, 0.0f), 7 % 5 * 1.3f + 0.4f);

    const auto plate = RetroGeometry::namePlate ({ 100.0f, 50.0f, 300.0f, 200.0f }, 12, 60.0f);
    // 84 is the text width 60 plus 12 on either side.
    EXPECT_FLOAT_EQ (plate.getWidth(), 84.0f);
    EXPECT_FLOAT_EQ (plate.getX(), 108.0f);
    EXPECT_FLOAT_EQ (plate.getY(), 59.0f);
    EXPECT_FLOAT_EQ (plate.getHeight(), 19.0f);
}

TEST (RetroGeometry, FaderCapMark)
{
    // The wide cap has its centre at 27 and the mark ends 3 px before it. The same rule would give
    // 11 for the 8 px cap, but the end is held at 13, 3 px in from its left edge.
    EXPECT_FLOAT_EQ (RetroGeometry::faderCapMarkEnd ({ 10.0f, 0.0f, 34.0f, 16.0f }), 24.0f);
    EXPECT_FLOAT_EQ (RetroGeometry::faderCapMarkEnd ({ 10.0f, 0.0f, 8.0f, 16.0f }), 13.0f);  // no red
}

} // namespace retroGeometryTest
