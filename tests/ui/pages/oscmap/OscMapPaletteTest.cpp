/*
 * Checks the colours that the map window derives from each theme, some fixed and some taken from
 * the theme's palette.
 */
#include "ui/pages/oscmap/OscMapPalette.h"

#include "ui/look/ThemeState.h"

#include <gtest/gtest.h>

namespace oscMapPaletteTest
{

TEST (OscMapPalette, FollowsTheTheme)
{
    const auto white = juce::Colours::white;
    EXPECT_EQ (oscMapPaletteFor (2).titleText, juce::Colour (0xff1a1c20));
    EXPECT_EQ (oscMapPaletteFor (3).titleText, white.withAlpha ((juce::uint8) 0xe6));
    EXPECT_EQ (oscMapPaletteFor (3).accent, juce::Colour (0xfff0b44c));
    EXPECT_EQ (oscMapPaletteFor (2).accent, juce::Colour (0xfff2a48f));
    EXPECT_EQ (oscMapPaletteFor (0).accent, juce::Colour (0xff36e3d0));
    EXPECT_EQ (oscMapPaletteFor (2).background, juce::Colour (0xff7e3a3d));
    EXPECT_EQ (oscMapPaletteFor (2).title, ThemePalette::forTheme (2).header);

    const auto bar = ThemePalette::forTheme (1).panel;
    // The bar's red is divided by 1.3 and cut, not rounded: 100 would give 76.
    EXPECT_EQ (oscMapPaletteFor (1).column.getRed(), (juce::uint8) (int) (bar.getRed() / 1.3f));
    // The cast picks the 8-bit overload of withAlpha(); a plain int would be ambiguous with the
    // float one.
    EXPECT_EQ (oscMapPaletteFor (1).text, white.withAlpha ((juce::uint8) 0xe0));
}

} // namespace oscMapPaletteTest
