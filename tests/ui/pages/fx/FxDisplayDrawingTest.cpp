// The column-by-column graph stroke against the path stroke it stands in for: on a dense comb,
// a gentle slope, a flat line and a line thinner than a pixel, at 100 % and 150 %, both cover
// the same pixels to within a small share of their ink; a thin steep line has no gaps, and
// nothing is drawn outside the clip.

#include "ui/pages/fx/FxDisplayDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace fxDisplayDrawingTest
{

namespace
{
    std::vector<juce::Point<float>> graph (int count, float width, float height, const std::function<float (float)>& yAt)
    {
        std::vector<juce::Point<float>> points;
        for (int i = 0; i <= count; ++i)
        {
            const auto u = (float) i / (float) count;
            points.push_back ({ 4.0f + u * width, 4.0f + yAt (u) * height });
        }
        return points;
    }

    juce::Image paint (float scale, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (180 * scale), (int) std::ceil (72 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (juce::Colours::white);
        draw (g);
        return image;
    }

    /** Summed alpha of each image, and the summed absolute difference between them. */
    struct Ink
    {
        double a = 0, b = 0, difference = 0;
    };

    Ink compare (const juce::Image& a, const juce::Image& b)
    {
        Ink ink;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y).getFloatAlpha(), pb = b.getPixelAt (x, y).getFloatAlpha();
                ink.a += pa;
                ink.b += pb;
                ink.difference += std::abs (pa - pb);
            }
        return ink;
    }
}

TEST (FxDisplayDrawing, GraphStrokeCoversWhatThePathStrokeCovers)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> yAt;
        float width, tolerance; // of the summed difference, as a share of the ink
    };
    const Case cases[] {
        // Steep teeth lose the path's sideways smoothing, so more pixels differ a little there.
        { "dense comb", [] (float u) { return 0.5f + 0.45f * std::cos (u * 300.0f); }, 1.8f, 0.2f },
        { "wide comb halo", [] (float u) { return 0.5f + 0.45f * std::cos (u * 300.0f); }, 11.7f, 0.03f },
        { "gentle slope", [] (float u) { return 0.2f + 0.6f * u * u; }, 1.8f, 0.03f },
        { "flat line", [] (float) { return 0.5f; }, 1.2f, 0.03f },
        // Thinner than a pixel: drawn a pixel wide at lower alpha, with no gaps down the teeth.
        { "thin steep waves", [] (float u) { return 0.5f + 0.45f * std::cos (u * 40.0f); }, 0.6f, 0.35f },
    };

    for (const auto scale : { 1.0f, 1.5f })
        for (const auto& c : cases)
        {
            const auto points = graph (260, 166.0f, 56.0f, c.yAt);
            const auto byPath = paint (scale, [&] (juce::Graphics& g) {
                juce::Path path;
                path.startNewSubPath (points.front());
                for (size_t i = 1; i < points.size(); ++i)
                    path.lineTo (points[i]);
                g.strokePath (path, juce::PathStrokeType (c.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            });
            const auto byColumns = paint (scale, [&] (juce::Graphics& g) { fillGraphStroke (g, points, juce::Colours::white, c.width); });

            const auto ink = compare (byPath, byColumns);
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            ASSERT_GT (ink.a, 0.0);
            EXPECT_LT (ink.difference / ink.a, c.tolerance);
            EXPECT_NEAR (ink.b / ink.a, 1.0, 0.02); // the same amount of ink
        }
}

TEST (FxDisplayDrawing, ThinSteepLineLeavesNoGaps)
{
    // Three pixels down per column: spans only as tall as a 0.6 px line's cut would leave
    // every other row or so empty.
    const std::vector<juce::Point<float>> points { { 10.0f, 5.0f }, { 30.0f, 65.0f } };
    juce::Image image (juce::Image::ARGB, 40, 72, true);
    {
        juce::Graphics g (image);
        fillGraphStroke (g, points, juce::Colours::white, 0.6f);
    }
    for (int y = 6; y < 64; ++y)
    {
        auto row = 0.0f;
        for (int x = 0; x < 40; ++x)
            row += image.getPixelAt (x, y).getFloatAlpha();
        EXPECT_GT (row, 0.25f) << "row " << y;
    }
}

TEST (FxDisplayDrawing, GraphStrokeStaysInsideTheClip)
{
    const auto points = graph (260, 166.0f, 56.0f, [] (float u) { return 0.5f + 0.45f * std::cos (u * 300.0f); });
    juce::Image image (juce::Image::ARGB, 180, 72, true);
    {
        juce::Graphics g (image);
        g.reduceClipRegion (40, 0, 50, 72);
        g.setColour (juce::Colours::white);
        fillGraphStroke (g, points, juce::Colours::white, 11.7f);
    }
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 180; ++x)
            if (x < 40 || x >= 90)
            {
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
    EXPECT_GT (image.getPixelAt (60, 36).getAlpha(), 0);
}

} // namespace fxDisplayDrawingTest
