// The wavetable editor's real window on an X display: opened, closed (hidden) with an edit
// still pending, which is applied all the same, and reopened with the oscillator's table; its
// title bar's close button clicked through the window. Run by the x11 test entry; skipped
// without a display.

#include "ui/pages/wavetable/WavetableEditorTestSupport.h"
#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (WavetableEditorWindowX11, OpensHidesOnCloseAndReloadsOnTheNextRequest)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor p;
    juce::Component opener;
    std::unique_ptr<WavetableEditorWindow> window;

    WavetableEditorWindow::open (window, p, 0, juce::Colour (0xFF36E3D0), opener);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Wavetable Editor - OSC A");
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getWidth(), 1180);
    EXPECT_EQ (window->getHeight(), 700);
    EXPECT_EQ (window->getTitleBarHeight(), 24);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    auto* limits = window->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 900);
    EXPECT_EQ (limits->getMinimumHeight(), 560);
    EXPECT_EQ (limits->getMaximumWidth(), 3000);
    EXPECT_EQ (limits->getMaximumHeight(), 1800);

    auto& panel = window->getPanel();
    EXPECT_NEAR (panel.getWidth(), 1180, 4); // inside the window's thin border
    EXPECT_EQ (panel.tableName, p.getTableName (0));
    GuiTest::pump (100);

    // Closing hides; the pending edit is applied by the hidden window.
    panel.frames[0] = WavetableTest::sineFrame();
    panel.frameEdited (true);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    const auto appliedName = p.getTableName (0);
    EXPECT_TRUE (appliedName.endsWith (" (edited)"));

    // The next request reloads the same window; B retitles it.
    panel.setTable ({}, "Scratch");
    auto* before = window.get();
    WavetableEditorWindow::open (window, p, 0, juce::Colour (0xFF36E3D0), opener);
    EXPECT_EQ (window.get(), before);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (panel.tableName, appliedName);

    panel.oscButtons[1].triggerClick();
    GuiTest::pump (50);
    EXPECT_EQ (window->getName(), "Wavetable Editor - OSC B");

    window.reset();
}

namespace
{
    const juce::Colour colourA (0xFF36E3D0);
}

TEST (WavetableEditorWindowX11, TheTitleBarCloseButtonHidesTheWindowOnAClick)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor p;
    TavrinLookAndFeel look;
    juce::Component opener;
    opener.setLookAndFeel (&look);
    std::unique_ptr<WavetableEditorWindow> window;
    WavetableEditorWindow::open (window, p, 0, colourA, opener);
    ASSERT_TRUE (GuiTest::waitUntilShowing (*window, 200));

    // The window never holds the keyboard (its focus guard hands it back), so it is never the
    // active window; the close button must take the click all the same.
    auto* close = window->getCloseButton();
    ASSERT_NE (close, nullptr);
    const auto centre = window->getLocalPoint (close, close->getLocalBounds().getCentre());
    GuiTest::sendMouse (*window, centre, {});
    GuiTest::sendMouse (*window, centre, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendMouse (*window, centre, {}, 100);
    EXPECT_FALSE (window->isVisible());

    window.reset();
    opener.setLookAndFeel (nullptr);
}
