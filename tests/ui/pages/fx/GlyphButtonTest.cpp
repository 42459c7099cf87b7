/*
 * Paints a GlyphButton into a clear image for the four combinations of hover and press, and reads
 * back the alpha of single pixels.
 */
#include "ui/pages/fx/GlyphButton.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace glyphButtonTest
{

TEST (GlyphButton, DownWithoutHoverShowsTheStrongerBackground)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        bool highlighted, down;
        int alpha;
    };
    // Hover alone gives about 10% (26 of 255) and a press 20% (51). With both, the press wins; the
    // two are not added up to 77.
    for (const auto& c : { Case { false, false, 0 }, Case { true, false, 26 }, Case { false, true, 51 }, Case { true, true, 51 } })
    {
        GlyphButton button (1);
        button.setSize (24, 22);
        juce::Image image (juce::Image::ARGB, 24, 22, true);
        juce::Graphics g (image);
        button.paintButton (g, c.highlighted, c.down);
        // A corner of the background, away from the cross.
        EXPECT_NEAR (image.getPixelAt (4, 4).getAlpha(), c.alpha, 2) << c.highlighted << c.down;
        // The cross passes through the centre.
        EXPECT_GT (image.getPixelAt (12, 11).getAlpha(), 100);
    }
}

} // namespace glyphButtonTest
