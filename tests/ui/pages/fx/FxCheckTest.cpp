#include "ui/pages/fx/FxCheck.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace fxCheckTest
{

TEST (FxCheck, ADisabledParentDrawsTheCheckAtThirtyFivePercent)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    FxCheck check ("Bypass", juce::Colour (0xff00ff00));
    parent.addAndMakeVisible (check);
    parent.setSize (100, 20);
    check.setBounds (0, 0, 100, 20);
    check.setToggleState (true, juce::dontSendNotification);

    // The inner square of an "on" check is the tick colour at full alpha, scaled when disabled.
    const auto tick = [&check] { return GuiTest::paintToImage (check).getPixelAt (10, 10); };
    EXPECT_EQ (tick().getAlpha(), 255);
    EXPECT_EQ (tick().getGreen(), 255);

    // Disabled: the tick at 35 % over its box background at 35 % of 0.45.
    parent.setEnabled (false);
    EXPECT_NEAR (tick().getAlpha(), 255 * (0.35 + 0.45 * 0.35 * 0.65), 2.0);

    parent.setEnabled (true);
    check.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (check.getToggleState());
}

} // namespace fxCheckTest
