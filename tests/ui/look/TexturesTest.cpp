/*
 * Checks the three noise textures texel by texel and the small drawing helpers for screws, arrows
 * and disc shadows by their effect on pixels or path points. The textures come from fixed seeds
 * and are kept by their getters, so exact values can be expected and references stay valid between
 * calls. PaintProbe runs a paint function and lets the test read single pixels afterwards.
 */
#include "PaintProbe.h"

#include "ui/look/Textures.h"

#include <gtest/gtest.h>

namespace texturesTest
{

namespace
{
// An expected texel; white tells light from dark and is ignored when alpha is 0.
struct Texel
{
    bool white;
    int alpha;
};

void expectTexels (const juce::Image& image, std::initializer_list<Texel> expected)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int x = 0;
    for (const auto& texel : expected)
    {
        const auto c = data.getPixelColour (x, 0);
        EXPECT_EQ (c.getAlpha(), texel.alpha) << "texel " << x;
        // A fully transparent texel has no meaningful colour. At alphas as low as 1 the stored
        // premultiplied channels are very coarse, so only the side of 128 is checked and not an
        // exact value.
        if (texel.alpha > 0)
        {
            EXPECT_EQ (c.getRed() > 128, texel.white) << "texel " << x;
        }
        ++x;
    }
}
} // namespace

TEST (Textures, SizesAndFormats)
{
    // Holding a reference works because the getters return lasting images and not temporaries.
    struct Case { const juce::Image& image; int w, h; };
    for (const auto& c : { Case { getFineNoiseTexture(), 256, 256 }, Case { getBrushedTexture(), 512, 256 }, Case { getGrainTexture(), 256, 256 } })
    {
        EXPECT_EQ (c.image.getWidth(), c.w);
        EXPECT_EQ (c.image.getHeight(), c.h);
        EXPECT_EQ (c.image.getFormat(), juce::Image::ARGB);
    }
}

TEST (Textures, TopRowsFollowTheirSeeds)
{
    // The first four texels of the top row are enough to reveal a changed seed or a changed order
    // of random draws.
    expectTexels (getFineNoiseTexture(), { { false, 6 }, { false, 2 }, { false, 3 }, { true, 5 } });
    expectTexels (getBrushedTexture(), { { false, 17 }, { false, 17 }, { false, 16 }, { false, 16 } });
    expectTexels (getGrainTexture(), { { true, 1 }, { true, 2 }, { true, 3 }, { false, 0 } });

    // The first number from this seed is about 0.1105, and 0.55 of it is 0.0608. This pins the
    // generator itself, apart from the texture code.
    juce::Random brushed (1234);
    EXPECT_NEAR (brushed.nextFloat() * 0.55f, 0.0608f, 0.0005f);
}

TEST (Textures, FaintEverywhere)
{
    // Every texel only nudges the surface: no texel is stronger than its factor allows.
    struct Case { const juce::Image& image; int maxAlpha; };
    for (const auto& c : { Case { getFineNoiseTexture(), 7 }, Case { getBrushedTexture(), 21 }, Case { getGrainTexture(), 13 } })
    {
        const juce::Image::BitmapData data (c.image, juce::Image::BitmapData::readOnly);
        int maxAlpha = 0;
        for (int y = 0; y < c.image.getHeight(); ++y)
            for (int x = 0; x < c.image.getWidth(); ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) data.getPixelColour (x, y).getAlpha());
        // A blank texture would meet the upper limit, so some texel must be visible.
        EXPECT_GT (maxAlpha, 0);
        EXPECT_LE (maxAlpha, c.maxAlpha);
    }
}

TEST (Textures, HalfIsTransparentBlack)
{
    // The distance from 0.5 times a factor gives the alpha: 0.5 * 0.1 = 0.05 above the middle and
    // 0.5 * 0.16 = 0.08 below it. Exactly in the middle nothing is drawn.
    const auto c = textureTexelColour (0.5f, 0.1f, 0.16f);
    EXPECT_EQ (c.getARGB(), 0x00000000u);
    EXPECT_EQ (textureTexelColour (1.0f, 0.1f, 0.16f).getAlpha(), 13);  // round (255 * 0.05)
    EXPECT_EQ (textureTexelColour (0.0f, 0.1f, 0.16f).getAlpha(), 20);  // round (255 * 0.08)
}

TEST (Textures, GettersReturnTheSameImage)
{
    EXPECT_EQ (&getFineNoiseTexture(), &getFineNoiseTexture());
    EXPECT_EQ (&getBrushedTexture(), &getBrushedTexture());
    EXPECT_EQ (&getGrainTexture(), &getGrainTexture());
    // Equal pixel data shows that the second call did not build the texture again.
    EXPECT_EQ (getGrainTexture().getPixelData(), getGrainTexture().getPixelData());
}

TEST (Textures, SlotScrewAngleZeroIsHorizontal)
{
    // A large screw on a white ground: the dark slot runs along the axis its angle names.
    const auto slotDarkness = [] (float angle, int dx, int dy)
    {
        PaintProbe probe (100, 100);
        probe.paint ([&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colours::white);
            drawSlotScrew (g, { 50.0f, 50.0f }, 30.0f, angle);
        });
        const auto onSlot = probe.colourAt (50 + dx, 50 + dy).getBrightness();
        // Swapping dx and dy gives a point at the same distance from the centre but on the other
        // axis, for example (50, 68) for (68, 50). A positive result means that the slot runs
        // along the axis asked for.
        const auto offSlot = probe.colourAt (50 + dy, 50 + dx).getBrightness();
        return offSlot - onSlot;
    };
    EXPECT_GT (slotDarkness (0.0f, 18, 0), 0.05f);
    EXPECT_GT (slotDarkness (juce::MathConstants<float>::halfPi, 0, 18), 0.05f);
}

TEST (Textures, StepArrowPointsWhereItsTurnsSay)
{
    const juce::Rectangle<float> r (10.0f, 10.0f, 20.0f, 20.0f);
    struct Case { float turns; juce::Point<float> tip; };
    // Turns go clockwise on the screen, where y grows downwards, so a quarter turn points down to
    // (20, 30).
    const Case cases[] { { 0.0f, { 30, 20 } }, { 0.25f, { 20, 30 } }, { 0.5f, { 10, 20 } }, { 0.75f, { 20, 10 } } };
    for (const auto& c : cases)
    {
        const auto path = makeStepArrowPath (r, c.turns);
        // The tip is the path point farthest from the centre along the expected direction.
        juce::Path::Iterator it (path);
        auto best = -1.0e9f;
        juce::Point<float> tip;
        const auto dir = c.tip - r.getCentre();
        while (it.next())
        {
            // Closing a path adds no new point, so its coordinates are not read.
            if (it.elementType == juce::Path::Iterator::closePath)
                continue;
            const juce::Point<float> p (it.x1, it.y1);
            const auto along = (p - r.getCentre()).getDotProduct (dir);
            if (along > best)
            {
                best = along;
                tip = p;
            }
            // 1.4143 is just above the square root of 2: for this square the limit is 14.143,
            // while its corners are 14.142 from the centre.
            EXPECT_LE (p.getDistanceFrom (r.getCentre()), r.getWidth() * 0.5f * 1.4143f) << c.turns;
        }
        EXPECT_NEAR (tip.x, c.tip.x, 0.01f) << c.turns;
        EXPECT_NEAR (tip.y, c.tip.y, 0.01f) << c.turns;
    }
}

TEST (Textures, DiscShadowDarkensTowardsTheDisc)
{
    PaintProbe probe (60, 60);
    probe.paint ([] (juce::Graphics& g) { drawDiscShadow (g, { 30.0f, 30.0f }, 10.0f, 0.0f); });
    EXPECT_GT (probe.alphaAt (30, 30), probe.alphaAt (30, 43));
    // The disc has a radius of 10, so this pixel is about 3 px outside it and still shaded, while
    // 3 px further out the shadow has ended.
    EXPECT_GT (probe.alphaAt (30, 43), 0);
    EXPECT_EQ (probe.alphaAt (30, 46), 0);
    EXPECT_EQ (probe.alphaAt (2, 2), 0);
}

} // namespace texturesTest
