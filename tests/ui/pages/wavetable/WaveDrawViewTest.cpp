/*
 * Tests the drawing view of the wavetable editor, from a pointer position to samples in the
 * panel's frame and, in the last test, to the table the processor plays. Several tests call
 * drawAt() directly: its flag marks the start of a stroke, the lit brush button picks the tool,
 * and the panel's grid and mirror settings shape the result. Tool 0 draws freely; the brushes used
 * here fill the grid cell under the pointer.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "ui/pages/wavetable/BrushShapes.h"
#include "ui/panels/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace waveDrawViewTest
{

using namespace WavetableTest;

namespace
{
/** A drawing view 400 × 216 on a panel holding one silent frame. */
struct DrawRig
{
    explicit DrawRig (TavrinAudioProcessor& p) : rig (p)
    {
        panel.setTable ({}, "T");
        view.setSize (400, 216);
    }

    /** The view position of x (0 … 1 across the frame) and value (−1 … 1). */
    juce::Point<float> at (float x, float value) const
    {
        // Repeats the view's margins, 6 px at the sides and 8 px above and below, which leaves 200
        // px for the values: 0.5 lies at y 108 − 50 = 58. It has to follow if those margins
        // change.
        const auto half = (216.0f - 16.0f) * 0.5f;
        return { 6.0f + x * (400.0f - 12.0f), half + 8.0f - value * half };
    }

    // No notification is sent, so the view has to find the lit button itself.
    void selectTool (int tool) { panel.brushButtons[tool]->setToggleState (true, juce::dontSendNotification); }

    const std::vector<float>& frame() const { return panel.frames[0]; }

    PanelRig rig;
    WavetableEditorPanel& panel = rig.panel;
    WaveDrawView& view = rig.panel.waveDrawView;
};

bool allEqual (const std::vector<float>& f, int from, int to, float value)
{
    for (int i = from; i <= to; ++i)
        if (std::abs (f[(size_t) i] - value) > 1.0e-6f)
            return false;
    return true;
}
}

TEST (WaveDrawView, FlatBrushFillsOneCellSnappedToTheRows)
{
    TavrinAudioProcessor p;
    DrawRig d (p);
    d.selectTool (1);
    EXPECT_EQ (d.view.currentTool(), 1);

    // 0.3 · 2048 = 614 lies in the third of 8 cells, samples 512 to 767.
    d.view.drawAt (d.at (0.3f, 0.5f), true);
    EXPECT_TRUE (allEqual (d.frame(), 512, 767, 0.5f));
    EXPECT_TRUE (allEqual (d.frame(), 0, 511, 0.0f));
    EXPECT_TRUE (allEqual (d.frame(), 768, 2047, 0.0f));

    d.panel.gridRows.setValue (3.0, juce::dontSendNotification);
    d.view.drawAt (d.at (0.3f, 0.5f), true);
    // With 3 rows, 0.5 · 3 = 1.5 rounds up to 2, so the value snaps to 2/3.
    EXPECT_TRUE (allEqual (d.frame(), 512, 767, 2.0f / 3.0f));

    // Three columns: cells 0–681, 682–1364, 1365–2047.
    d.panel.setTable ({}, "T");
    d.panel.gridColumns.setValue (3.0, juce::dontSendNotification);
    // One row means no snapping: −0.25 is kept, where rounding to whole steps would give 0.
    d.panel.gridRows.setValue (1.0, juce::dontSendNotification);
    d.view.drawAt (d.at (0.5f, -0.25f), true);
    EXPECT_TRUE (allEqual (d.frame(), 682, 1364, -0.25f));
    EXPECT_EQ (d.frame()[681], 0.0f);
    EXPECT_EQ (d.frame()[1365], 0.0f);
}

TEST (WaveDrawView, PencilDrawsStraightSegmentsAndMirrors)
{
    TavrinAudioProcessor p;
    DrawRig d (p);
    ASSERT_EQ (d.view.currentTool(), 0);

    // One drag step from the left edge to the right edge fills every sample in between.
    d.view.drawAt (d.at (0.0f, -1.0f), true);
    d.view.drawAt (d.at (1.0f, 1.0f), false);
    // The right edge is held just below 1, so the line ends at sample 2047. Sample 700 is then −1
    // + 1400 / 2047 = −0.316.
    const auto b = (int) (0.99999f * 2048.0f);
    for (int i : { 0, 1, 700, 1500, b })
        EXPECT_NEAR (d.frame()[(size_t) i], -1.0f + 2.0f * (float) i / (float) b, 1.0e-5f) << i;

    struct Case { int mode; float mirrored; };
    for (const auto c : { Case { 1, 0.4f }, Case { 2, -0.4f } })
    {
        d.panel.setTable ({}, "T");
        d.panel.mirrorMode = c.mode;
        // Aims at the middle of sample 100, so that float error cannot pick a neighbour. Its
        // mirror is 2047 − 100 = 1947, with the same value in mode 1 and the opposite sign in mode
        // 2.
        d.view.drawAt (d.at (100.5f / 2048.0f, 0.4f), true);
        EXPECT_NEAR (d.frame()[100], 0.4f, 1.0e-5f);
        EXPECT_NEAR (d.frame()[1947], c.mirrored, 1.0e-5f) << c.mode;
    }

    // A brush in the first of 8 cells also writes the last cell, reversed.
    d.panel.setTable ({}, "T");
    d.panel.mirrorMode = 1;
    d.selectTool (3);
    d.view.drawAt (d.at (0.05f, 0.5f), true);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (d.frame()[(size_t) (2047 - i)], d.frame()[(size_t) i]) << i;
    // A silent frame would pass the symmetry check too; the negative start shows that the ramp was
    // drawn.
    EXPECT_LT (d.frame()[0], 0.0f);
}

TEST (WaveDrawView, NoiseRepeatsInTheSameCell)
{
    TavrinAudioProcessor p;
    DrawRig d (p);
    d.selectTool (11);
    d.view.drawAt (d.at (0.6f, 0.75f), true);
    const auto first = d.frame();
    d.panel.setTable ({}, "T");
    d.view.drawAt (d.at (0.6f, 0.75f), true);
    EXPECT_EQ (d.frame(), first);

    // Cell 4 of 8, seeded with 4 · 7919 + 13: the 48-bit generator of drand48.
    juce::uint64 state = 4 * 7919 + 13;
    state = (state * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
    // The upper 32 of the 48 bits become a fraction below 1. The conversion to float can round it
    // up to 1, which the std::min below caps.
    const auto r = (float) ((double) (juce::uint32) (state >> 16) / 4294967296.0);
    EXPECT_FLOAT_EQ (d.frame()[1024], (std::min (r, 0.9999999f) * 2.0f - 1.0f) * 0.75f);
}

// Values at four points of a cell, at height 0.5. Brushes 4, 6, 8 and 10 are the negatives of 3,
// 5, 7 and 9. Brush 5 follows 3t² − 2t³: t 0.25 gives 0.15625, and 0.5 · (2 · 0.15625 − 1) =
// −0.34375.
TEST (WaveDrawView, BrushShapesAtQuarterSteps)
{
    struct Case { int brush; float values[4]; };
    const Case cases[] = {
        { 1, { 0.5f, 0.5f, 0.5f, 0.5f } },
        { 2, { 0.0f, 0.5f, 0.0f, -0.5f } },
        { 3, { -0.5f, -0.25f, 0.0f, 0.25f } },
        { 4, { 0.5f, 0.25f, 0.0f, -0.25f } },
        { 5, { -0.5f, -0.34375f, 0.0f, 0.34375f } },
        { 6, { 0.5f, 0.34375f, 0.0f, -0.34375f } },
        { 7, { 0.0f, 0.35355339f, 0.5f, 0.35355339f } },
        { 8, { 0.0f, -0.35355339f, -0.5f, -0.35355339f } },
        { 9, { -0.5f, -0.16666667f, 0.16666667f, 0.5f } },
        { 10, { 0.5f, 0.16666667f, -0.16666667f, -0.5f } },
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (BrushShapes::cell (c.brush, 0.25f * (float) k, 0.5f, 0.0f), c.values[k], 1.0e-6f)
                << BrushShapes::name (c.brush) << " t " << 0.25f * (float) k;
    EXPECT_FLOAT_EQ (BrushShapes::cell (11, 0.3f, 0.5f, 1.0f), 0.5f * (0.9999999f * 2.0f - 1.0f));
}

TEST (WaveDrawView, ButtonsAndViewPaint)
{
    TavrinAudioProcessor p;
    DrawRig d (p);

    // Every button draws its picture; the lit one in the accent colour.
    for (auto* b : d.panel.brushButtons)
    {
        b->setSize (53, 32);
        const auto image = b->createComponentSnapshot (b->getLocalBounds());
        EXPECT_TRUE (hasContent (image)) << b->index;
    }

    // A frame with a peak of 2.0 is drawn at half size: its plateau at 1.0 shows half-way
    // up (y 58 of a plot from 8 to 208), not at the top.
    d.panel.frames[0].assign (2048, 1.0f);
    d.panel.frames[0][0] = 2.0f;
    const auto image = d.view.createComponentSnapshot (d.view.getLocalBounds());
    const auto accent = d.panel.accentColour;
    // x starts at 40 to leave out the peak at sample 0, which does reach the top at the left edge.
    // Hue and brightness have some tolerance for antialiased edges.
    auto litRow = [&] (int y) {
        for (int x = 40; x < 360; ++x)
            if (std::abs (image.getPixelAt (x, y).getHue() - accent.getHue()) < 0.05f && image.getPixelAt (x, y).getBrightness() > 0.6f)
                return true;
        return false;
    };
    EXPECT_TRUE (litRow (58));
    EXPECT_FALSE (litRow (10));
}

TEST (WaveDrawView, AStrokeIsAppliedOnce150MsAfterTheMouseUp)
{
    TavrinAudioProcessor p;
    DrawRig d (p);
    d.view.mouseDown (panelMouse (d.view, d.at (0.5f, 0.5f)));
    EXPECT_FALSE (d.panel.edited); // UPDATE FFT off: nothing live
    d.view.mouseUp (panelMouse (d.view, d.at (0.5f, 0.5f)));
    EXPECT_TRUE (d.panel.edited);
    EXPECT_EQ (d.panel.getTimerInterval(), 150);
    ASSERT_GE (waitForApply (d.panel), 0.0);
    // Sample 1024 is the pressed position, half-way across the frame, now read from the processor
    // and not from the panel.
    EXPECT_GT (p.oscillatorContent().getTableFrames (0)[0][1024], 0.4f); // the played table is normalised
}

} // namespace waveDrawViewTest
