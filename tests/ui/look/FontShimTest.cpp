/*
 * Checks that font options turn into a juce::Font with the style, height and kerning asked for, by
 * implicit conversion as well as by toFont(), and that measured text widths respond to kerning. No
 * typeface is named, so widths are only compared with each other or with a loose lower bound.
 */
#include "ui/look/FontShim.h"

#include <gtest/gtest.h>

namespace fontShimTest
{

TEST (FontShim, OptionsBecomeAFont)
{
    const juce::Font bold = juce::FontOptions().withStyle ("Bold").withHeight (12.0f).withKerningFactor (0.08f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FLOAT_EQ (bold.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.08f);

    const juce::Font plain = juce::FontOptions (14.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_FLOAT_EQ (plain.getHeight(), 14.0f);

    const juce::Font flagged = juce::FontOptions ({}, 10.0f, juce::Font::bold | juce::Font::italic);
    EXPECT_TRUE (flagged.isBold());
    EXPECT_TRUE (flagged.isItalic());

    // Heights outside the font engine's range are clamped rather than passed on.
    EXPECT_FLOAT_EQ (juce::FontOptions (0.0f).toFont().getHeight(), 0.1f);
}

TEST (FontShim, StringWidthIsUnroundedAndGrowsWithKerning)
{
    const juce::Font font = juce::FontOptions().withHeight (12.0f);
    const auto width = fontStringWidth (font, "FILTER");
    EXPECT_GT (width, 20.0f);
    EXPECT_FLOAT_EQ (fontStringWidth (font, ""), 0.0f);

    const juce::Font kerned = juce::FontOptions().withHeight (12.0f).withKerningFactor (0.08f);
    // Kerning is a proportion of the font height: 0.08 of 12 adds about 0.96 per letter, nearly 6
    // over the six letters.
    EXPECT_GT (fontStringWidth (kerned, "FILTER"), width);

    // setFont takes the options directly, as the newer API does.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    g.setFont (juce::FontOptions().withHeight (9.0f));
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 9.0f);
}

} // namespace fontShimTest
