// The DNA view's two pop-up menus shown once each on an X display. Skipped without a display.

#include "DnaViewTestSupport.h"

#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace dnaViewMenusX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (DnaViewMenusX11, NodeAndMoodMenusOpen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    DnaViewRig rig;
    rig.seedTree();
    auto& view = rig.view;
    view.setTopLeftPosition (60, 60);
    const GuiTest::OnDesktop onScreen (view);

    auto* menu = GuiTest::openModal ([&view] { view.showNodeMenu (1); });
    ASSERT_NE (menu, nullptr) << "no node menu";
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);

    // Picking from the mood menu with the keyboard: down to "CHAOS" (ID 2).
    menu = GuiTest::openModal ([&view] { view.showMoodMenu(); });
    ASSERT_NE (menu, nullptr) << "no mood menu";
    GuiTest::pickFromMenu (*menu, 2);
    EXPECT_EQ (view.tree.aiMode, 1);

    juce::PopupMenu::dismissAllActiveMenus();
    view.removeFromDesktop();
}

} // namespace dnaViewMenusX11Test
