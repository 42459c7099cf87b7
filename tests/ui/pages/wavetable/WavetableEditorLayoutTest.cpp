/*
 * Checks the rectangles that WavetableEditorLayout::compute returns for a width and height,
 * against formulas written out in the test and for negative sizes at tiny dimensions. The last
 * test compares a real panel's children with the same computation, which ties the numbers to what
 * is on screen. Margins and gaps are repeated here as literals, so changing a distance in the
 * layout means changing it here too.
 */
#include "ui/pages/wavetable/WavetableEditorLayout.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include <gtest/gtest.h>

namespace wavetableEditorLayoutTest
{

namespace
{
using Rect = juce::Rectangle<int>;

// Gathers the rectangles for the size check. The list is kept by hand: a rectangle missing from it
// is not covered by the tiny-size test.
std::vector<Rect> allRects (const WavetableEditorLayout& l)
{
    std::vector<Rect> r { l.content, l.topArea, l.harmonics, l.drawing, l.frameStrip, l.zoom, l.updateFft, l.mirror,
                          l.tableButton, l.previousTable, l.nextTable, l.importButton, l.exportButton, l.single, l.all,
                          l.morph, l.gridColumns, l.gridRows, l.status, l.removeFrame, l.position, l.addFrame, l.copy,
                          l.paste, l.removeMenu, l.sortMenu, l.formula, l.examples, l.applyFormula };
    r.insert (r.end(), l.oscButtons.begin(), l.oscButtons.end());
    r.insert (r.end(), l.brushes.begin(), l.brushes.end());
    r.insert (r.end(), l.nudges.begin(), l.nudges.end());
    return r;
}
}

TEST (WavetableEditorLayout, ColumnsRowsAndControlsAtAnySize)
{
    // Sizes as the window gives them (content under a 24 px title bar) and beyond.
    for (const auto& [W, H] : { std::pair { 1180, 676 }, std::pair { 900, 536 }, std::pair { 3000, 1776 } })
    {
        const auto l = WavetableEditorLayout::compute (W, H);
        // w and h leave out the 8 px margin on both sides. f is the top area's height: h less the
        // 44 px bottom row, the 78 px frame strip and two 6 px gaps, so H = 676 gives 526.
        const auto w = W - 16, h = H - 16, f = H - 150;
        SCOPED_TRACE (juce::String (W) + " x " + juce::String (H));

        EXPECT_EQ (l.topArea, Rect (8, 8, w, f));
        EXPECT_EQ (l.harmonics.getX(), 124);
        EXPECT_EQ (l.harmonics.getWidth(), w - 312);
        // The harmonics take 35 % of the height in whole pixels, at least 110 but not more than
        // there is. For f = 526 that is 184, which leaves 526 - 184 - 6 = 336 for the drawing.
        const auto g = std::min (f, std::max (110, f * 35 / 100));
        EXPECT_EQ (l.harmonics.getHeight(), g);
        EXPECT_EQ (l.drawing, Rect (124, 8 + g + 6, w - 312, f - g - 6));
        EXPECT_EQ (l.frameStrip, Rect (8, 8 + h - 44 - 6 - 78, w, 78));

        EXPECT_EQ (l.zoom, Rect (8, 26, 110, 24));
        EXPECT_EQ (l.updateFft, Rect (8, 58, 110, 26));
        EXPECT_EQ (l.oscButtons[0], Rect (9, 88, 34, 22));
        EXPECT_EQ (l.oscButtons[1], Rect (45, 88, 34, 22));
        EXPECT_EQ (l.oscButtons[2], Rect (81, 88, 36, 22));

        // Twelve brushes stand in two columns of six, so brush 11 is the last row on the right.
        // Their height is capped at 32: with r = 342, (342 - 36) / 6 = 51 becomes 32.
        const auto r = f - g, yb = 8 + g + 26, b = std::min (32, (r - 36) / 6);
        EXPECT_EQ (l.brushes[0], Rect (8, yb, 53, b));
        EXPECT_EQ (l.brushes[11], Rect (65, yb + (b + 2) * 5, 53, b));
        EXPECT_EQ (l.mirror, Rect (8, yb + 6 * b + 18, 110, 26));

        // The right column is 190 px wide and ends at the right margin: W = 1180 gives x0 = 982.
        const auto x0 = 8 + w - 190;
        EXPECT_EQ (l.tableButton, Rect (x0, 8, 140, 26));
        EXPECT_EQ (l.nextTable, Rect (x0 + 168, 8, 22, 26));
        EXPECT_EQ (l.exportButton, Rect (x0 + 97, 42, 91, 26));
        EXPECT_EQ (l.single, Rect (x0, 94, 190, 26));
        EXPECT_EQ (l.all, Rect (x0, 126, 190, 26));
        EXPECT_EQ (l.morph, Rect (x0, 164, 190, 26));
        EXPECT_EQ (l.gridRows, Rect (x0 + 97, 216, 91, 24));
        EXPECT_EQ (l.nudges[3], Rect (x0 + 2 + 141, 246, 43, 24));
        EXPECT_EQ (l.status, Rect (x0, 8 + f - 36, 190, 36));

        const auto y = 8 + h - 44;
        // These controls keep their x at any width; the formula box takes up the slack, ending 2
        // px before the examples button.
        const std::pair<Rect, int> bottom[] = { { l.removeFrame, 8 }, { l.position, 34 }, { l.addFrame, 104 }, { l.copy, 144 },
                                                { l.paste, 224 }, { l.removeMenu, 304 }, { l.sortMenu, 384 }, { l.formula, 474 } };
        for (const auto& [rect, x] : bottom)
        {
            EXPECT_EQ (rect.getX(), x);
            EXPECT_EQ (rect.getY(), y);
            EXPECT_EQ (rect.getHeight(), 24);
        }
        EXPECT_EQ (l.applyFormula, Rect (8 + w - 70, y, 70, 24));
        EXPECT_EQ (l.examples, Rect (8 + w - 100, y, 26, 24));
        EXPECT_EQ (l.formula.getRight(), l.examples.getX() - 2);
    }
}

TEST (WavetableEditorLayout, NoNegativeSizesWhenTiny)
{
    // Without clamping, 0 x 0 would already give a content width of -16.
    for (const auto& [W, H] : { std::pair { 100, 100 }, std::pair { 0, 0 }, std::pair { 10, 500 }, std::pair { 500, 10 } })
        for (const auto& r : allRects (WavetableEditorLayout::compute (W, H)))
        {
            EXPECT_GE (r.getWidth(), 0) << W << " x " << H;
            EXPECT_GE (r.getHeight(), 0) << W << " x " << H;
        }
}

TEST (WavetableEditorLayout, ThePanelPlacesItsControlsByIt)
{
    TavrinAudioProcessor p;
    WavetableTest::PanelRig rig (p);
    auto& panel = rig.panel;
    // Must match the size the rig gives the panel.
    const auto l = WavetableEditorLayout::compute (1180, 676);
    EXPECT_EQ (panel.harmonicView.getBounds(), l.harmonics);
    EXPECT_EQ (panel.frameStrip.getBounds(), l.frameStrip);
    EXPECT_EQ (panel.oscButtons[2].getBounds(), l.oscButtons[2]);
    EXPECT_EQ (panel.brushButtons[7]->getBounds(), l.brushes[7]);
    EXPECT_EQ (panel.formulaBox.getBounds(), l.formula);
    EXPECT_EQ (panel.statusLabel.getBounds(), l.status);

    panel.setSize (100, 100);
    for (auto* c : panel.getChildren())
        EXPECT_GE (c->getWidth(), 0);
}

} // namespace wavetableEditorLayoutTest
