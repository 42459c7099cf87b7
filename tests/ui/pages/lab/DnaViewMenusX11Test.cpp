// The DNA view's two pop-up menus shown once each on an X display. Skipped without a display.

#include "DnaViewTestSupport.h"

#include <cstdlib>

namespace
{
    void pumpFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    juce::Component* waitForMenu()
    {
        for (int i = 0; i < 100; ++i)
        {
            pumpFor (10);
            if (auto* menu = juce::Component::getCurrentlyModalComponent())
                return menu;
        }
        return nullptr;
    }
}

TEST (DnaViewMenusX11, NodeAndMoodMenusOpen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    DnaViewRig rig;
    rig.seedTree();
    auto& view = rig.view;
    view.setTopLeftPosition (60, 60);
    view.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    view.setVisible (true);
    view.toFront (true);
    pumpFor (150);

    view.showNodeMenu (1);
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr) << "no node menu";
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (100);

    // Picking from the mood menu with the keyboard: down to "CHAOS" (ID 2).
    view.showMoodMenu();
    menu = waitForMenu();
    ASSERT_NE (menu, nullptr) << "no mood menu";
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpFor (150);
    EXPECT_EQ (view.tree.aiMode, 1);

    juce::PopupMenu::dismissAllActiveMenus();
    view.removeFromDesktop();
}
