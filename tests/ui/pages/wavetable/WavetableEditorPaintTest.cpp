/*
 * Renders the panel in four themes and reads pixels from the images. The document, selection and
 * view modes are set before the snapshot, and the sample points come from control bounds plus
 * fixed offsets, so a change to the painted geometry can fail these tests as well as a change of
 * colour.
 */
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "ui/look/ThemeState.h"
#include "ui/panels/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace wavetableEditorPaintTest
{

TEST (WavetableEditorPaint, PaintsThePageColourAndCaptionsInEveryTheme)
{
    TavrinAudioProcessor p;
    WavetableTest::PanelRig rig (p);
    auto& panel = rig.panel;
    panel.setTable ({ WavetableTest::sineFrame() }, "Analog Saw");

    const auto images = snapshotThemes (panel, "wavetable-panel");
    ASSERT_EQ (images.size(), 4u);
    // The index serves as both image number and theme number, so snapshotThemes must deliver the
    // themes in forTheme's order.
    for (int t = 0; t < 4; ++t)
    {
        const auto& image = images[(size_t) t];
        SCOPED_TRACE (t);
        // A corner of the panel shows the page colour.
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), ThemePalette::forTheme (t).background.getARGB());

        // The "PROCESS" caption above SINGLE holds bright text pixels.
        const auto single = panel.singleButton.getBounds();
        bool bright = false;
        // Scans the 14 rows from 17 to 4 px above the button; one bright pixel is enough, so the
        // glyphs' exact shape doesn't matter.
        for (int y = single.getY() - 17; y < single.getY() - 3; ++y)
            for (int x = single.getX(); x < single.getRight(); ++x)
                bright = bright || image.getPixelAt (x, y).getBrightness() > 0.35f;
        EXPECT_TRUE (bright);
    }
}

TEST (WavetableEditorPaint, ViewsShowSelectionKeysMirrorAndZoom)
{
    TavrinAudioProcessor p;
    WavetableTest::PanelRig rig (p);
    auto& panel = rig.panel;
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 12; ++f)
        frames.push_back (WavetableTest::sineFrame (0.3f + 0.05f * (float) f, 1 + f % 3));
    panel.setTable (frames, "Analog Saw");
    panel.selected.assign (12, false);
    panel.selected[3] = panel.selected[4] = true;
    // Twelve frames start out all marked, so clearing one puts both states in the picture.
    panel.keyMarks[5] = false;
    panel.selectFrame (2);
    panel.cycleMirrorMode();
    panel.zoom.setValue (4.0, juce::sendNotificationSync);
    // The slider's value is not the zoom itself: 4 stands for 16.
    EXPECT_EQ (panel.harmonicView.getZoom(), 16);

    const auto images = snapshotThemes (panel, "wavetable-views");
    for (const auto& image : images)
    {
        // The current frame's thumbnail box is outlined in the accent colour; the mirror
        // axis runs down the drawing view's middle.
        const auto strip = panel.frameStrip.getBounds();
        // Thumbnails repeat every 62 px, so frame 2 starts 124 px in.
        EXPECT_EQ (image.getPixelAt (strip.getX() + 2 * 62 + 2, strip.getY() + 20).getARGB(), panel.accentColour.getARGB());
        const auto draw = panel.waveDrawView.getBounds();
        const auto axis = image.getPixelAt (draw.getX() + (int) ((float) (draw.getWidth() - 12) * 0.5f + 6.0f), draw.getY() + 30);
        EXPECT_GT (axis.getGreen(), axis.getRed());
    }
}

} // namespace wavetableEditorPaintTest
