/*
 * Drives the wavetable editor's frame strip with made-up mouse events and checks the panel behind
 * it, which holds the frames, the selection, the key marks and the current frame. The strip turns
 * a pointer position into a frame through its scroll offset, so the helpers work out positions
 * from getFirstVisible() when they are called.
 */
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "ui/panels/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace frameStripTest
{

using namespace WavetableTest;

namespace
{
juce::Point<float> cellCentre (const FrameStrip& strip, int frame)
{
    // Cells count from the scroll offset: with frame 55 first, frame 64 is cell 9 and x is 9 · 62
    // + 31 = 589.
    return { (float) ((frame - strip.getFirstVisible()) * FrameStrip::cellWidth + 31), 30.0f };
}

void click (FrameStrip& strip, int frame, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto p = cellCentre (strip, frame);
    strip.mouseDown (panelMouse (strip, p, p, mods));
    strip.mouseUp (panelMouse (strip, p, p, mods));
}

// The indices of the marked frames. The current frame is listed just if it carries a mark itself.
std::vector<int> selection (const WavetableEditorPanel& panel)
{
    std::vector<int> s;
    for (size_t i = 0; i < panel.selected.size(); ++i)
        if (panel.selected[i])
            s.push_back ((int) i);
    return s;
}

/** True when the diamond of a visible frame's cell is painted white. */
bool diamondAt (const juce::Image& image, int cell)
{
    return image.getPixelAt (cell * FrameStrip::cellWidth + 2 + 52, 9).getBrightness() > 0.95f;
}
}

TEST (FrameStrip, ScrollsWithTheWheelUpToTheAddCell)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& strip = rig.panel.frameStrip;
    rig.panel.setTable (constantFrames (64), "T");
    strip.setSize (620, 78);

    EXPECT_EQ (strip.getFirstVisible(), 0);
    EXPECT_EQ (strip.frameAt (619.0f), 9); // frames 1 … 10 shown

    strip.mouseWheelMove (panelMouse (strip, { 10, 10 }), juce::MouseWheelDetails { 0.0f, -10.0f, false, false, false });
    // 64 frames and the add cell make 65 cells; with 10 in view the offset stops at 55, however
    // far the wheel turns.
    EXPECT_EQ (strip.getFirstVisible(), 55); // frames 56 … 64, then the add cell
    strip.mouseWheelMove (panelMouse (strip, { 10, 10 }), juce::MouseWheelDetails { 0.0f, 0.125f, false, false, false });
    EXPECT_EQ (strip.getFirstVisible(), 54);
    strip.mouseWheelMove (panelMouse (strip, { 10, 10 }), juce::MouseWheelDetails { 0.0f, 10.0f, false, false, false });
    EXPECT_EQ (strip.getFirstVisible(), 0);

    // The add cell adds a copy of the current frame and makes it current.
    strip.mouseWheelMove (panelMouse (strip, { 10, 10 }), juce::MouseWheelDetails { 0.0f, -10.0f, false, false, false });
    rig.panel.selectFrame (60);
    // Index 64 is one past the last frame, which is the add cell. The copy goes in right after
    // frame 60 and not at the end, so it becomes frame 61.
    click (strip, 64);
    EXPECT_EQ (rig.panel.frames.size(), 65u);
    EXPECT_EQ (rig.panel.currentFrame, 61);
    EXPECT_EQ (rig.panel.frames[61], rig.panel.frames[60]);
}

TEST (FrameStrip, ClicksSelectWithShiftAndCtrl)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    auto& strip = panel.frameStrip;
    panel.setTable (constantFrames (12), "T");

    click (strip, 3);
    click (strip, 7, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selection (panel), (std::vector<int> { 3, 4, 5, 6, 7 }));
    EXPECT_EQ (panel.currentFrame, 7);
    // The range still starts at 3, the last plain click, although frame 7 is current by now. The
    // old range is replaced, not extended.
    click (strip, 5, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selection (panel), (std::vector<int> { 3, 4, 5 }));

    click (strip, 2);
    EXPECT_TRUE (selection (panel).empty());
    // The first ctrl click also marks frame 2, which was current without a mark.
    click (strip, 9, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (selection (panel), (std::vector<int> { 2, 9 }));
    EXPECT_EQ (panel.currentFrame, 9);
    click (strip, 2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (selection (panel), (std::vector<int> { 9 }));
    EXPECT_EQ (panel.currentFrame, 2);
    // Frame 2 has lost its mark but is current, and isInSelection() counts the current frame as
    // well.
    EXPECT_TRUE (panel.isInSelection (2));
    EXPECT_TRUE (panel.isInSelection (9));
    EXPECT_FALSE (panel.isInSelection (3));
}

TEST (FrameStrip, DoubleClickTogglesTheKeyMarkAndDiamondsArePainted)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    auto& strip = panel.frameStrip;

    panel.setTable (constantFrames (8), "T");
    auto image = strip.createComponentSnapshot (strip.getLocalBounds());
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_TRUE (diamondAt (image, cell)) << cell;

    click (strip, 4);
    strip.mouseDoubleClick (panelMouse (strip, cellCentre (strip, 4)));
    EXPECT_FALSE (panel.keyMarks[4]);
    EXPECT_EQ (panel.waveDrawView.caption(), "FRAME 5");
    strip.mouseDoubleClick (panelMouse (strip, cellCentre (strip, 4)));
    EXPECT_EQ (panel.waveDrawView.caption(), "FRAME 5  (KEY)");
    strip.mouseDoubleClick (panelMouse (strip, cellCentre (strip, 30))); // past the end: nothing
    EXPECT_EQ (panel.keyMarks.size(), 8u);

    // The 8 frames above all started as keys; of 17 frames the first eight do not, so the default
    // marks depend on the table.
    panel.setTable (constantFrames (17), "T");
    image = strip.createComponentSnapshot (strip.getLocalBounds());
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_FALSE (diamondAt (image, cell)) << cell;
}

} // namespace frameStripTest
