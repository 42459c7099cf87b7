// The floating LFO editor window on an X display: title, size and limits, the LFO it binds,
// close hides (also a click on the title bar's close button), and the next open shows the
// same window where it was left. Run by the x11 test entry; skipped without a display.

#include "LfoTestSupport.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "ui/pages/mod/LfoWindow.h"

#include <cstdlib>

namespace lfoWindowX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (LfoWindowX11, ShowsOneLfoAndClosingOnlyHidesIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    auto window = std::make_unique<LfoWindow> (processor);
    EXPECT_EQ (window->getName(), "LFO 1");
    EXPECT_EQ (window->getWidth(), 900);
    EXPECT_EQ (window->getHeight(), 460);
    auto* limits = window->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 560);
    EXPECT_EQ (limits->getMinimumHeight(), 280);
    EXPECT_EQ (limits->getMaximumWidth(), 3000);
    EXPECT_EQ (limits->getMaximumHeight(), 1600);
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getTitleBarHeight(), 24);
    EXPECT_EQ (window->getContentComponent(), window->panel);

    window->setLfo (4);
    window->showInFront();
    pump (50);
    EXPECT_EQ (window->getName(), "LFO 5");
    auto& panel = *window->panel;
    EXPECT_EQ (panel.editor.lfoIndex, 4);

    // The mode box drives "lfo5Type"; the grid fields write "lfoGridX4".
    panel.modeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ ((int) realValue (processor, "lfo5Type"), 1);
    EXPECT_EQ ((int) realValue (processor, "lfo1Type"), 0);
    panel.bar.gridX.setValue (16.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("lfoGridX4"), 16);
    EXPECT_FALSE (processor.apvts.state.hasProperty ("lfoGridX0"));

    window->setBounds (120, 90, 700, 360);
    pump (50);
    const auto placed = window->getBounds();
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());

    auto* before = window.get();
    window->setLfo (4);
    window->showInFront();
    pump (50);
    EXPECT_EQ (window.get(), before);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getBounds(), placed) << "the same place and size";
    EXPECT_EQ (window->panel->modeBox.getSelectedId(), 2) << "the same LFO, in the mode left";
    paintAndSave (*window, "lfo-window");
    window.reset();
}

TEST (LfoWindowX11, TheTitleBarCloseButtonHidesTheWindowOnAClick)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    auto window = std::make_unique<LfoWindow> (processor);
    window->showInFront();
    ASSERT_TRUE (GuiTest::waitUntilShowing (*window, 200));

    // The focus guard keeps the window from ever being the active one; its close button must
    // take the click all the same.
    ASSERT_TRUE (GuiTest::clickCloseButton (*window));
    EXPECT_FALSE (window->isVisible());
    window.reset();
}

} // namespace lfoWindowX11Test
