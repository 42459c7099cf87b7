#include "ui/widgets/HoverTooltips.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

TEST (HoverTooltips, TheWindowLivesOnlyWhileTheMouseIsOverItsOwnerAndTheTipsAreOn)
{
    juce::Component owner, child;
    owner.setBounds (0, 0, 200, 100);
    child.setBounds (10, 10, 50, 20);
    owner.addAndMakeVisible (child);

    HoverTooltips tips (owner, 600);
    const auto over = GuiTest::mouse (child, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {});

    // Off: entering makes nothing.
    tips.mouseEnter (over);
    EXPECT_EQ (tips.getWindow(), nullptr);

    // On: made on entry, as the owner's child, and not before.
    tips.setEnabled (true);
    EXPECT_EQ (tips.getWindow(), nullptr) << "the mouse is not over the owner";
    tips.mouseEnter (over);
    ASSERT_NE (tips.getWindow(), nullptr);
    EXPECT_EQ (tips.getWindow()->getParentComponent(), &owner);

    // Leaving (no mouse is over the owner here): dropped after the event, not inside it.
    tips.mouseExit (over);
    EXPECT_NE (tips.getWindow(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (tips.getWindow(), nullptr);

    // Switched off while shown: dropped at once.
    tips.mouseEnter (over);
    ASSERT_NE (tips.getWindow(), nullptr);
    tips.setEnabled (false);
    EXPECT_EQ (tips.getWindow(), nullptr);
}
