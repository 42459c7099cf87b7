#include "ui/widgets/HoverTooltips.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace hoverTooltipsTest
{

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

TEST (HoverTooltips, TipsShowWhileTheProcessIsNotTheActiveApplication)
{
    // The focus guard keeps clicks from activating the window, so the process is rarely the
    // active application (in a host, never): the tip of the component under the mouse must
    // not wait for that.
    struct Tipped : juce::Component, juce::SettableTooltipClient {};
    juce::Component owner;
    Tipped child;
    owner.setBounds (0, 0, 200, 100);
    child.setBounds (10, 10, 50, 20);
    child.setTooltip ("Interface theme");
    owner.addAndMakeVisible (child);

    HoverTooltips tips (owner, 600);
    tips.setEnabled (true);
    tips.mouseEnter (GuiTest::mouse (child, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}));
    ASSERT_NE (tips.getWindow(), nullptr);
    ASSERT_FALSE (juce::Process::isForegroundProcess()) << "no window of this test process ever had the focus";
    EXPECT_EQ (tips.getWindow()->getTipFor (child).toStdString(), "Interface theme");
    EXPECT_TRUE (tips.getWindow()->getTipFor (owner).isEmpty()) << "a component without a tip";
}

} // namespace hoverTooltipsTest
