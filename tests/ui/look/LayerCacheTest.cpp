#include "ui/look/LayerCache.h"

#include "support/ImageDifference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace layerCacheTest
{

namespace
{
/** Translucent and opaque layers with anti-aliased edges, as the surfaces draw them. */
void paintSample (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a1020), 10.0f, 10.0f, juce::Colour (0xff200408), 10.0f, 70.0f, false));
    g.fillRoundedRectangle (10.3f, 10.6f, 80.0f, 60.0f, 7.0f);
    g.setColour (juce::Colour (0x5affffff));
    g.fillEllipse (30.0f, 20.5f, 33.3f, 29.0f);
    g.setColour (juce::Colour (0x40000000));
    g.drawLine (5.0f, 75.0f, 95.0f, 12.0f, 1.3f);
}

struct LayerCacheTest : ::testing::Test
{
    void SetUp() override { LayerCache::clear(); }
    void TearDown() override { LayerCache::clear(); }
};
} // namespace

TEST_F (LayerCacheTest, CompositesLikePaintingDirectlyAtEachScale)
{
    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        const auto size = (int) std::ceil (110.0f * scale);
        juce::Image direct (juce::Image::ARGB, size, size, true), cached (juce::Image::ARGB, size, size, true);
        for (auto* image : { &direct, &cached })
            juce::Graphics (*image).fillAll (juce::Colour (0xff305070));

        for (int pass = 0; pass < 2; ++pass) // a miss, then a hit
        {
            juce::Graphics g (cached);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (juce::Rectangle<int> (0, 0, 60, 110)); // the clip of the target still applies
            LayerCache::draw (g, { 0.0f, 0.0f, 100.0f, 80.0f }, LayerCache::makeKey ({ 1.0 }), paintSample);
        }
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (juce::Rectangle<int> (0, 0, 60, 110));
            paintSample (g);
            paintSample (g);
        }
        // Two coats of the same translucent paint: the layer differs by rounding only.
        EXPECT_LE (maxChannelDifference (direct, cached), 3) << "scale " << scale;
    }
}

TEST_F (LayerCacheTest, PaintsOncePerKeyBoundsAndScale)
{
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    int painted = 0;
    const auto paint = [&painted] (juce::Graphics& g) { ++painted; paintSample (g); };
    const auto drawAt = [&] (float scale, juce::Rectangle<float> bounds, double key)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        LayerCache::draw (g, bounds, LayerCache::makeKey ({ key }), paint);
    };

    drawAt (1.0f, { 0, 0, 100, 80 }, 1.0);
    drawAt (1.0f, { 0, 0, 100, 80 }, 1.0);
    EXPECT_EQ (painted, 1);
    drawAt (1.5f, { 0, 0, 100, 80 }, 1.0);
    drawAt (1.0f, { 0, 0, 100, 81 }, 1.0);
    drawAt (1.0f, { 0, 0, 100, 80 }, 2.0);
    EXPECT_EQ (painted, 4);
    EXPECT_EQ (LayerCache::size(), 4);
}

TEST_F (LayerCacheTest, StaysWithinItsBoundsAndPaintsDirectlyWhenItCannotCache)
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    int painted = 0;
    const auto paint = [&painted] (juce::Graphics&) { ++painted; };

    for (int i = 0; i < LayerCache::maxEntries + 20; ++i)
        LayerCache::draw (g, { 0, 0, 4, 4 }, LayerCache::makeKey ({ (double) i }), paint);
    EXPECT_EQ (LayerCache::size(), LayerCache::maxEntries);
    for (int i = 0; i < 40; ++i)
        LayerCache::draw (g, { 0, 0, 100, 100 }, LayerCache::makeKey ({ (double) i }), paint);
    EXPECT_LE (LayerCache::bytesInUse(), LayerCache::maxBytes);

    LayerCache::clear();
    painted = 0;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto bounds : { juce::Rectangle<float> (0, 0, 9000, 10), juce::Rectangle<float> (0, 0, 5000, 5000),
                               juce::Rectangle<float> (nan, 0, 10, 10), juce::Rectangle<float> (0, 0, 0, 10) })
        LayerCache::draw (g, bounds, LayerCache::makeKey ({ 1.0 }), paint);
    EXPECT_EQ (painted, 4);
    EXPECT_EQ (LayerCache::size(), 0);
}

// A frame of a textured theme draws several hundred layers in the same order every time:
// the cache must hold them all, or the least recently used rule drops each one just before
// it is wanted again and every frame paints every layer.
TEST_F (LayerCacheTest, AFrameOfManyLayersIsKeptWholeAndTheLeastRecentlyUsedGoesFirst)
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    int painted = 0;
    const auto paint = [&painted] (juce::Graphics&) { ++painted; };
    const auto drawLayer = [&] (int i) { LayerCache::draw (g, { 0, 0, 16, 16 }, LayerCache::makeKey ({ 7.0, (double) i }), paint); };

    constexpr int frame = 1200;
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < frame; ++i)
            drawLayer (i);
    EXPECT_EQ (painted, frame);

    // Filling the cache up: layer 0, used again half way, outlives layer 1.
    for (int i = frame; i < LayerCache::maxEntries + 1; ++i)
    {
        drawLayer (i);
        if (i == LayerCache::maxEntries / 2)
            drawLayer (0);
    }
    painted = 0;
    drawLayer (0);
    EXPECT_EQ (painted, 0);
    drawLayer (1);
    EXPECT_EQ (painted, 1);
    EXPECT_EQ (LayerCache::size(), LayerCache::maxEntries);
}

TEST_F (LayerCacheTest, AnchoredLayersAreSharedByPlacesOfOnePhaseAndCompositeLikeDirectPainting)
{
    // A picture about its anchor, with edges off the pixel grid.
    const auto paintAbout = [] (juce::Graphics& g, juce::Point<float> p)
    {
        g.setColour (juce::Colour (0xc0e8303a));
        g.fillEllipse (p.x - 9.3f, p.y - 7.7f, 18.6f, 15.4f);
        g.setColour (juce::Colour (0x60ffffff));
        g.drawLine (p.x - 10.0f, p.y + 4.0f, p.x + 11.0f, p.y - 6.5f, 1.4f);
    };
    const juce::Rectangle<float> reach (-12.0f, -10.0f, 24.0f, 20.0f);

    for (const auto scale : { 1.0f, 1.5f })
    {
        LayerCache::clear();
        const auto size = (int) std::ceil (200.0f * scale);
        juce::Image direct (juce::Image::ARGB, size, size, true), cached (juce::Image::ARGB, size, size, true);
        for (auto* image : { &direct, &cached })
            juce::Graphics (*image).fillAll (juce::Colour (0xff305070));
        int painted = 0;
        // Whole units apart, and at scale 1.5 both halves of a pixel; then a third of a unit off.
        const juce::Point<float> anchors[] { { 20.0f, 20.0f }, { 61.0f, 20.0f }, { 20.0f, 57.0f }, { 90.33f, 90.7f } };
        for (const auto anchor : anchors)
        {
            {
                juce::Graphics g (cached);
                g.addTransform (juce::AffineTransform::scale (scale));
                LayerCache::drawAnchored (g, anchor, reach, LayerCache::makeKey ({ 7.0 }), [&] (juce::Graphics& lg, juce::Point<float> p)
                {
                    ++painted;
                    paintAbout (lg, p);
                });
            }
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (scale));
            paintAbout (g, anchor);
        }
        // Rounding of translucent paint, and the anchor kept to a 64th of a pixel.
        EXPECT_LE (maxChannelDifference (direct, cached), 6) << "scale " << scale;
        // One layer per fraction of a device pixel: at scale 1.5 odd units fall on half pixels.
        EXPECT_EQ (painted, scale == 1.0f ? 2 : 4) << "scale " << scale;
        EXPECT_EQ (LayerCache::size(), painted);
    }
}

TEST_F (LayerCacheTest, AnchoredLayerWithNaNInItsKeyIsDrawnButNotKept)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    int painted = 0;
    for (int i = 0; i < 3; ++i)
        LayerCache::drawAnchored (g, { 30.0f, 30.0f }, { -5.0f, -5.0f, 10.0f, 10.0f },
                                  LayerCache::makeKey ({ 1.0, std::numeric_limits<double>::quiet_NaN() }),
                                  [&] (juce::Graphics&, juce::Point<float>) { ++painted; });
    EXPECT_EQ (painted, 3);
    EXPECT_EQ (LayerCache::size(), 0);
}

TEST_F (LayerCacheTest, OpaqueCoreAndCroppedCopiesCompositeLikeTheWholeLayer)
{
    // An opaque panel with a soft translucent rim, as the section surfaces are.
    const auto paintPanel = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0x30000000));
        g.fillRoundedRectangle (2.0f, 2.0f, 96.0f, 76.0f, 9.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff405060), 0.0f, 6.0f, juce::Colour (0xff102030), 0.0f, 74.0f, false));
        g.fillRoundedRectangle (6.0f, 6.0f, 88.0f, 68.0f, 6.0f);
    };
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 100.0f, 80.0f), core (14.0f, 14.0f, 72.0f, 52.0f);

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto& clip : { juce::Rectangle<int> (0, 0, 110, 110), juce::Rectangle<int> (20, 4, 13, 30), juce::Rectangle<int> (70, 60, 40, 40) })
        {
            const auto size = (int) std::ceil (110.0f * scale);
            juce::Image whole (juce::Image::ARGB, size, size, true), cored (juce::Image::ARGB, size, size, true);
            for (auto* image : { &whole, &cored })
                juce::Graphics (*image).fillAll (juce::Colour (0xff806040));

            for (int pass = 0; pass < 2; ++pass) // a miss, then a hit
            {
                LayerCache::clear();
                for (int coat = 0; coat < 2; ++coat)
                {
                    juce::Graphics g (pass == 0 ? whole : cored);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.reduceClipRegion (clip);
                    if (pass == 0)
                        LayerCache::draw (g, bounds, LayerCache::makeKey ({ 2.0 }), paintPanel);
                    else
                        LayerCache::drawWithOpaqueCore (g, bounds, LayerCache::makeKey ({ 3.0 }), core, paintPanel);
                }
            }
            EXPECT_LE (maxChannelDifference (whole, cored), 1) << "scale " << scale << " clip " << clip.toString();
        }
}

TEST_F (LayerCacheTest, OpaqueCoreLayerCompositesLikePaintingDirectlyAndKeepsOnlyItsPieces)
{
    // An opaque rounded panel with a translucent shadow and a title reaching past its edge.
    const auto paintPanel = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0x40000000));
        g.fillRoundedRectangle (8.0f, 12.0f, 84.0f, 66.0f, 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff506070), 0.0f, 10.0f, juce::Colour (0xff202830), 0.0f, 70.0f, false));
        g.fillRoundedRectangle (10.0f, 10.0f, 80.0f, 60.0f, 6.0f);
        g.setColour (juce::Colour (0x80ffd040));
        g.fillEllipse (70.0f, 4.0f, 30.0f, 14.0f);
    };
    const juce::Rectangle<float> bounds (4.0f, 2.0f, 100.0f, 80.0f), core (16.0f, 10.0f, 68.0f, 60.0f);

    for (const auto scale : { 1.0f, 1.5f })
    {
        LayerCache::clear();
        const auto size = (int) std::ceil (110.0f * scale);
        juce::Image direct (juce::Image::ARGB, size, size, true), cached (juce::Image::ARGB, size, size, true);
        for (auto* image : { &direct, &cached })
            juce::Graphics (*image).fillAll (juce::Colour (0xff305070));

        int painted = 0;
        for (int pass = 0; pass < 3; ++pass)
        {
            juce::Graphics g (pass == 0 ? direct : cached);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (pass == 0)
                paintPanel (g);
            else
                LayerCache::drawWithOpaqueCore (g, bounds, LayerCache::makeKey ({ 3.0 }), core,
                                                [&] (juce::Graphics& lg) { ++painted; paintPanel (lg); });
        }
        {   // the second pass composited again over the first: the same opaque middle, rim twice
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (scale));
            paintPanel (g);
        }
        EXPECT_EQ (painted, 1) << "scale " << scale;
        EXPECT_LE (maxChannelDifference (direct, cached), 3) << "scale " << scale;

        // The core without alpha and the bands around it, never the whole layer as well.
        const auto box = LayerCache::deviceBoxFor (bounds, scale);
        EXPECT_LE (LayerCache::size(), 5);
        EXPECT_LT (LayerCache::bytesInUse(), (size_t) box.getWidth() * (size_t) box.getHeight() * 4) << "scale " << scale;
    }
}

// A large layer is kept in strips of whole device rows: a paint whose clip covers a few rows
// makes only the strips those rows lie in, and the strips composite like painting directly,
// across their seams, whether the painter covers its bounds or not.
TEST_F (LayerCacheTest, ALargeLayerIsKeptInStripsAndAPaintMakesOnlyThoseItsClipTouches)
{
    // Gradients, a texture-like pattern of ellipses and an edge crossing every strip.
    const auto paintWide = [] (juce::Graphics& g, bool opaque)
    {
        if (opaque)
        {
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff304050), 0.0f, juce::Colour (0xff102030), 400.0f));
            g.fillRect (0, 0, 600, 400);
        }
        g.setColour (juce::Colour (0x7040d0a0));
        for (int i = 0; i < 12; ++i)
            g.fillEllipse (13.3f + 47.0f * (float) i, 7.7f + 31.0f * (float) i, 60.5f, 41.25f);
        g.setColour (juce::Colour (0xc0ffffff));
        g.drawLine (3.0f, 397.0f, 590.0f, 2.5f, 2.3f);
    };
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 600.0f, 400.0f);

    for (const auto scale : { 1.0f, 1.5f })
        for (const auto opaque : { true, false })
        {
            SCOPED_TRACE ("scale " + std::to_string (scale) + (opaque ? ", opaque" : ", translucent"));
            LayerCache::clear();
            const auto box = LayerCache::deviceBoxFor (bounds, scale);
            const auto strips = LayerCache::stripCount (box);
            ASSERT_GT (strips, 4);

            juce::Image direct (juce::Image::ARGB, box.getRight() + 1, box.getBottom() + 1, true);
            juce::Image cached (juce::Image::ARGB, box.getRight() + 1, box.getBottom() + 1, true);
            for (auto* image : { &direct, &cached })
                juce::Graphics (*image).fillAll (juce::Colour (0xff806040));
            for (int coat = 0; coat < 2; ++coat) // the bands, then the whole again
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                paintWide (g, opaque);
            }

            int painted = 0;
            const auto drawClipped = [&] (juce::Rectangle<int> clip)
            {
                juce::Graphics g (cached);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.reduceClipRegion (clip);
                LayerCache::draw (g, bounds, LayerCache::makeKey ({ 5.0 }), [&] (juce::Graphics& lg) { ++painted; paintWide (lg, opaque); }, opaque);
            };
            drawClipped ({ 0, 0, 600, 10 });
            EXPECT_EQ (painted, 1);
            EXPECT_EQ (LayerCache::size(), 1);

            // The rest in bands of rows, as after a theme change, each strip made once.
            for (int y = 10; y < 400; y += 36)
                drawClipped ({ 0, y, 600, 36 });
            EXPECT_EQ (painted, strips);
            EXPECT_EQ (LayerCache::size(), strips);
            drawClipped ({ 0, 0, 600, 400 });
            EXPECT_EQ (painted, strips);

            // Opaque, the strips are copies of what the painter draws; translucent, two coats
            // of a finished layer differ from two coats painted directly by rounding only.
            EXPECT_LE (maxChannelDifference (direct, cached), opaque ? 0 : 3);
        }
}

} // namespace layerCacheTest
