#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "ui/look/ThemeState.h"
#include "ui/panels/PanelTestSupport.h"

#include <gtest/gtest.h>

TEST (WavetableEditorPaint, PaintsThePageColourAndCaptionsInEveryTheme)
{
    TavrinAudioProcessor p;
    WavetableTest::PanelRig rig (p);
    auto& panel = rig.panel;
    panel.setTable ({ WavetableTest::sineFrame() }, "Analog Saw");

    const auto images = snapshotThemes (panel, "wavetable-panel");
    ASSERT_EQ (images.size(), 4u);
    for (int t = 0; t < 4; ++t)
    {
        const auto& image = images[(size_t) t];
        SCOPED_TRACE (t);
        // A corner of the panel shows the page colour.
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), ThemePalette::forTheme (t).background.getARGB());

        // The "PROCESS" caption above SINGLE holds bright text pixels.
        const auto single = panel.singleButton.getBounds();
        bool bright = false;
        for (int y = single.getY() - 17; y < single.getY() - 3; ++y)
            for (int x = single.getX(); x < single.getRight(); ++x)
                bright = bright || image.getPixelAt (x, y).getBrightness() > 0.35f;
        EXPECT_TRUE (bright);
    }
}
