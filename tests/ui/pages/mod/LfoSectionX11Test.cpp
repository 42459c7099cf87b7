// The LFO section's EDIT window and the rate box's menu on an X display. Run by the x11
// test entry; skipped without a display.

#include "LfoTestSupport.h"
#include "engine/tables/TempoTables.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/pages/mod/LfoWindow.h"

#include <cstdlib>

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
    runMessages (50);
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
    runMessages (50);
    EXPECT_EQ (section.window.get(), window);
    EXPECT_TRUE (window->isVisible());
}

TEST (LfoSectionX11, RateBoxMenuOpensAndDismisses)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    LfoSection section (processor, true);
    section.setSize (720, 250);
    section.addToDesktop (0);
    section.setVisible (true);
    runMessages (50);

    section.rateBox.showPopup();
    runMessages (100);
    EXPECT_TRUE (section.rateBox.isPopupActive());
    EXPECT_GT (juce::PopupMenu::dismissAllActiveMenus(), false);
    runMessages (50);
    EXPECT_FALSE (section.rateBox.isPopupActive());
    EXPECT_EQ (realValue (processor, "lfo1Beat"), (float) syncRateIndexForBeats (1.0)) << "dismissed: nothing changes";
    section.removeFromDesktop();
}
