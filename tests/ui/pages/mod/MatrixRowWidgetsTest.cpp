/*
 * Checks the small widgets of a matrix row on their own, without a processor: the output scope,
 * the curve view and the glyph toggles. Most checks paint a widget into an image and compare
 * single pixels, so the coordinates follow from each widget's size and its drawing geometry. The
 * curve's drags are driven with simulated mouse events and checked through its value and its
 * onChange calls. Where colours matter the theme is pinned to 0.
 */
#include "ui/pages/mod/MatrixRowWidgets.h"

#include "ui/pages/mod/MatrixTestSupport.h"

namespace matrixRowWidgetsTest
{

TEST (MatrixRowWidgets, ScopeScalesToItsPeakAndMovesTheZeroLineForNegativeValues)
{
    ScopedTheme theme (0);
    OutScope scope;
    scope.setBounds (0, 0, 34, 24);
    scope.colour = juce::Colours::white;
    // With an all-zero history the line runs along the bottom, so the middle pixel gives the bare
    // screen colour that the later pixels are compared with.
    const auto screen = GuiTest::paintToImage (scope).getPixelAt (17, 12);

    // All zero: a flat line on the bottom edge (base = ph + 3.5 = 20.5).
    auto flat = GuiTest::paintToImage (scope);
    EXPECT_GT (colourDistance (flat.getPixelAt (17, 20), screen), 40);
    EXPECT_LE (colourDistance (flat.getPixelAt (17, 10), screen), 40);

    // A tiny value still draws against the 0.05 floor: 0.025 rises half the plot height.
    scope.history.fill (0.025f);
    auto half = GuiTest::paintToImage (scope);
    EXPECT_GT (colourDistance (half.getPixelAt (17, 12), screen), 40) << "line at 20.5 - 8.5";

    // A value of -0.00005 keeps the base at the bottom; -0.001 moves it to the middle.
    scope.history.fill (0.5f);
    scope.history[3] = -0.00005f;
    const auto bottomBased = GuiTest::paintToImage (scope);
    EXPECT_GT (colourDistance (bottomBased.getPixelAt (17, 19), screen), 40) << "area filled down to the base";
    // The middle base lies at 20.5 - 8.5 = 12. The positive values fill upwards from there, so y
    // 19 has to show bare screen.
    scope.history[3] = -0.001f;
    const auto centred = GuiTest::paintToImage (scope);
    EXPECT_LE (colourDistance (centred.getPixelAt (17, 19), screen), 40) << "nothing below the middle base";
}

TEST (MatrixRowWidgets, MiniCurveDragStopsAtOneAndDoubleClickStraightens)
{
    MiniCurve curve;
    curve.setBounds (0, 0, 22, 22);
    std::vector<float> reported;
    curve.onChange = [&] (float v) { reported.push_back (v); };

    // At 0.01 per pixel, 300 px would give 3.0, so the value has to be held at 1. The whole drag
    // makes a single onChange call.
    GuiTest::drag (curve, { 11, 11 }, { 11, 11 - 300 });
    EXPECT_FLOAT_EQ (curve.value, 1.0f);
    ASSERT_EQ (reported.size(), 1u);

    // A drag starts from the current value, so it is set back to 0 first. The next 100 px would
    // give 1.0 without Shift and give 0.2 with it.
    curve.value = 0.0f;
    GuiTest::drag (curve, { 11, 11 }, { 11, 11 - 100 }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (curve.value, 0.2f, 1e-6f) << "Shift drags five times finer";

    curve.mouseDoubleClick (GuiTest::mouse (curve, { 11, 11 }, { 11, 11 }, {}, 2));
    EXPECT_EQ (curve.value, 0.0f);
    EXPECT_EQ (reported.back(), 0.0f);
}

TEST (MatrixRowWidgets, MiniCurveIsGreyAndStraightBelowTheThreshold)
{
    ScopedTheme theme (0);
    MiniCurve curve;
    curve.setBounds (0, 0, 22, 22);
    // Pure red makes the two cases easy to tell apart: grey has nearly equal red and blue, while
    // the source colour has far more red.
    curve.colour = juce::Colour (0xffff0000);

    // The straight line passes the centre (11, 11); a bent one (positive tension) lies below it.
    curve.value = 0.0005f;
    const auto straight = GuiTest::paintToImage (curve);
    const auto centre = straight.getPixelAt (11, 10);
    EXPECT_LT (std::abs (centre.getRed() - centre.getBlue()), 20) << "grey";

    curve.value = 0.001f;
    const auto bent = GuiTest::paintToImage (curve);
    const auto red = bent.getPixelAt (11, 10);
    EXPECT_GT (red.getRed() - red.getBlue(), 40) << "source colour from 0.001 on";

    curve.value = 1.0f;
    const auto strong = GuiTest::paintToImage (curve);
    EXPECT_LT (strong.getPixelAt (11, 8).getRed(), strong.getPixelAt (11, 17).getRed()) << "slow start: the line sits low";
}

TEST (MatrixRowWidgets, GlyphColours)
{
    ScopedTheme theme (0);
    // Finds a glyph's own colour as the brightest fully opaque pixel. Smoothed edges are partly
    // transparent and are left out, since they would blur the result.
    const auto dominant = [] (GlyphToggle& t)
    {
        t.setBounds (0, 0, 24, 26);
        const auto image = GuiTest::paintToImage (t);
        juce::Colour best;
        // Starting at -1 lets even an opaque black pixel, with a sum of 0, be taken.
        int bestSum = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() == 255 && c.getRed() + c.getGreen() + c.getBlue() > bestSum)
                    best = c, bestSum = c.getRed() + c.getGreen() + c.getBlue();
        return best;
    };

    GlyphToggle polarity (0);
    EXPECT_EQ (dominant (polarity), juce::Colour (0xff4fb8ff));
    polarity.setToggleState (true, juce::dontSendNotification);
    // The polarity glyph keeps its colour in both states.
    EXPECT_EQ (dominant (polarity), juce::Colour (0xff4fb8ff));

    GlyphToggle bypass (2);
    bypass.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (dominant (bypass), juce::Colour (0xffff7a5c));
    bypass.setToggleState (false, juce::dontSendNotification);
    bypass.setBounds (0, 0, 24, 26);
    // The dot of the off state is translucent, so dominant, which counts only alpha 255, would
    // miss it. The centre pixel is read instead.
    const auto off = GuiTest::paintToImage (bypass).getPixelAt (12, 13);
    EXPECT_GT (off.getAlpha(), 0) << "the dot";
    EXPECT_LT (off.getAlpha(), 120) << "faint";
}

} // namespace matrixRowWidgetsTest
