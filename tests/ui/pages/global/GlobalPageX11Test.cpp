// The GLOBAL page's two pop-ups on an X display: the quality combo box's menu and the voice
// grid's row menu, each opened for real and picked from with the keyboard. Skipped without a
// display.

#include "GlobalTestSupport.h"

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

    void press (juce::Component& menu, int downs)
    {
        for (int i = 0; i < downs; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpFor (150);
    }
}

TEST (GlobalPageX11, QualityMenuAndGridRowMenuPickOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    GlobalPageFixture f ("global-x11");
    f.page.setTopLeftPosition (20, 20);
    f.page.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    f.page.setVisible (true);
    f.page.toFront (true);
    pumpFor (150);

    f.page.qualityBox.showPopup();
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr) << "no quality menu";
    press (*menu, 1);   // from "High" down to "Ultra"
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 3);
    EXPECT_EQ (f.processor.engQuality.load(), 2);

    f.page.selectLane (1);
    f.page.slotGrid.showMenu();
    menu = waitForMenu();
    ASSERT_NE (menu, nullptr) << "no row menu";
    press (*menu, 3);   // header, then "Reset row", "Alternate", "Ramp up"
    const auto row = f.processor.getVoiceControl().s[1];
    EXPECT_NEAR (row[0], -1.0f, 1.0e-4f);
    EXPECT_NEAR (row[7], 1.0f, 1.0e-4f);
}
