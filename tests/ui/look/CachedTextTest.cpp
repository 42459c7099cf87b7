/*
 * Paints the same captions twice, once straight through JUCE and once through the layer cache, and
 * compares the two images pixel by pixel at 100 % and 150 %. It then floods the cache with
 * distinct texts to see that its limits hold. Both parts work on one static LayerCache, so its
 * contents have to be known at the start.
 */
#include "ui/look/CachedText.h"

#include "ui/look/FontShim.h"
#include "ui/look/LayerCache.h"

#include "support/ImageDifference.h"

#include <gtest/gtest.h>

namespace cachedTextTest
{

namespace
{
struct CachedTextTest : ::testing::Test
{
    // Cleared beforehand so that the first pass over a text really misses, and afterwards so that
    // later tests do not inherit a full cache.
    void SetUp() override { LayerCache::clear(); }
    void TearDown() override { LayerCache::clear(); }
};
} // namespace

TEST_F (CachedTextTest, PaintsWhatDrawFittedTextPaintsAndStaysBounded)
{
    const juce::Font font (juce::FontOptions (11.5f).withStyle ("Bold"));
    const juce::Rectangle<int> area (7, 5, 58, 14); // at odd places: half a device pixel off at 150 %
    for (const auto scale : { 1.0f, 1.5f })
        for (const auto* text : { "Cutoff", "Release", "A caption too long to fit its box" })
        {
            juce::Image direct (juce::Image::ARGB, 120, 50, true), cached (juce::Image::ARGB, 120, 50, true);
            for (auto* image : { &direct, &cached })
                juce::Graphics (*image).fillAll (juce::Colour (0xff26303a));
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colour (0xd0f0e0a0));
                g.setFont (font);
                g.drawFittedText (text, area, juce::Justification::centred, 1, 0.7f);
            }
            for (int pass = 0; pass < 2; ++pass) // a miss, then a hit over the same background
            {
                // The text colour is translucent (alpha 0xd0): without a fresh background the
                // second pass would blend over the first and come out stronger than the single
                // direct drawing.
                juce::Graphics (cached).fillAll (juce::Colour (0xff26303a));
                juce::Graphics g (cached);
                g.addTransform (juce::AffineTransform::scale (scale));
                CachedText::drawFittedText (g, text, font, juce::Colour (0xd0f0e0a0), area, juce::Justification::centred, 1, 0.7f);
            }
            EXPECT_LE (maxChannelDifference (direct, cached), 3) << text << " at scale " << scale;
        }

    // Every new text is a layer of its own, within the bounds of the layer cache.
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    juce::Graphics g (image);
    // Fifty texts more than there are entries, so the exact count below needs old layers dropped
    // and the byte limit not reached first.
    for (int i = 0; i < LayerCache::maxEntries + 50; ++i)
        CachedText::drawFittedText (g, juce::String (i), font, juce::Colours::white, area, juce::Justification::centred, 1, 1.0f);
    EXPECT_EQ (LayerCache::size(), LayerCache::maxEntries);
    EXPECT_LE (LayerCache::bytesInUse(), LayerCache::maxBytes);
}

} // namespace cachedTextTest
