// The wavetable editor's real window on an X display: opened, closed (hidden) with an edit
// still pending, which is applied all the same, and reopened with the oscillator's table; its
// title bar's close button clicked through the window; each oscillator's pencil with its own
// window. Run by the x11 test entry; skipped without a display.

#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"
#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wavetableEditorWindowX11Test
{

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
    EXPECT_EQ (panel.tableName, p.oscillatorContent().getTableName (0));
    GuiTest::pump (100);

    // Closing hides; the pending edit is applied by the hidden window.
    panel.frames[0] = WavetableTest::sineFrame();
    panel.frameEdited (true);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    const auto appliedName = p.oscillatorContent().getTableName (0);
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
    const juce::Colour colourA (0xFF36E3D0), colourB (0xFFA77BFF), colourC (0xFFFF6FD8);

    int showingEditorWindows()
    {
        return GuiTest::countOnDesktop<WavetableEditorWindow> ([] (WavetableEditorWindow& w) { return w.isVisible(); });
    }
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
    ASSERT_TRUE (GuiTest::clickCloseButton (*window));
    EXPECT_FALSE (window->isVisible());

    window.reset();
    opener.setLookAndFeel (nullptr);
}

TEST (WavetableEditorWindowX11, EachPencilBringsBackItsPanelsOwnWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor p;
    juce::Component opener;
    std::unique_ptr<WavetableEditorWindow> owned[3]; // one per oscillator panel

    auto& first = WavetableEditorWindow::open (owned[0], p, 0, colourA, opener);
    EXPECT_EQ (&first, owned[0].get());
    GuiTest::pump (50);

    // A's pencil again before an edit was applied: the reload keeps the edit.
    first.getPanel().frames[0] = WavetableTest::sineFrame (0.5f, 2);
    first.getPanel().frameEdited (true);
    EXPECT_EQ (&WavetableEditorWindow::open (owned[0], p, 0, colourA, opener), &first);
    EXPECT_TRUE (p.oscillatorContent().getTableName (0).endsWith (" (edited)"));
    EXPECT_FALSE (first.getPanel().edited);

    // B's pencil while A's window shows: B's own window, on B, in B's colour, beside A's.
    auto& second = WavetableEditorWindow::open (owned[1], p, 1, colourB, opener);
    EXPECT_EQ (&second, owned[1].get());
    EXPECT_EQ (showingEditorWindows(), 2);
    EXPECT_EQ (second.getName(), "Wavetable Editor - OSC B");
    EXPECT_EQ (second.getPanel().accentColour, colourB);
    EXPECT_EQ (first.getName(), "Wavetable Editor - OSC A");
    EXPECT_EQ (first.getPanel().oscIndex, 0);

    // A's window moved to C by its C tab: C's colour on the views and the accented controls.
    first.getPanel().oscButtons[2].triggerClick();
    GuiTest::pump (50);
    EXPECT_EQ (first.getName(), "Wavetable Editor - OSC C");
    EXPECT_EQ (first.getPanel().accentColour, colourC);
    EXPECT_EQ (first.getPanel().brushButtons[3]->accent, colourC);
    EXPECT_EQ (first.getPanel().zoom.accent, colourC);
    EXPECT_EQ (first.getPanel().updateFft.findColour (juce::TextButton::textColourOnId), colourC);

    // A's pencil reloads the oscillator its window edits now; a pending edit goes there first.
    first.getPanel().frames[0] = WavetableTest::sineFrame (0.25f, 2);
    first.getPanel().frameEdited (true);
    EXPECT_EQ (&WavetableEditorWindow::open (owned[0], p, 0, colourA, opener), &first);
    EXPECT_TRUE (p.oscillatorContent().getTableName (2).endsWith (" (edited)"));
    EXPECT_EQ (first.getPanel().oscIndex, 2);
    EXPECT_EQ (first.getName(), "Wavetable Editor - OSC C");

    // C's pencil: C's own window, now a second one on C. An edit applied in it reaches the
    // other one, which holds no edit, so that neither applies a stale copy over the other.
    auto& third = WavetableEditorWindow::open (owned[2], p, 2, colourC, opener);
    EXPECT_EQ (&third, owned[2].get());
    EXPECT_EQ (showingEditorWindows(), 3);
    third.getPanel().frames[1] = WavetableTest::sineFrame (0.75f, 5);
    third.getPanel().frameEdited (true);
    ASSERT_GE (WavetableTest::waitForApply (third.getPanel()), 0.0);
    EXPECT_EQ (first.getPanel().frames, p.oscillatorContent().getTableFrames (2)) << "the other window kept its stale copy";
    EXPECT_EQ (first.getPanel().tableName, p.oscillatorContent().getTableName (2));

    // Closed, a window comes back by its own pencil only.
    second.closeButtonPressed();
    EXPECT_EQ (&WavetableEditorWindow::open (owned[1], p, 1, colourB, opener), &second);
    EXPECT_TRUE (second.isVisible());
    EXPECT_EQ (showingEditorWindows(), 3);

    // Another instance's pencil never takes this instance's window.
    TavrinAudioProcessor other;
    std::unique_ptr<WavetableEditorWindow> otherOwned;
    auto& fourth = WavetableEditorWindow::open (otherOwned, other, 1, colourB, opener);
    EXPECT_EQ (&fourth, otherOwned.get());
    EXPECT_EQ (&fourth.getPanel().processor, &other);
    EXPECT_EQ (&second.getPanel().processor, &p);

    otherOwned.reset();
    for (auto& w : owned)
        w.reset();
}

} // namespace wavetableEditorWindowX11Test
