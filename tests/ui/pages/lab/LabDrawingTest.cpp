/*
 * Checks the Lab's drawing helpers by rendering the same picture in two ways and comparing pixels:
 * with and without a cached layer, with and without culling, and as one outline against separate
 * strokes. Further counts make sure that the compared images are not simply both empty. The layer
 * cache is shared state, so the star field test clears it where it needs a known start.
 */
#include "ui/look/LayerCache.h"
#include "ui/pages/lab/LabDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace labDrawingTest
{

namespace
{
    // The largest difference over red, green, blue and alpha, from 0 to 255. The casts to int let
    // the subtraction go negative before the absolute value is taken.
    int maxChannelDifference (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
    }

    // Counts pixels that are not exactly equal. The first image sets the range, so both should
    // have the same size.
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }

    juce::Image starfield (juce::Rectangle<float> bounds, float time)
    {
        juce::Image image (juce::Image::ARGB, 400, 300, true);
        juce::Graphics g (image);
        drawLabStarfield (g, bounds, time);
        return image;
    }
}

// The star field's gradient is kept as a layer: one drawn for other bounds must never be
// reused, and the layer must land where the gradient would.
TEST (LabDrawing, StarfieldLayerFollowsItsBounds)
{
    // The order is the test. After clearing, the small field fills the cache, and the large one is
    // drawn with that layer present. Clearing again gives a large field that cannot have reused
    // anything. A layer picked up for the wrong bounds would make the two differ.
    LayerCache::clear();
    const juce::Rectangle<float> small (10.0f, 20.0f, 200.0f, 150.0f), large (30.0f, 5.0f, 360.0f, 280.0f);
    (void) starfield (small, 1.0f);
    const auto warm = starfield (large, 1.0f);
    LayerCache::clear();
    const auto cold = starfield (large, 1.0f);
    EXPECT_EQ (differingPixels (warm, cold), 0);

    juce::Image direct (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (direct);
        // The expected background without stars: a radial gradient centred at x = 30 + 180 = 210
        // and y = 5 + 98 = 103 that reaches its outer colour at the bottom right corner.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c1328), large.getX() + 0.5f * large.getWidth(),
                                                 large.getY() + 0.35f * large.getHeight(), juce::Colour (0xff070a14),
                                                 large.getRight(), large.getBottom(), true));
        g.fillRect (large);
    }
    int close = 0, checked = 0;
    // Samples every seventh pixel inside the bounds, 52 columns by 40 rows, 2080 in all. More than
    // 1976 of them must match within 2 per channel. A layer that is shifted or scaled would miss
    // this, while stars cover few samples.
    for (int y = 6; y < 284; y += 7)
        for (int x = 31; x < 389; x += 7, ++checked)
            close += maxChannelDifference (warm.getPixelAt (x, y), direct.getPixelAt (x, y)) <= 2 ? 1 : 0;
    EXPECT_GT (close, checked * 95 / 100); // the rest are stars
    EXPECT_EQ (warm.getPixelAt (5, 150).getAlpha(), 0); // nothing outside the bounds
}

// Pieces are culled by their whole box: a piece that starts far outside the view but
// reaches into it is drawn, exactly as without culling.
TEST (LabDrawing, StrandCullingKeepsPiecesReachingIntoTheView)
{
    // A wavy line from x = -2000 to 950 in steps of 50, with y between 20 and 80. Only a few of
    // its points fall into the 200 px wide view, so most of the strand can be culled.
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < 60; ++i)
        points.push_back ({ -2000.0f + 50.0f * (float) i, 50.0f + 30.0f * std::sin (0.7f * (float) i) });

    const juce::Rectangle<float> view (0.0f, 0.0f, 200.0f, 100.0f);
    auto draw = [&] (juce::Rectangle<float> cull) {
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        drawLabStrand (g, points, 6.0f, 0.2f, 1.0f, cull);
        return image;
    };
    const auto culled = draw (view);
    // This rectangle holds the entire strand, so nothing is culled, while the image still clips to
    // the same 200 by 100 pixels.
    const auto everything = draw ({ -5000.0f, -5000.0f, 10000.0f, 10000.0f });
    EXPECT_EQ (differingPixels (culled, everything), 0);

    int lit = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            lit += culled.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // Two blank images would also be equal, so the strand must visibly cover part of the view.
    EXPECT_GT (lit, 500);
}

// A tapering line as one outline covers what its round-capped segments stroked one by one
// cover: no hole at inner corners, however short the segments or sharp the turns.
TEST (LabDrawing, TaperedLineCoversItsSegments)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> points;
        float taper = 8.0f; // width lost from the first segment to the last
    };
    std::vector<juce::Point<float>> curve, bunched, spiral;
    // Fifteen points each, with t from 0 to 1. The bunched line advances 0.8 px per point under a
    // width of 14. The spiral's radius grows from 10 to 70, which keeps it inside the 200 px
    // image.
    for (int i = 0; i < 15; ++i)
    {
        const float t = (float) i / 14.0f;
        curve.push_back ({ 20.0f + 160.0f * t, 150.0f - 120.0f * t * t });
        bunched.push_back ({ 100.0f + 3.0f * std::cos (6.0f * t), 100.0f + 0.8f * (float) i });
        spiral.push_back ({ 100.0f + (10.0f + 60.0f * t) * std::cos (9.0f * t), 100.0f + (10.0f + 60.0f * t) * std::sin (9.0f * t) });
    }
    const Case cases[] {
        { "straight", { { 20, 100 }, { 100, 100 }, { 180, 100 } } },
        { "curve", curve },
        { "zigzag", { { 20, 40 }, { 60, 160 }, { 100, 40 }, { 140, 160 }, { 180, 40 } } },
        { "hairpin", { { 30, 80 }, { 170, 90 }, { 40, 110 } } },
        { "bunched", bunched, 0.0f }, // segments far shorter than the width (a branch seen end-on)
        { "spiral", spiral },
        { "repeated point", { { 50, 50 }, { 50, 50 }, { 150, 120 }, { 150, 120 }, { 60, 170 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<float> widths;
        // One width per segment, so one fewer than the points. With three points and a taper of 8
        // the widths are 14 and 14 - 8/3 = 11.3. Writing the condition as j + 1 avoids an unsigned
        // underflow on an empty list.
        for (size_t j = 0; j + 1 < c.points.size(); ++j)
            widths.push_back (14.0f - c.taper * (float) j / (float) c.points.size());

        juce::Image strokes (juce::Image::ARGB, 200, 200, true), outline (juce::Image::ARGB, 200, 200, true);
        {
            juce::Graphics g (strokes);
            g.setColour (juce::Colours::white);
            // The reference: each segment is stroked with round caps, then the outlines are
            // collected in one path and filled once. Overlaps therefore count as a single cover
            // and do not blend twice at the edges.
            juce::Path all, seg, stroked;
            for (size_t j = 0; j < widths.size(); ++j)
            {
                seg.clear();
                seg.startNewSubPath (c.points[j]);
                seg.lineTo (c.points[j + 1]);
                juce::PathStrokeType (widths[j], juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, seg);
                all.addPath (stroked);
            }
            g.fillPath (all);
        }
        {
            juce::Graphics g (outline);
            g.setColour (juce::Colours::white);
            juce::Path path;
            addLabTaperedLine (path, c.points, widths, 0.25f);
            g.fillPath (path);
        }
        int far = 0, covered = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
            {
                const int a = strokes.getPixelAt (x, y).getAlpha(), b = outline.getPixelAt (x, y).getAlpha();
                covered += a > 128 ? 1 : 0;
                // A difference above 96 of 255 is more than the two ways of smoothing an edge
                // should produce, so it points to a hole or a bulge. Up to 0.5% of the covered
                // pixels may differ, but at least 3: with 2400 covered, 12.
                far += std::abs (a - b) > 96 ? 1 : 0;
            }
        EXPECT_GT (covered, 150);
        EXPECT_LE (far, std::max (3, covered / 200));
    }

    // Input without a visible line adds nothing to the path: two equal points, a single point with
    // no widths, and a segment of width 0. All three go into the same path, so one check covers
    // them.
    juce::Path nothing;
    addLabTaperedLine (nothing, std::vector<juce::Point<float>> { { 5, 5 }, { 5, 5 } }, std::vector<float> { 4.0f }, 0.25f);
    addLabTaperedLine (nothing, std::vector<juce::Point<float>> { { 5, 5 } }, std::vector<float> {}, 0.25f);
    addLabTaperedLine (nothing, std::vector<juce::Point<float>> { { 5, 5 }, { 50, 5 } }, std::vector<float> { 0.0f }, 0.25f);
    EXPECT_TRUE (nothing.isEmpty());
}

} // namespace labDrawingTest
