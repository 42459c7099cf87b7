#include "ui/look/PaintMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace paintMathTest
{

namespace
{
/** Alpha coverage of a path filled white (or of the stroked arc) into a 100 x 100 canvas. */
juce::Image coverage (const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    paint (g);
    return image;
}
} // namespace

namespace
{
/** Sums of alpha of two coverages and their worst pixel difference. */
struct Comparison
{
    double areaA = 0.0, areaB = 0.0;
    int worst = 0;
};

Comparison compare (const juce::Image& a, const juce::Image& b)
{
    Comparison result;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y).getAlpha(), q = b.getPixelAt (x, y).getAlpha();
            result.areaA += p;
            result.areaB += q;
            result.worst = juce::jmax (result.worst, std::abs (p - q));
        }
    return result;
}

const juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

TEST (PaintMath, StrokedArcCoversWhatARoundedStrokeOfTheArcCovers)
{
    const juce::Point<float> c (50.3f, 49.6f);
    struct Case { float radius, width, from, to; };
    // A dot, medium and long arcs, reversed ends; ends off the stroker's 0.05 steps.
    const Case cases[] { { 17.4f, 2.4f, 0.2f, 0.23f }, { 17.4f, 6.7f, -2.356f, 0.313f }, { 30.0f, 1.0f, 1.7f, -1.1f },
                         { 20.0f, 4.0f, -3.0f, 3.0f } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.from) + " to " + juce::String (k.to) + " width " + juce::String (k.width));
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, k.radius, k.radius, 0.0f, juce::jmin (k.from, k.to), juce::jmax (k.from, k.to), true);
        const auto band = PaintMath::strokedArc (c, k.radius, k.width, k.from, k.to);
        ASSERT_FALSE (band.isEmpty());

        const auto r = compare (coverage ([&] (juce::Graphics& g) { g.strokePath (arc, roundStroke (k.width)); }),
                                coverage ([&] (juce::Graphics& g) { g.fillPath (band); }));
        EXPECT_NEAR (r.areaB, r.areaA, 0.01 * r.areaA + 255.0);
        EXPECT_LE (r.worst, 48); // edge pixels only: a tenth of a pixel of edge is about 25 levels
    }
}

TEST (PaintMath, StrokedArcPastAFullTurnIsTheWholeRing)
{
    const juce::Point<float> c (50.3f, 49.6f);
    juce::Path circle;
    circle.addEllipse (PaintMath::disc (c, 20.0f));
    const auto r = compare (coverage ([&] (juce::Graphics& g) { g.strokePath (circle, roundStroke (4.0f)); }),
                            coverage ([&] (juce::Graphics& g) { g.fillPath (PaintMath::strokedArc (c, 20.0f, 4.0f, -2.356f, 8.4f)); }));
    EXPECT_NEAR (r.areaB, r.areaA, 0.01 * r.areaA);
    EXPECT_LE (r.worst, 64); // the stroked circle is itself flattened from curves
}

TEST (PaintMath, StrokedArcIsEmptyWhereItWouldReachTheCentreOrHasNoEnds)
{
    EXPECT_TRUE (PaintMath::strokedArc ({ 10, 10 }, 2.0f, 4.0f, 0.0f, 1.0f).isEmpty());
    EXPECT_TRUE (PaintMath::strokedArc ({ 10, 10 }, 8.0f, 0.0f, 0.0f, 1.0f).isEmpty());
    EXPECT_TRUE (PaintMath::strokedArc ({ 10, 10 }, 8.0f, 2.0f, 0.0f, std::nanf ("")).isEmpty());
    EXPECT_TRUE (PaintMath::strokedArc ({ 10, 10 }, 8.0f, 2.0f, -INFINITY, 1.0f).isEmpty());
    EXPECT_FALSE (PaintMath::strokedArc ({ 10, 10 }, 8.0f, 2.0f, 1.0f, 1.0f).isEmpty()); // a dot: two round ends
}

} // namespace paintMathTest
