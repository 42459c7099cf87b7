#include "ui/pages/lab/LabSprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace labSpritesTest
{

namespace
{
    struct Measure
    {
        int maxDifference = 0;
        double weight = 0, refWeight = 0; // summed alpha
        juce::Point<double> centroid, refCentroid;
    };

    /** Paints with paint at scale over a dark ground, once directly and once through the sprites. */
    template <typename Direct, typename Sprite>
    Measure compare (float scale, Direct&& direct, Sprite&& sprite)
    {
        const int size = juce::roundToInt (120.0f * scale);
        auto paint = [&] (auto&& painter) {
            juce::Image image (juce::Image::ARGB, size, size, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff070a14));
            g.addTransform (juce::AffineTransform::scale (scale));
            painter (g);
            return image;
        };
        const auto a = paint (direct), b = paint (sprite);
        Measure m;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                m.maxDifference = std::max ({ m.maxDifference, std::abs ((int) p.getRed() - (int) q.getRed()),
                                              std::abs ((int) p.getGreen() - (int) q.getGreen()), std::abs ((int) p.getBlue() - (int) q.getBlue()),
                                              std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
                // Paint over the ground, measured by brightness.
                const double pw = p.getRed() + p.getGreen() + p.getBlue() - 37.0, qw = q.getRed() + q.getGreen() + q.getBlue() - 37.0;
                m.refWeight += pw;
                m.weight += qw;
                m.refCentroid += juce::Point<double> (x, y) * pw;
                m.centroid += juce::Point<double> (x, y) * qw;
            }
        if (m.refWeight > 0)
            m.refCentroid /= m.refWeight;
        if (m.weight > 0)
            m.centroid /= m.weight;
        return m;
    }
}

// A sprite stands in for the shape it caches: same place, same colour and amount of paint,
// no pixel far off; at fractional centres and radii, at 100 % and 150 %, and in a warm cache.
TEST (LabSprites, SpritesPaintWhatTheShapesPaint)
{
    struct Case
    {
        const char* what;
        juce::Point<float> centre;
        float radius;
        juce::Colour colour;
        float scale;
        int tolerance;
        double shift;  // device pixels the centroid may move (centres are rounded)
        double weight; // share the amount of paint may differ by
    };
    const Case cases[] {
        { "disc", { 40.3f, 50.7f }, 5.37f, juce::Colour (0xffff5fa8), 1.0f, 48, 0.15, 0.05 },
        { "disc", { 40.3f, 50.7f }, 5.37f, juce::Colour (0x80ff5fa8), 1.5f, 48, 0.15, 0.05 },
        { "disc", { 61.9f, 12.2f }, 0.8f, juce::Colour (0xc0ffffff), 1.0f, 48, 0.15, 0.15 }, // a star: a few pixels
        { "glow", { 55.55f, 60.2f }, 17.3f, juce::Colour (0x7f3de8e0), 1.0f, 8, 0.3, 0.05 },
        { "glow", { 55.55f, 60.2f }, 17.3f, juce::Colour (0xff9b6bff), 1.5f, 8, 0.3, 0.05 },
        { "clipped", { 60.4f, 40.1f }, 45.0f, juce::Colour (0x3d3de8e0), 1.0f, 16, 0.3, 0.05 }, // hard edges rounded to half a pixel
        { "clipped", { 60.4f, 40.1f }, 45.0f, juce::Colour (0x3d3de8e0), 1.5f, 16, 0.3, 0.05 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (c.scale));
        const juce::String kind (c.what);
        const juce::Rectangle<float> clip (-c.radius, -0.25f * c.radius, 2.0f * c.radius, 0.8f * c.radius);
        auto direct = [&] (juce::Graphics& g) {
            if (kind == "disc")
            {
                g.setColour (c.colour);
                g.fillEllipse (c.centre.x - c.radius, c.centre.y - c.radius, 2.0f * c.radius, 2.0f * c.radius);
                return;
            }
            g.setGradientFill (juce::ColourGradient (c.colour, c.centre, c.colour.withAlpha ((juce::uint8) 0), c.centre.translated (c.radius, 0.0f), true));
            g.fillEllipse (kind == "glow" ? juce::Rectangle<float> (-c.radius, -c.radius, 2.0f * c.radius, 2.0f * c.radius) + c.centre : clip + c.centre);
        };
        auto sprite = [&] (juce::Graphics& g) {
            if (kind == "disc")
                LabSprites::fillDisc (g, c.centre, c.radius, c.colour);
            else if (kind == "glow")
                LabSprites::fillGlow (g, c.centre, c.radius, c.colour);
            else
                LabSprites::fillGlow (g, c.centre, c.radius, c.colour, clip);
        };
        for (int round = 0; round < 2; ++round)
        {
            const auto m = compare (c.scale, direct, sprite);
            EXPECT_LE (m.maxDifference, c.tolerance);
            EXPECT_NEAR (m.weight, m.refWeight, c.weight * m.refWeight);
            EXPECT_NEAR (m.centroid.x, m.refCentroid.x, c.shift);
            EXPECT_NEAR (m.centroid.y, m.refCentroid.y, c.shift);
        }
    }
}

// Shapes repeated frame after frame reuse their sprites; a stream of new ones stays within
// two generations; shapes too large for a sprite are painted without one.
TEST (LabSprites, CacheReusesAndStaysBounded)
{
    LabSprites::clear();
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 20; ++i)
        {
            LabSprites::fillDisc (g, { 10.0f + 9.0f * (float) i, 50.0f }, 3.0f, juce::Colours::orange);
            LabSprites::fillGlow (g, { 10.0f + 9.0f * (float) i, 90.0f }, 9.0f, juce::Colours::cyan.withAlpha (0.5f));
        }
    EXPECT_LE (LabSprites::size(), 40);
    EXPECT_GT (LabSprites::size(), 0);

    for (int i = 0; i < 800; ++i)
        LabSprites::fillGlow (g, { 100.0f, 100.0f }, 40.0f, juce::Colour ((juce::uint32) (0xff000000 | (juce::uint32) i * 2654435761u)));
    EXPECT_LE (LabSprites::bytesInUse(), 2 * LabSprites::maxBytes);

    LabSprites::clear();
    juce::Image big (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics bg (big);
        LabSprites::fillGlow (bg, { 100.0f, 100.0f }, 5000.0f, juce::Colours::white);
    }
    EXPECT_EQ (LabSprites::size(), 0);
    EXPECT_GT (big.getPixelAt (100, 100).getAlpha(), 250);
}

} // namespace labSpritesTest
