/*
 * Paints section panels, screens and the logo into small off-screen images and checks chosen
 * pixels, and measures title widths. The theme is global state: a test that depends on it picks
 * one with ScopedTheme first, and the drawing functions then take no theme argument. Many checks
 * compare two paintings within a rectangle through differIn, which tells that something changed
 * and where. Exact colours are asked for only at points inside flat areas or outside the drawing.
 */
#include "ui/look/PanelPainters.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace panelPaintersTest
{

namespace
{
    // The panel starts at (10, 10) inside a black margin of 10 px, so a point of the panel lies 10
    // px further right and down in the image, and anything drawn outside the area shows against
    // the black.
    juce::Image panelImage (int w, int h, const juce::String& title = {})
    {
        return paintImage (w + 20, h + 20, juce::Colours::black, [&] (juce::Graphics& g) {
            drawSectionPanel (g, { 10, 10, w, h }, juce::Colour (0xff36e3d0), title, 8);
        });
    }
}

TEST (PanelPainters, StudioPanelHasScrewsOnlyFrom140By70)
{
    const ScopedTheme theme (1);

    // A screw sits 6.5 px in from each corner; a panel one pixel narrower is the same there
    // apart from the screw.
    const juce::Rectangle<int> topLeftScrew (12, 12, 9, 9);
    // The probe starts at 12 and is 9 px wide, so its middle is 16.5: the 10 px margin plus the
    // 6.5 px inset.
    EXPECT_TRUE (differIn (panelImage (140, 70), panelImage (139, 70), topLeftScrew));
    EXPECT_TRUE (differIn (panelImage (140, 70), panelImage (140, 69), topLeftScrew));
    // The control pair: 120 and 119 are both too narrow for screws, so equality here shows that
    // one pixel of width alone does not alter the corner.
    EXPECT_FALSE (differIn (panelImage (120, 200), panelImage (119, 200), topLeftScrew));
}

TEST (PanelPainters, ThemeZeroPanelIsThePanelColourWithTitleInAccent)
{
    const ScopedTheme theme (0);
    const auto image = panelImage (300, 120, "OSC A");

    // The point lies right of and below the title, where the fill must be flat for an exact match.
    EXPECT_EQ (image.getPixelAt (160, 100), currentPalette.panel);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (juce::Colours::black)) << "nothing outside the area";

    bool accentText = false;
    // Glyph edges are antialiased towards the panel colour, so a single pixel close to the accent
    // is enough.
    for (int y = 18; y < 40; ++y)
        for (int x = 18; x < 80; ++x)
            accentText = accentText || colourDistance (image.getPixelAt (x, y), juce::Colour (0xff36e3d0)) < 24;
    EXPECT_TRUE (accentText);
}

TEST (PanelPainters, EveryThemePaintsItsOwnPanelAndScreen)
{
    std::vector<juce::Image> panels, screens;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        panels.push_back (panelImage (200, 100, "FILTER"));
        screens.push_back (paintImage (120, 60, juce::Colours::black, [] (juce::Graphics& g) {
            drawScreen (g, { 10.0f, 10.0f, 100.0f, 40.0f }, 4.0f);
        }));
    }

    for (int a = 0; a < numThemes; ++a)
        for (int b = a + 1; b < numThemes; ++b)
        {
            // 220 x 120 is the whole image: the 200 x 100 panel plus its margins.
            EXPECT_TRUE (differIn (panels[(size_t) a], panels[(size_t) b], { 0, 0, 220, 120 })) << a << " vs " << b;
            EXPECT_TRUE (differIn (screens[(size_t) a], screens[(size_t) b], { 0, 0, 120, 60 })) << a << " vs " << b;
        }

    const ScopedTheme theme (0);
    // (60, 30) is the centre of the screen, which spans 10 to 110 by 10 to 50.
    EXPECT_EQ (screens[0].getPixelAt (60, 30), ThemePalette::forTheme (0).screen);
}

TEST (PanelPainters, EmptyOrNegativeAreasDrawNothing)
{
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const auto blank = paintImage (60, 60, juce::Colours::black, [] (juce::Graphics&) {});
        const auto image = paintImage (60, 60, juce::Colours::black, [] (juce::Graphics& g) {
            drawScreen (g, { 30.0f, 30.0f, -20.0f, 0.0f }, 3.0f);
            drawLogo (g, { 10.0f, 10.0f, 0.0f, 0.0f });
        });
        EXPECT_FALSE (differIn (image, blank, { 0, 0, 25, 25 })) << t;
    }
}

TEST (PanelPainters, LogoIsFittedAndCentred)
{
    // The fitted width worked out below rests on these dimensions, so a different image ends the
    // test here.
    ASSERT_TRUE (getLogoImage().isValid());
    ASSERT_EQ (getLogoImage().getWidth(), 1200);
    ASSERT_EQ (getLogoImage().getHeight(), 402);

    const auto image = paintImage (300, 50, juce::Colours::transparentBlack, [] (juce::Graphics& g) {
        drawLogo (g, { 0.0f, 0.0f, 300.0f, 50.0f });
    });

    // 1200 x 402 into 300 x 50 gives 149.25 x 50, from x = 75.375 to 224.625.
    int left = 300, right = -1;
    // The extremes start reversed, at 300 and -1, so an image with no painted pixel fails the
    // ASSERT_GE instead of passing the bounds.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }

    ASSERT_GE (right, left) << "the logo drew nothing";
    // The edges 75.375 and 224.625 fall within pixels 75 and 224. The bounds are one-sided, so a
    // logo with clear edges also passes.
    EXPECT_GE (left, 75);
    EXPECT_LE (right, 224);
}

TEST (PanelPainters, TitleWidthDependsOnTheThemeAndIsZeroWhenEmpty)
{
    std::vector<int> widths;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        EXPECT_EQ (sectionTitleWidth (""), 0) << t;
        widths.push_back (sectionTitleWidth ("ENVELOPE"));
    }

    EXPECT_GT (widths[0], 12);
    EXPECT_GT (widths[1], widths[0]) << "kerning and a wider margin";
    // Theme 2 may be narrower than theme 3, but by less than 12 px: if theme 3 gave 80, theme 2
    // would need at least 69.
    EXPECT_GT (widths[2], widths[3] - 12);
}

} // namespace panelPaintersTest
