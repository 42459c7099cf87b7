// The DNA view's drawing: its geometry helpers, and paints of the empty view, an open tree,
// the half-folded tree and the vine. Set DNAVIEW_PNG_DIR to keep the images as PNGs.

#include "DnaViewTestSupport.h"

#include <cstdlib>

namespace dnaViewDrawingTest
{

namespace
{
    // Calls paint directly on a transparent image of the view's size, so child components are not
    // drawn. The PNG is written only when the variable is set, and a repeated name goes to the
    // same file.
    juce::Image paintView (TavrinLab::DnaView& view, const char* name)
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        {
            // The inner scope ends the Graphics before the image is saved or read, so that all
            // drawing has reached the pixels.
            juce::Graphics g (image);
            view.paint (g);
        }
        if (const char* dir = std::getenv ("DNAVIEW_PNG_DIR"))
            GuiTest::savePng (image, juce::File (dir).getChildFile (juce::String (name) + ".png"));
        return image;
    }

    // Exact match, with no tolerance, that stops at the first difference. Both images must be the
    // same size, since the loops run over a's bounds only.
    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    // Rounds to the nearest pixel. Outside the image getPixelAt gives transparent black, which a
    // dark-colour check would accept.
    juce::Colour pixel (const juce::Image& image, juce::Point<float> p) { return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)); }

    // Starts at 1 because node 0 is the root and has no branch to colour.
    void setAllDirections (LabTree& tree, int direction)
    {
        for (size_t i = 1; i < tree.nodes.size(); ++i)
            tree.nodes[i].direction = direction;
    }
}

TEST (DnaViewDrawing, ResampleByLengthSpacesPointsEvenly)
{
    float length = -1.0f;
    // An L of two sides of 10, so the length is 20 and the 220 points lie 20/219 apart, both ends
    // included.
    const auto out = TavrinLab::DnaView::resampleByLength ({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, length);
    ASSERT_EQ (out.size(), 220u);
    EXPECT_FLOAT_EQ (length, 20.0f);
    EXPECT_EQ (out.front(), juce::Point<float> (0, 0));
    EXPECT_NEAR (out.back().x, 10.0f, 1e-4f);
    EXPECT_NEAR (out.back().y, 10.0f, 1e-4f);
    // 109 and 110 straddle the corner: 109 * 20 / 219 is about 9.95, still on the first side, and
    // 110 gives about 10.05, just up the second.
    for (const int j : { 1, 50, 109, 110, 200 })
    {
        const float d = (float) j * 20.0f / 219.0f;
        const auto expected = d <= 10.0f ? juce::Point<float> (d, 0) : juce::Point<float> (10, d - 10.0f);
        EXPECT_NEAR (out[(size_t) j].x, expected.x, 1e-4f) << j;
        EXPECT_NEAR (out[(size_t) j].y, expected.y, 1e-4f) << j;
    }

    // One point, or two equal ones, have no length to divide by, so every output point must be
    // that point. The length still holds 20 from above, so reading 0 shows that it was written.
    for (const auto& degenerate : { std::vector<juce::Point<float>> { { 3, 4 } }, std::vector<juce::Point<float>> { { 3, 4 }, { 3, 4 } } })
    {
        const auto same = TavrinLab::DnaView::resampleByLength (degenerate, length);
        ASSERT_EQ (same.size(), 220u);
        EXPECT_EQ (length, 0.0f);
        for (auto p : same)
            ASSERT_EQ (p, juce::Point<float> (3, 4));
    }
    EXPECT_EQ (TavrinLab::DnaView::resampleByLength ({}, length).size(), 220u);
}

TEST (DnaViewDrawing, BranchCurveRunsFromParentToTip)
{
    DnaViewRig rig;
    rig.seedTree();
    rig.view.tree.grow (2, 2);
    // The root and an index past the end both give an empty curve instead of reading a node that
    // isn't there.
    EXPECT_TRUE (rig.view.branchCurve (0).empty());
    EXPECT_TRUE (rig.view.branchCurve (99).empty());
    for (const int node : { 1, 5 })
    {
        const auto curve = rig.view.branchCurve (node);
        ASSERT_EQ (curve.size(), 15u);
        const auto parent = rig.screenOf (rig.view.tree.nodes[(size_t) node].parent);
        EXPECT_NEAR (curve.front().getDistanceFrom (parent), 0.0f, 1e-3f);
        EXPECT_NEAR (curve.back().getDistanceFrom (rig.screenOf (node)), 0.0f, 1e-3f);
    }

    const auto strand = rig.view.foldedStrand();
    ASSERT_EQ (strand.size(), 220u);
    // Half a pixel of slack allows for rounding at the edge of the area.
    for (auto p : strand)
        ASSERT_TRUE (rig.view.treeArea.expanded (0.5f).contains (p)) << p.toString();
}

TEST (DnaViewDrawing, EmptyViewShowsTheSeedAndItsRings)
{
    DnaViewRig rig;
    const auto image = paintView (rig.view, "empty");
    const auto s = rig.seed();
    const auto centre = pixel (image, s);
    EXPECT_GT (centre.getGreen(), 120);
    EXPECT_GT (centre.getBlue(), 120);
    EXPECT_GT (centre.getGreen(), centre.getRed() + 50);

    // The innermost ring is brighter than the gap outside it.
    const float t = rig.view.tree.labTime;
    // The fraction of 0.6 t moves the radius from 10 up to just under 18, then it starts over; t =
    // 1 gives 0.6 * 8 + 10 = 14.8. No frame may run between the paint and this reading of the
    // time, or the ring would be elsewhere.
    const float r0 = (0.6f * t - std::floor (0.6f * t)) * 8.0f + 10.0f;
    const auto ring = pixel (image, s + juce::Point<float> (0, r0));
    const auto gap = pixel (image, s + juce::Point<float> (0, r0 + 5.0f));
    EXPECT_GT (ring.getGreen(), gap.getGreen() + 10);

    // No help line at the bottom without a tree: the bottom-left corner is background only.
    rig.view.tree.startTree();
    const auto withTree = paintView (rig.view, "seed-only");
    const auto a = rig.view.treeArea;
    EXPECT_GT (differingPixels (image.getClippedImage ({ (int) a.getX() + 8, (int) a.getBottom() - 16, 200, 12 }),
                                withTree.getClippedImage ({ (int) a.getX() + 8, (int) a.getBottom() - 16, 200, 12 })),
               20);
}

TEST (DnaViewDrawing, OpenTreeDrawsBranchesInTheirColours)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& tree = rig.view.tree;
    tree.grow (1, 3);
    tree.grow (5, 2);
    rig.settle();
    tree.selectNode ((int) tree.nodes.size() - 1);

    // The two paints differ only in the direction, with no frame between them, so a changed pixel
    // on a branch comes from its colour.
    setAllDirections (tree, 2);
    const auto bright = paintView (rig.view, "tree");
    setAllDirections (tree, 3);
    const auto dark = paintView (rig.view, "tree-dark");
    for (int i = 1; i < (int) tree.nodes.size(); ++i)
    {
        // Point 7 is the middle of the curve's 15, away from the nodes at both ends.
        const auto mid = rig.view.branchCurve (i)[7];
        EXPECT_NE (pixel (bright, mid), pixel (dark, mid)) << "branch " << i;
    }

    // The hovered node's label; none on a modulated branch.
    const int b = 2;
    rig.view.hovered = b;
    const auto labelled = paintView (rig.view, "tree-label");
    // This offset up and to the left of the node falls inside the label's dark box.
    const auto corner = rig.screenOf (b) + juce::Point<float> (-57, -23);
    const auto box = pixel (labelled, corner);
    EXPECT_LT (box.getRed() + box.getGreen() + box.getBlue(), 120);
    // Sized to the node count before indexing. The node stays hovered and the directions stay at
    // 3, so a pixel equal to the one in the unhovered dark paint means that the flag alone removed
    // the label.
    tree.isModulated.assign (tree.nodes.size(), false);
    tree.isModulated[(size_t) b] = true;
    EXPECT_EQ (pixel (paintView (rig.view, "tree-modulated"), corner), pixel (dark, corner));
}

TEST (DnaViewDrawing, FoldingHidesBranchesByAThird)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& tree = rig.view.tree;
    tree.grow (2, 3);
    rig.settle();
    tree.setOn (false);

    for (const float f : { 0.1f, 0.4f, 0.8f })
    {
        // Set directly, with no frame run afterwards, so each paint uses exactly this fold.
        rig.view.fold = f;
        setAllDirections (tree, 2);
        const auto a = paintView (rig.view, f < 0.2f ? "fold-early" : f < 0.5f ? "fold-third" : "fold-late");
        setAllDirections (tree, 3);
        const auto b = paintView (rig.view, "fold-other");
        // With the usual 3f² - 2f³, 0.1 gives 0.028 and the colours still show; 0.4 gives 0.352
        // and 0.8 gives 0.896, both past a third, so changing the directions changes no pixel.
        EXPECT_EQ (sameImages (a, b), smoothstep (f) >= 1.0f / 3.0f) << f;
    }

    // Fully folded: only the breathing strand and "DNA  OFF" are left.
    rig.view.fold = 1.0f;
    const auto folded = paintView (rig.view, "folded");
    tree.resetTree();
    // No frame is stepped between the two paints, so the strand is at the same point of its
    // breathing and any difference would come from the tree.
    EXPECT_TRUE (sameImages (folded, paintView (rig.view, "folded-empty")));
}

TEST (DnaViewDrawing, TheVineGlowsAlongItsShoots)
{
    DnaViewRig rig;
    rig.seedTree();
    auto& v = rig.view;
    v.audioButton.setToggleState (true, juce::sendNotificationSync);
    rig.settle (100);
    ASSERT_EQ (v.tree.audioBlend, 1.0f);
    const auto quiet = paintView (v, "vine-quiet");

    // Six seconds at 60 frames a second, with a three-frame hit every half second over a quieter
    // level. The vine is stepped directly with these levels, without going through the processor's
    // meters.
    for (int i = 0; i < 360; ++i)
    {
        const float level = (i % 30) < 3 ? 0.8f : 0.2f;
        v.stepVine (1.0f / 60.0f, level, level, 0.5f * level);
    }
    ASSERT_GT (v.vine.vines.size(), 3u);
    const auto grown = paintView (v, "vine");

    const auto head = v.vine.toScreen (v.vine.vines[(size_t) v.vine.leading].head, v.treeArea);
    // Checked first, because a head outside the area would make the pixel below meaningless.
    ASSERT_TRUE (v.treeArea.contains (head));
    const auto tip = pixel (grown, head);
    // White sums to 765, so over 600 needs all three channels to be bright; a saturated glow
    // colour would not reach it.
    EXPECT_GT (tip.getRed() + tip.getGreen() + tip.getBlue(), 600) << "the white core of the leading tip";
    EXPECT_GT (differingPixels (quiet, grown), 2000);
}

} // namespace dnaViewDrawingTest
