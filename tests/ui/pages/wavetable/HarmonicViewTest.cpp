/*
 * Tests the harmonics view of the wavetable editor, which shows a frame as magnitudes and phases
 * and turns drags on them back into samples. Index h stands for harmonic h + 1. The tests draw on
 * the view, then read its magnitudes and phases or the panel's frames; the edited flag and the
 * timer interval show that a change is waiting to be applied.
 */
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "content/wtedit/WTEditFactory.h"
#include "ui/panels/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace harmonicViewTest
{

using namespace WavetableTest;

namespace
{
/** A harmonics view 512 × 158 on a panel holding one silent frame. */
struct HarmonicRig
{
    explicit HarmonicRig (TavrinAudioProcessor& p) : rig (p)
    {
        panel.setTable ({}, "T");
        view.setSize (512, 158);
        view.setZoom (16);
    }

    /** The view position of harmonic index h (among the visible ones) at value t (0 … 1)
        in the magnitude (or phase) area. */
    juce::Point<float> at (int h, float t, bool phase = false) const
    {
        const auto area = phase ? view.getPhaseArea() : view.getMagnitudeArea();
        const auto column = area.getWidth() / (float) view.visibleCount();
        // The middle of a column, counted from the scroll offset. t runs upwards while y grows
        // downwards, hence the subtraction.
        return { area.getX() + column * ((float) (h - view.getScroll()) + 0.5f), area.getBottom() - t * area.getHeight() };
    }

    PanelRig rig;
    WavetableEditorPanel& panel = rig.panel;
    HarmonicView& view = rig.panel.harmonicView;
};

juce::MouseWheelDetails wheel (float deltaY)
{
    return { 0.0f, deltaY, false, false, false };
}
}

TEST (HarmonicView, ZoomCaptionAndWheelScroll)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);
    EXPECT_EQ (h.view.caption(), "HARMONICS 1-16   (wheel: scroll)");
    h.view.mouseWheelMove (panelMouse (h.view, { 10, 10 }), wheel (-0.1f));
    EXPECT_EQ (h.view.caption(), "HARMONICS 3-18   (wheel: scroll)");

    // Zoom 16 shows 256 / 16 = 16 harmonics, so the offset stops at 240. Zoom 4 shows 64 and pulls
    // it back to 192; zoom 1 shows all 256 and leaves nothing to scroll.
    h.view.mouseWheelMove (panelMouse (h.view, { 10, 10 }), wheel (-100.0f));
    EXPECT_EQ (h.view.getScroll(), 240);
    h.view.setZoom (4);
    EXPECT_EQ (h.view.getScroll(), 192);
    h.view.setZoom (1);
    EXPECT_EQ (h.view.getScroll(), 0);
    EXPECT_EQ (h.view.caption(), "HARMONICS 1-256");
    h.view.mouseWheelMove (panelMouse (h.view, { 10, 10 }), wheel (-1.0f));
    EXPECT_EQ (h.view.getScroll(), 0);

    // The panel's ZOOM control drives it.
    h.panel.zoom.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (h.view.getZoom(), 8);
}

TEST (HarmonicView, ADragDrawsAStraightLineOfMagnitudes)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);
    // One drag step jumps over eight columns, which are filled in along the line: index 3 gets 1 −
    // 3/9 = 0.667.
    panelDrag (h.view, h.at (0, 1.0f), { h.at (9, 0.0f) });

    ASSERT_EQ (h.view.magnitudes.size(), 256u);
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR (h.view.magnitudes[(size_t) k], 1.0f - (float) k / 9.0f, 2.0e-3f) << k;
    EXPECT_LT (h.view.magnitudes[10], 1.0e-4f);
    EXPECT_TRUE (h.panel.edited);
    EXPECT_EQ (h.panel.getTimerInterval(), 150);
}

TEST (HarmonicView, NewHarmonicsRiseAsSinesOrTakeTheirPhaseFirst)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);

    // Never heard: a rising sine.
    panelDrag (h.view, h.at (0, 0.5f), {});
    const auto& f = h.panel.frames[0];
    EXPECT_NEAR (f[0], 0.0f, 2.0e-3f);
    // Sample 512 of 2048 is a quarter period of harmonic 1, where a sine peaks.
    EXPECT_NEAR (f[512], 0.5f, 2.0e-3f);

    // The phase set first (a quarter turn: a cosine), then the magnitude.
    panelDrag (h.view, h.at (1, 0.25f, true), {});
    // Harmonic 2 was silent when its phase was set, so the view has to hold that phase until this
    // magnitude arrives.
    panelDrag (h.view, h.at (1, 0.5f), {});
    const auto& g = h.panel.frames[0];
    EXPECT_NEAR (h.view.phases[1], 0.25f, 0.01f);
    // harmonic 2 at 0.5 as a cosine on top of the sine at harmonic 1
    EXPECT_NEAR (g[0], 0.5f, 0.02f);
}

TEST (HarmonicView, RightClickRemovesAHarmonicWithoutDc)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);
    h.panel.setTable (WTEdit::factoryFrames (20), "Analog Saw");
    h.view.refresh();
    ASSERT_GT (h.view.magnitudes[0], 0.1f);

    h.view.mouseDown (panelMouse (h.view, h.at (0, 0.5f), h.at (0, 0.5f), juce::ModifierKeys::rightButtonModifier));
    EXPECT_LT (h.view.magnitudes[0], 1.0e-4f);
    EXPECT_GT (h.view.magnitudes[1], 0.05f);
    double mean = 0.0;
    for (auto x : h.panel.frames[0])
        mean += x;
    EXPECT_NEAR (mean / 2048.0, 0.0, 1.0e-6);
    // The right click does its work on mouse-down and leaves no drag open.
    EXPECT_FALSE (h.view.isDragging());
    EXPECT_TRUE (h.panel.edited);
}

TEST (HarmonicView, APhaseJustBelowAFullTurnReadsAsZero)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);
    // Harmonic 3 with the displayed phase 0.9997: angle 0.9997 · 2π − π/2.
    std::vector<float> f (2048);
    // A displayed phase of 0 is a sine, which written as a cosine has the angle −π/2; hence the
    // shift.
    const auto angle = 0.9997 * juce::MathConstants<double>::twoPi - juce::MathConstants<double>::halfPi;
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = (float) (0.5 * std::cos (juce::MathConstants<double>::twoPi * 3.0 * (double) i / 2048.0 + angle));
    h.panel.setTable ({ f }, "T");
    // Exactly 0 is expected: left at 0.9997, a phase this close to a sine would show near the top
    // of its range.
    EXPECT_EQ (h.view.phases[2], 0.0f);
    EXPECT_EQ (h.view.heldPhases[2], 0.0f);
}

TEST (HarmonicView, ThePanelSkipsItsRefreshWhileTheViewIsDragged)
{
    TavrinAudioProcessor p;
    HarmonicRig h (p);
    h.panel.updateFft.setToggleState (true, juce::dontSendNotification);

    h.view.mouseDown (panelMouse (h.view, h.at (2, 0.5f)));
    // Read after the mouse-down, so just the drag's refresh is counted. With updateFft on, the
    // drag already marks an edit and sets the timer to 80 ms; the release sets 150.
    const auto before = h.view.getRefreshCount();
    h.view.mouseDrag (panelMouse (h.view, h.at (3, 0.5f), h.at (2, 0.5f)));
    EXPECT_EQ (h.view.getRefreshCount(), before + 1); // its own refresh only
    EXPECT_TRUE (h.panel.edited);
    EXPECT_EQ (h.panel.getTimerInterval(), 80);
    h.view.mouseUp (panelMouse (h.view, h.at (3, 0.5f), h.at (2, 0.5f)));
    EXPECT_FALSE (h.view.isDragging());
    EXPECT_EQ (h.panel.getTimerInterval(), 150);
}

} // namespace harmonicViewTest
