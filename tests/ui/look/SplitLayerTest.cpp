/*
 * Checks that a layer cut up by SplitLayer::from and drawn by blit gives the same pixels as
 * drawing the layer in one go, and that the cutting saves work. layerOf paints a layer and
 * background supplies the ground beneath it. The first test compares the two results pixel by
 * pixel for several kinds of layer. The second puts bounds on how many pixels are copied as
 * opaque, how many are blended and how much clear space is left out.
 */
#include "ui/look/SplitLayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace splitLayerTest
{

namespace
{
    /** The layer drawn by paint into a transparent image the size of box. */
    juce::Image layerOf (juce::Rectangle<int> box, const std::function<void (juce::Graphics&)>& paint)
    {
        // The last argument clears the image; without it, pixels that paint leaves alone would
        // have undefined contents and not count as transparent.
        juce::Image layer (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g (layer);
        paint (g);
        return layer;
    }

    /** A background with detail in every channel, so that a wrongly copied pixel shows. */
    juce::Image background (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        // The image is created uncleared, so the loop has to set each pixel. The casts wrap at
        // 256: x = 40 gives a red of 280 - 256 = 24. Neighbours differ, so a piece drawn one pixel
        // off shows too.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) ((x + y) * 3), (juce::uint8) 255));
        return image;
    }
}

TEST (SplitLayer, PiecesCompositeExactlyAsTheWholeLayer)
{
    // The cases range from fully opaque to empty, with soft edges, a hole and scattered small
    // marks between, since each calls for a different division into pieces.
    const std::pair<const char*, std::function<void (juce::Graphics&)>> layers[] = {
        { "a face at fractional edges with a bar and text", [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0xff0c0e12));
              g.fillRoundedRectangle ({ 3.4f, 2.0f, 80.3f, 150.0f }, 4.0f);
              g.setColour (juce::Colour (0x8036e3d0));
              g.fillRoundedRectangle ({ 10.0f, 60.0f, 60.0f, 30.0f }, 3.0f);
              g.setColour (juce::Colours::white.withAlpha (0.75f));
              g.setFont (11.0f);
              g.drawText ("+12", juce::Rectangle<float> (3.0f, 130.0f, 80.0f, 16.0f), juce::Justification::centred, false);
          } },
        { "a shadowed button", [] (juce::Graphics& g)
          {
              juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 8, {}).drawForRectangle (g, { 10, 10, 70, 30 });
              g.setColour (juce::Colours::darkgrey);
              g.fillRoundedRectangle ({ 10.0f, 10.0f, 70.0f, 30.0f }, 5.0f);
          } },
        { "a ring, clear in the middle", [] (juce::Graphics& g)
          {
              g.setColour (juce::Colours::orange);
              g.drawRect (juce::Rectangle<int> (5, 5, 80, 40), 6);
          } },
        { "sparse text", [] (juce::Graphics& g)
          {
              g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
              g.setFont (11.0f);
              for (int k = 0; k < 6; ++k)
                  g.drawText (juce::String (k + 1), juce::Rectangle<float> ((float) k * 30.0f, 2.0f, 30.0f, 16.0f), juce::Justification::centred, false);
          } },
        { "fully opaque", [] (juce::Graphics& g) { g.fillAll (juce::Colours::steelblue); } },
        { "empty", [] (juce::Graphics&) {} },
    };

    // The offset makes blit add the layer's position. The box ends at 187 by 163, which leaves a
    // border of the 200 x 170 ground where stray drawing would show.
    const juce::Rectangle<int> box (7, 3, 180, 160);
    for (const auto& [what, paint] : layers)
    {
        const auto layer = layerOf (box, paint);
        const auto split = SplitLayer::from (layer, box);

        auto expected = background (200, 170);
        {
            // The block ends the Graphics object's life before the pixels are read, so that its
            // drawing is complete.
            juce::Graphics g (expected);
            g.drawImageAt (layer, box.getX(), box.getY());
        }
        auto actual = background (200, 170);
        {
            juce::Graphics g (actual);
            split.blit (g, 1.0f);
        }
        // Differences are counted first, so a failure gives one message per layer and not up to
        // 34000.
        auto differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += expected.getPixelAt (x, y) != actual.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << what;

        // Nothing is blended twice or left out: the pieces cover each painted pixel once.
        auto painted = 0, opaque = 0;
        for (int y = 0; y < layer.getHeight(); ++y)
            for (int x = 0; x < layer.getWidth(); ++x)
            {
                const auto alpha = layer.getPixelAt (x, y).getAlpha();
                painted += alpha > 0 ? 1 : 0;
                opaque += alpha == 255 ? 1 : 0;
            }
        // Pieces are rectangles that may take in some clear pixels, so their total can exceed the
        // painted count but must not fall below it.
        EXPECT_LE (painted, split.opaquePixels() + split.blendedPixels()) << what;
        // An opaque piece replaces the ground. It may therefore hold only pixels of alpha 255; a
        // fainter one would lose the ground that should shine through.
        EXPECT_LE (split.opaquePixels(), opaque) << what;
    }
}

TEST (SplitLayer, OpaqueMiddlesAreCopiedAndClearAreasSkipped)
{
    const juce::Rectangle<int> box (0, 0, 100, 170);
    const auto face = layerOf (box, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xff0c0e12));
        g.fillRoundedRectangle ({ 3.4f, 2.0f, 80.3f, 150.0f }, 4.0f);
    });
    const auto split = SplitLayer::from (face, box);
    // Only the rounded corners and the two partly covered edge columns blend.
    EXPECT_GE (split.opaquePixels(), 78 * 146);
    // The face runs from 3.4 to 83.7, so columns 3 and 83 are partly covered over 150 rows. The
    // second term allows 20 rows of 80 px for the corners: 1900 in all, out of the 17000 pixels of
    // the box.
    EXPECT_LE (split.blendedPixels(), 2 * 150 + 4 * 5 * 80);

    // The two labels sit in opposite corners, so one rectangle around both would take in nearly
    // the whole box.
    const auto text = layerOf (box, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (11.0f);
        g.drawText ("1", juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 16.0f), juce::Justification::centred, false);
        g.drawText ("16", juce::Rectangle<float> (70.0f, 150.0f, 30.0f, 16.0f), juce::Justification::centred, false);
    });
    // The limit is 320 + 480 = 800 pixels, the area of the two text boxes.
    EXPECT_LT (SplitLayer::from (text, box).blendedPixels(), 20 * 16 + 30 * 16) << "the clear space between is skipped";
}

} // namespace splitLayerTest
