// The LFO section's EDIT window and the rate box's menu on an X display. Run by the x11
// test entry; skipped without a display.

#include "LfoTestSupport.h"
#include "engine/tables/TempoTables.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/pages/mod/LfoWindow.h"

#include <cstdlib>

namespace lfoSectionX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (LfoSectionX11, EditOpensOneWindowOnTheSelectedLfo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    processor.setLfoCount (3);
    LfoSection section (processor, true);
    section.setSize (720, 250);
    section.select (1);
    EXPECT_EQ (section.window, nullptr) << "made on the first click";

    section.editButton.triggerClick();
    pump (50);
    ASSERT_NE (section.window, nullptr);
    auto* window = section.window.get();
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "LFO 2");
    EXPECT_EQ (window->panel->editor.lfoIndex, 1);

    // Selecting another LFO moves the open window along; closing only hides it.
    section.select (2);
    EXPECT_EQ (window->getName(), "LFO 3");
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    section.editButton.triggerClick();
    pump (50);
    EXPECT_EQ (section.window.get(), window);
    EXPECT_TRUE (window->isVisible());
}

TEST (LfoSectionX11, RateBoxMenuPicksARow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    LfoSection section (processor, true);
    section.setBounds (40, 40, 720, 250);
    const GuiTest::OnDesktop onScreen (section);

    section.rateBox.showPopup();
    auto* menu = GuiTest::waitForModal();
    ASSERT_NE (menu, nullptr) << "no pop-up list opened";

    // The list opens on "1/4"; with TRIP and DOT off the row above is "1/8".
    menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (100);
    EXPECT_EQ (section.rateBox.getText(), "1/8");
    EXPECT_EQ (realValue (processor, "lfo1Beat"), (float) syncRateNames().indexOf ("1/8"));
    section.removeFromDesktop();
}

} // namespace lfoSectionX11Test
