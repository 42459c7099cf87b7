// Both clip pages in the editor's real window at two interface scales: the pages lay out
// their roll, splitter and lane area, the roll fits its clip once it has a size, and the
// window paints. Run by the x11 test entry; skipped without a display.

#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/FactoryClips.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pianoRollX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (PianoRollX11, BothPagesInTheWindowAtTwoSizes)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11pianoroll");
    f.processor.clipBank().setClip (0, FactoryClips::all().front().build(), true);
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 0);

    for (const auto scale : { 1.0f, 0.75f })
    {
        editor.setInterfaceScale (scale);
        pump (100);

        editor.showClipPage (true);
        pump (150);
        auto& clip = editor.clipPage;
        ASSERT_TRUE (clip.isShowing()) << scale;
        EXPECT_GT (clip.pianoRoll.getHeight(), 100) << scale;
        EXPECT_FALSE (clip.pianoRoll.fitPending) << scale;
        EXPECT_EQ (clip.splitter.getBottom(), clip.laneViewArea.getY());
        EXPECT_EQ (clip.pianoRoll.getBottom(), clip.splitter.getY());
        EXPECT_FALSE (clip.pianoRoll.rows().empty());
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
        EXPECT_GT (shot.getWidth(), 0);
        editor.showClipPage (false);

        if (! editor.bottomPanel.arpShown)
            editor.toggleArpPanel();
        editor.showPatternPage (true);
        pump (150);
        auto& pattern = editor.patternPage;
        ASSERT_TRUE (pattern.isShowing()) << scale;
        EXPECT_FALSE (pattern.pianoRoll.fitPending) << scale;
        EXPECT_EQ (pattern.pianoRoll.rows().back(), 1);
        EXPECT_EQ (pattern.laneViewArea.getBottom(), pattern.getHeight() - 6);
        editor.showPatternPage (false);
    }

    editor.removeFromDesktop();
}

} // namespace pianoRollX11Test
