/*
 * Checks the view tabs as a radio group and the shape and colour of their icons. The first test
 * puts three tabs into one parent and clicks them through the message loop, since JUCE looks for
 * the other members of a radio group among a button's siblings. The second measures the icon paths
 * without any component, then compares snapshots of one tab in its off and on states.
 */
#include "ui/pages/osc/ViewTab.h"

#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace viewTabTest
{

TEST (ViewTab, NamesTooltipsAndOneTabOnAtATime)
{
    struct Case { int index; const char* name; const char* tooltip; };
    const Case cases[] = {
        { 0, "sample view", "Show the sample" },
        { 1, "grain window", "Edit the grain window (the volume curve of every grain)" },
        { 2, "zone envelope", "Envelope override and velocity tracking of this oscillator" },
    };

    // Declared before the tabs, so it is destroyed after them and each tab can still detach from a
    // living parent.
    juce::Component panel;
    std::vector<std::unique_ptr<ViewTab>> tabs;
    for (const auto& c : cases)
    {
        tabs.push_back (std::make_unique<ViewTab> (c.index, juce::Colour (0xff36e3d0)));
        auto& tab = *tabs.back();
        EXPECT_EQ (tab.getName(), c.name);
        EXPECT_EQ (tab.getTooltip(), c.tooltip);
        // The tabs must share one non-zero group id; with different ids, turning one on would
        // leave the others on.
        EXPECT_EQ (tab.getRadioGroupId(), 4242);
        EXPECT_TRUE (tab.getClickingTogglesState());
        panel.addAndMakeVisible (tab);
    }

    // Radio groups work among siblings: a click on the tab that is on keeps it on.
    tabs[1]->setToggleState (true, juce::sendNotificationSync);
    // The click is posted as a message, so the dispatch loop has to run before the state is read.
    tabs[1]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (tabs[1]->getToggleState());
    tabs[2]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (tabs[2]->getToggleState());
    EXPECT_FALSE (tabs[1]->getToggleState());
    EXPECT_FALSE (tabs[0]->getToggleState());
}

TEST (ViewTab, IconsFitTheButtonAndANarrowTabDrawsAVerticalStroke)
{
    for (int index = 0; index < 3; ++index)
    {
        // The icon keeps 5.5 pixels clear on either side: 40 - 2 * 5.5 = 29 wide, from 5.5 to
        // 34.5.
        const auto wide = ViewTab::iconPath (index, 40.0f, 20.0f).getBounds();
        EXPECT_NEAR (wide.getX(), 5.5f, 1.0e-4f) << index;
        EXPECT_NEAR (wide.getRight(), 34.5f, 1.0e-4f) << index;
        EXPECT_GE (wide.getY(), 4.0f) << index;
        EXPECT_LE (wide.getBottom(), 16.0f) << index;

        // At a width of 11 the two side margins use up everything, 11 - 2 * 5.5 = 0, so the path
        // collapses to a vertical line at 5.5 that must still have height.
        const auto narrow = ViewTab::iconPath (index, 11.0f, 20.0f).getBounds();
        EXPECT_EQ (narrow.getX(), 5.5f) << index;
        EXPECT_EQ (narrow.getWidth(), 0.0f) << index;
        EXPECT_GT (narrow.getHeight(), 5.0f) << index;
    }

    // On: the icon in the panel's colour over a tinted face; off: a grey icon.
    const ScopedTheme theme (0);
    ViewTab tab (1, juce::Colour (0xffff6fd8));
    // The same size as the wide icon above, so x = 20 is the middle column.
    tab.setSize (40, 20);
    const auto off = tab.createComponentSnapshot (tab.getLocalBounds(), true, 1.0f);
    tab.setToggleState (true, juce::dontSendNotification);
    const auto on = tab.createComponentSnapshot (tab.getLocalBounds(), true, 1.0f);
    const auto peak = on.getPixelAt (20, 5);   // the top of the Hann bump
    // The tab's colour has red 255 and green 111, a difference of 144; asking for 60 leaves room
    // for antialiasing and the tinted face.
    EXPECT_GT (peak.getRed(), peak.getGreen() + 60);
    const auto grey = off.getPixelAt (20, 5);
    // In a grey the channels are nearly equal, so a small difference shows that the panel's colour
    // is absent.
    EXPECT_LT (std::abs (grey.getRed() - grey.getGreen()), 20);
}

} // namespace viewTabTest
