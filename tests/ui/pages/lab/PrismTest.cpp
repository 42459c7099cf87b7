// The prism's shard geometry (counts, order, tremble, shattering) and its painting (repeatable,
// nothing stray at size 0). The pictures go to the temp folder (tavrin-lab-shots/prism-*.png).

#include "support/GuiTestSupport.h"
#include "ui/pages/lab/Prism.h"

#include <gtest/gtest.h>

namespace prismTest
{

namespace
{
    juce::File shotFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-lab-shots");
    }

    // The image starts fully transparent, so a pixel with alpha above 0 was painted by drawPrism.
    juce::Image paintPrism (int w, int h, juce::Point<float> centre, float size, float yaw, float pitch, const PrismStyle& style)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        drawPrism (g, centre, size, yaw, pitch, style);
        return image;
    }

    // Averages the first count points only; count must be above 0, since it divides.
    LabVec3 meanOf (const PrismShard& s)
    {
        LabVec3 m;
        for (int k = 0; k < s.count; ++k)
            m += s.points[(size_t) k];
        return m * (1.0f / (float) s.count);
    }

    // Fields not set here, such as pulse, keep their defaults until a test sets them.
    PrismStyle styleOf (float completeness, int subdivisions, float time)
    {
        PrismStyle s;
        s.completeness = completeness;
        s.subdivisions = subdivisions;
        s.time = time;
        return s;
    }
}

TEST (Prism, TileCountsFollowTheSubdivisionsAndSortDeepestFirst)
{
    // From 2 up, each of the 5 faces is cut into subdivisions squared shards: 5 * 4 = 20 and 5 *
    // 36 = 180. The values -3, 0 and 1 leave the 5 faces whole.
    const std::vector<std::pair<int, size_t>> cases { { -3, 5 }, { 0, 5 }, { 1, 5 }, { 2, 20 }, { 6, 180 } };
    for (const auto& [subdivisions, expected] : cases)
    {
        const auto style = styleOf (0.7f, subdivisions, 1.3f);
        EXPECT_EQ (prismShards (style).size(), expected) << subdivisions;
        const auto tiles = prismTiles ({ 100, 100 }, 60, 0.8f, 0.22f, style);
        ASSERT_EQ (tiles.size(), expected) << subdivisions;
        // With the deepest first, painting in list order puts nearer tiles on top. Equal depths
        // may stand in either order.
        for (size_t k = 1; k < tiles.size(); ++k)
            EXPECT_GE (tiles[k - 1].depth, tiles[k].depth) << subdivisions;
    }

    // Whole faces are the faces themselves, apart from the tremble.
    const auto faces = prismFaces();
    const auto whole = prismShards (styleOf (1.0f, 0, 0.0f));
    for (size_t f = 0; f < 5; ++f)
    {
        EXPECT_EQ (whole[f].count, faces[f].count);
        EXPECT_EQ (whole[f].face, (int) f);
    }
    EXPECT_TRUE (faces[0].isCap && faces[1].isCap && ! faces[2].isCap);
}

TEST (Prism, WholePrismOnlyTremblesByTheJitter)
{
    // Whole faces: every point sits within 0.0054 of the face's own point, moved as one.
    const auto faces = prismFaces();
    float largest = 0.0f;
    for (float t = 0.0f; t < 20.0f; t += 0.37f)
    {
        const auto moved = prismShards (styleOf (1.0f, 1, t));
        for (size_t f = 0; f < 5; ++f)
        {
            // The first point's shift is the reference: the others must match it, and y moves by
            // the opposite of x while z stays.
            const auto d0 = moved[f].points[0] - faces[f].points[0];
            for (int k = 0; k < faces[f].count; ++k)
            {
                const auto d = moved[f].points[(size_t) k] - faces[f].points[(size_t) k];
                EXPECT_NEAR (d.x, d0.x, 1.0e-6f);
                EXPECT_NEAR (d.y, d0.y, 1.0e-6f);
                EXPECT_NEAR (d.z, 0.0f, 1.0e-6f);
                EXPECT_NEAR (d.y, -d.x, 1.0e-6f);
                largest = std::max (largest, std::abs (d.x));
            }
        }
    }
    EXPECT_LE (largest, 0.0054f + 1.0e-6f);
    // There is a lower bound too, so a tremble that stopped or shrank would fail.
    EXPECT_GT (largest, 0.004f);

    // Cut shards (the Light view's case) keep their size: each moves rigidly.
    const auto a = prismShards (styleOf (1.0f, 2, 0.0f)), b = prismShards (styleOf (1.0f, 2, 7.7f));
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto d0 = b[i].points[0] - a[i].points[0];
        // Both a and b tremble by up to 0.0054, so their difference can reach twice that.
        EXPECT_LE (std::abs (d0.x), 2 * 0.0054f + 1.0e-6f);
        for (int k = 1; k < a[i].count; ++k)
        {
            const auto d = b[i].points[(size_t) k] - a[i].points[(size_t) k];
            EXPECT_NEAR (d.x, d0.x, 1.0e-6f);
            EXPECT_NEAR (d.y, d0.y, 1.0e-6f);
        }
    }
}

TEST (Prism, ShatteredShardsShrinkAndFlyOutFromTheirCentres)
{
    const float t = 2.5f;
    // Completeness 1 leaves the shards in place, but the tremble remains even at time 0, so the
    // loop takes it out before using these points as the reference.
    const auto cut = prismShards (styleOf (1.0f, 3, 0.0f)); // cut positions, up to the rest tremble
    const auto shattered = prismShards (styleOf (0.0f, 3, t));
    ASSERT_EQ (shattered.size(), 45u);
    for (size_t i = 0; i < shattered.size(); ++i)
    {
        const int n = (int) i;
        // Remove the rest tremble of the whole prism to get the pure cut shard.
        const float j0 = 0.0054f * prismNoise (n, 55433, 0.0f);
        PrismShard pure = cut[i];
        for (int k = 0; k < pure.count; ++k)
            pure.points[(size_t) k] = pure.points[(size_t) k] - LabVec3 { j0, -j0, 0.0f };

        const auto m = meanOf (pure);
        // Fully shattered, the tremble grows from 0.0054 to 0.018 * 1.3 = 0.0234 at most. As with
        // the whole prism, y gets the opposite sign of x.
        const float jit = 0.018f * 1.3f * prismNoise (n, 55433, 3.1f * t);
        // Each axis scales the centre by its own factor, 1.84, 1.72 and 1.96, then adds a noise
        // drift. A centre at x 0.5 goes to 0.92 before drift and tremble.
        const LabVec3 expectedCentre { m.x + 0.84f * m.x + 0.3f * prismNoise (n, 0, 0.9f * t) + jit,
                                       m.y + 0.72f * m.y + 0.3f * prismNoise (n, 245489, 0.8f * t) - jit,
                                       m.z + 0.96f * m.z + 0.24f * prismNoise (n, 451383, 0.7f * t) };
        const auto centre = meanOf (shattered[i]);
        EXPECT_NEAR (centre.x, expectedCentre.x, 1.0e-4f) << i;
        EXPECT_NEAR (centre.y, expectedCentre.y, 1.0e-4f) << i;
        EXPECT_NEAR (centre.z, expectedCentre.z, 1.0e-4f) << i;

        // Subtracting two points of one shard cancels its shift and leaves the shrinking alone: an
        // edge of length 0.4 must become 0.26.
        const auto edge = pure.points[1] - pure.points[0];
        const auto shrunk = shattered[i].points[1] - shattered[i].points[0];
        EXPECT_NEAR (shrunk.length(), 0.65f * edge.length(), 1.0e-4f) << i;
    }
}

TEST (Prism, PaintingIsRepeatableAndSizeZeroDrawsNoGlints)
{
    PrismStyle style = styleOf (1.0f, 1, 4.0f); // glint 0 at its brightest
    style.pulse = 0.5f;
    const auto a = paintPrism (220, 200, { 110, 100 }, 70, 0.7f, 0.22f, style);
    // The same style painted twice must match pixel by pixel, so the painting may not depend on
    // earlier calls or on a random source.
    const auto b = paintPrism (220, 200, { 110, 100 }, 70, 0.7f, 0.22f, style);
    bool same = true, any = false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            same = same && a.getPixelAt (x, y) == b.getPixelAt (x, y);
            any = any || a.getPixelAt (x, y).getAlpha() > 0;
        }
    EXPECT_TRUE (same);
    EXPECT_TRUE (any);
    GuiTest::savePng (a, shotFolder().getChildFile ("prism-whole.png"));

    const auto tiny = paintPrism (100, 100, { 50, 50 }, 0, 0.7f, 0.22f, style);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // Pixel centres lie at +0.5. Paint is allowed up to 5 pixels from the middle; pixel
            // (55, 50) is hypot (5.5, 0.5) = 5.52 away and must be clear.
            if (std::hypot ((float) x + 0.5f - 50.0f, (float) y + 0.5f - 50.0f) > 5.0f)
            {
                // ASSERT stops at the first stray pixel instead of reporting thousands.
                ASSERT_EQ (tiny.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
            }
        }

    // The pictures the cloner and the Light view use, for looking at.
    PrismStyle light = styleOf (1.0f, 2, 1.0f);
    light.pulse = 0.6f;
    GuiTest::savePng (paintPrism (220, 200, { 110, 100 }, 70, 0.6f, 0.28f, light), shotFolder().getChildFile ("prism-light.png"));
    GuiTest::savePng (paintPrism (320, 300, { 160, 150 }, 70, 0.6f, 0.22f, styleOf (0.35f, 6, 3.0f)),
                      shotFolder().getChildFile ("prism-shattered.png"));
}

} // namespace prismTest
