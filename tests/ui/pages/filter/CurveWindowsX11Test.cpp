// The two curve windows and the real pop-up menus on an X display: titles, sizes and limits,
// close hides, the next open shows the same window with the current curve. Run by the x11
// test entry; skipped without a display.

#include "plugin/content/CurveState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/pages/filter/RemapWindow.h"
#include "ui/pages/filter/SpecFilterMini.h"
#include "ui/pages/filter/SpecFilterWindow.h"

#include "plugin/OscCurveServices.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace curveWindowsX11Test
{

namespace
{
    using GuiTest::pump;

    // Looks only at the environment, so a DISPLAY that is set but cannot be reached still counts
    // as present.
    bool haveDisplay() { return std::getenv ("DISPLAY") != nullptr; }

    /** Runs show, waits up to a second for a window to appear, then dismisses every open
        menu; true when one was open. */
    bool menuOpens (const std::function<void()>& show)
    {
        auto& desktop = juce::Desktop::getInstance();
        // Taken before show runs, because the wait below detects the menu as a change in this
        // count.
        const auto before = desktop.getNumComponents();
        show();
        // A menu shown from a synthetic click may close itself once it sees no real mouse
        // press: look as soon as its window exists.
        GuiTest::waitUntil ([&] { return desktop.getNumComponents() != before; }, 200, 5);
        // The answer comes from the dismissal and not from the window count: another kind of
        // window would end the wait early but still give false.
        const auto dismissed = juce::PopupMenu::dismissAllActiveMenus();
        // A menu window that is still closing could otherwise be counted in the next call's
        // starting number.
        pump (50);
        return dismissed;
    }

    /** Checks a window's title, start size, limits and flags. */
    void expectWindow (CurveWindow& window, const juce::String& title, juce::Rectangle<int> minMax, int width, int height)
    {
        EXPECT_EQ (window.getName(), title);
        EXPECT_EQ (window.getWidth(), width);
        EXPECT_EQ (window.getHeight(), height);
        auto* limits = window.getConstrainer();
        // A failed ASSERT leaves only this helper, before the null pointer is used; the calling
        // test carries on.
        ASSERT_NE (limits, nullptr);
        // minMax is four limits packed in a rectangle, not an area: x and y are the smallest width
        // and height, width and height the largest. { 520, 260, 2400, 1200 } allows 520 x 260 up
        // to 2400 x 1200.
        EXPECT_EQ (limits->getMinimumWidth(), minMax.getX());
        EXPECT_EQ (limits->getMinimumHeight(), minMax.getY());
        EXPECT_EQ (limits->getMaximumWidth(), minMax.getWidth());
        EXPECT_EQ (limits->getMaximumHeight(), minMax.getHeight());
        EXPECT_TRUE (window.isAlwaysOnTop());
        EXPECT_FALSE (window.isUsingNativeTitleBar());
        EXPECT_EQ (window.getTitleBarHeight(), 24);
        EXPECT_NE (window.getCloseButton(), nullptr);
        EXPECT_EQ (window.getMinimiseButton(), nullptr);
        EXPECT_EQ (window.getMaximiseButton(), nullptr);
        EXPECT_TRUE (window.isVisible());
    }
}

// Opens, closes and reopens the window through one unique_ptr. The second open must find the
// hidden window there and show it again instead of building another.
TEST (CurveWindowsX11, SpectralWindowOpensOnceAndShowsTheCurrentCurveEachTime)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    // Declared before the panel and the window so that it outlives both; the window has to pick it
    // up from the panel.
    juce::LookAndFeel_V4 lookAndFeel;
    juce::Component panel;
    panel.setLookAndFeel (&lookAndFeel);
    std::unique_ptr<SpecFilterWindow> window;

    // The window belongs to the unique_ptr, so this raw pointer is good until window.reset()
    // below.
    auto* first = &SpecFilterWindow::open (window, panel, processor, 1, juce::Colours::orange);
    expectWindow (*first, "Spectral B Filter Edit", { 520, 260, 2400, 1200 }, 820, 380);
    EXPECT_EQ (&first->getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (first->getContentComponent(), first->editor);
    EXPECT_EQ (first->editor->oscIndex, 1);

    first->closeButtonPressed();
    EXPECT_FALSE (first->isVisible());

    // The curve changes while the window is hidden, so finding 16 points afterwards means the
    // reopened editor took the new curve and did not keep its old points.
    processor.curveState().setSpectralCurve (1, specFilterPreset (11));
    // Differs from the 820 x 380 start size, so a reopen that went back to the default would show
    // up.
    first->setSize (700, 300);
    auto* second = &SpecFilterWindow::open (window, panel, processor, 1, juce::Colours::orange);
    EXPECT_EQ (second, first);
    EXPECT_TRUE (second->isVisible());
    EXPECT_EQ (second->getWidth(), 700) << "keeps its last size";
    EXPECT_EQ (second->editor->points.size(), 16u);
    savePng (second->createComponentSnapshot (second->getLocalBounds()), "specfilter-window");

    // The window goes first, while the panel and its look and feel are still in place.
    window.reset();
    panel.setLookAndFeel (nullptr);
}

// The same open, hide and reopen cycle for the remap window, here for index 2, which the title
// shows as Osc C.
TEST (CurveWindowsX11, RemapWindowOpensOnceAndShowsTheCurrentCurveEachTime)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    juce::Component panel;
    std::unique_ptr<RemapWindow> window;

    auto* first = &RemapWindow::open (window, panel, processor, 2, juce::Colours::orange);
    expectWindow (*first, "Osc C - Warp Remap", { 420, 360, 1600, 1400 }, 560, 520);
    EXPECT_EQ (SpecFilterWindow::titleFor (0), "Spectral A Filter Edit");
    EXPECT_EQ (RemapWindow::titleFor (0), "Osc A - Warp Remap");

    first->closeButtonPressed();
    EXPECT_FALSE (first->isVisible());
    // Preset 6 has 17 points, the count the editor must show after reopening.
    processor.curveState().setRemapCurve (2, remapPreset (6));
    EXPECT_EQ (&RemapWindow::open (window, panel, processor, 2, juce::Colours::orange), first);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->editor->points.size(), 17u);
    savePng (first->createComponentSnapshot (first->getLocalBounds()), "remap-window");
    window.reset();
}

TEST (CurveWindowsX11, RealPopupMenusShowAndDismissWithoutAChange)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    processor.curveState().setSpectralCurve (0, specFilterPreset (1));
    // Curves are compared as text, which covers the whole shape in a single check.
    const auto before = Mod::shapeToString (processor.curveState().spectralCurve (0));

    SpecFilterMini mini (processor, 0, juce::Colours::orange);
    mini.setBounds (100, 100, 200, 38);
    const GuiTest::OnDesktop miniOnScreen (mini, 0, false, 0);

    std::unique_ptr<SpecFilterWindow> specWindow;
    std::unique_ptr<RemapWindow> remapWindow;
    juce::Component panel;
    auto& spectral = SpecFilterWindow::open (specWindow, panel, processor, 0, juce::Colours::orange);
    auto& remap = RemapWindow::open (remapWindow, panel, processor, 0, juce::Colours::orange);

    // A menu closes at once while none of the process's windows has the focus.
    remap.toFront (true);
    GuiTest::waitUntil ([] { return juce::Process::isForegroundProcess(); });
    // Without focus a menu would vanish before it could be seen, so the test skips instead of
    // reporting a false failure. GTEST_SKIP returns at once, hence the teardown before it.
    if (! juce::Process::isForegroundProcess())
    {
        specWindow.reset();
        remapWindow.reset();
        mini.removeFromDesktop();
        GTEST_SKIP() << "the window manager gave the windows no focus";
    }

    const auto rightClick = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (menuOpens ([&] { mini.mouseDown (panelMouse (mini, { 20.0f, 10.0f }, { 20.0f, 10.0f }, rightClick)); }))
        << "the mini view's menu";
    // The opposite case: no window appears, so the wait runs to its limit and nothing is there to
    // dismiss.
    EXPECT_FALSE (menuOpens ([&] { mini.mouseDown (panelMouse (mini, { 20.0f, 10.0f })); })) << "a left click shows nothing";
    // triggerClick only posts the click; the menu appears once the message loop runs during the
    // wait in menuOpens.
    EXPECT_TRUE (menuOpens ([&] { spectral.editor->presetsButton.triggerClick(); })) << "the spectral presets";
    EXPECT_TRUE (menuOpens ([&] { remap.editor->presetsButton.triggerClick(); })) << "the remap presets";

    // Each menu was dismissed without a choice, so the spectral curve must still be preset 1 and
    // the remap curve still the identity.
    EXPECT_EQ (Mod::shapeToString (processor.curveState().spectralCurve (0)), before);
    EXPECT_TRUE (isIdentityCurve (processor.curveState().remapCurve (0)));

    specWindow.reset();
    remapWindow.reset();
    mini.removeFromDesktop();
}

} // namespace curveWindowsX11Test
