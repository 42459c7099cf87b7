// The lane view's menus opened for real under the clip page's roll: the tab menu and the
// lane-add menu appear as pop-ups, and dismissing them changes nothing. Run by the x11 test
// entry; skipped without a display.

#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/FactoryClips.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/clip/LaneView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace laneViewX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (LaneViewX11, TabAndAddMenusOpenAndADismissChangesNothing)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11lanemenus");
    auto clip = FactoryClips::all().front().build();
    clip.lanes = { 0, 3 };
    f.processor.clipBank().setClip (0, clip, true);
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 0);
    editor.showClipPage (true);
    // Menus open once the window has the focus.
    pump (600);

    auto& page = editor.clipPage;
    auto& lanes = *page.laneView;
    ASSERT_TRUE (lanes.isShowing());
    ASSERT_EQ (page.editClip.lanes, (std::vector<int> { 0, 3 }));

    const auto press = [&] (juce::Point<int> p, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        lanes.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods, 1.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, &lanes, &lanes, now, p.toFloat(), now, 1, false));
    };
    const juce::Point<int> points[] = { lanes.addButtonRect().getCentre(), lanes.tabRects()[1].getCentre() };
    for (size_t i = 0; i < std::size (points); ++i)
    {
        press (points[i], i == 1 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        pump (250);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "menu " << i << " was showing";
        pump (100);
    }
    EXPECT_EQ (page.editClip.lanes, (std::vector<int> { 0, 3 }));

    editor.showClipPage (false);
    editor.removeFromDesktop();
}

} // namespace laneViewX11Test
