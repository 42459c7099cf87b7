// The wavetable editor's window among the editor's windows, driven by real pointer events
// through the window manager: shown again after it was closed, dragged by its title bar past
// the display's bottom edge and brought back by its pencil, it stays above the editor's
// window, and once closed, a click where it lay reaches the control under it.
// Run by the x11 test entry; skipped without a display.

#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "support/GuiTestSupport.h"
#include "support/RealXInput.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wavetableEditorStackingX11Test
{

namespace
{
    using GuiTest::pump;

    /** A window as the Standalone's: the editor is its content and sizes it. */
    struct EditorWindow : juce::DocumentWindow
    {
        explicit EditorWindow (TavrinAudioProcessorEditor& editor)
            : juce::DocumentWindow ("Tavrin", juce::Colours::black, juce::DocumentWindow::closeButton)
        {
            setContentNonOwned (&editor, true);
        }

        ~EditorWindow() override { clearContentComponent(); }

        void closeButtonPressed() override {}
    };

    juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }
}

TEST (WavetableEditorStackingX11, ShownAgainDraggedAndRaisedByItsPencilItStaysAboveTheEditor)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::RealXInput x;
    if (! x.usable())
        GTEST_SKIP() << "needs the X test extension";

    EditorFixture f ("x11wtstacking");
    auto& editor = f.open();
    EditorWindow window (editor);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Low on the display, so that the editor window's keyboard bar lies near its bottom edge.
    window.setTopLeftPosition (area.getX() + 100, area.getBottom() - window.getHeight() - 20);
    ASSERT_TRUE (GuiTest::showOnDesktop (window, 300));

    auto& oscA = *editor.oscPage.panels()[0];
    auto& oscC = *editor.oscPage.panels()[2];

    // Another floating window opened and closed first, by pointer.
    x.click (centreOf (oscA.pencilButton), 400);
    ASSERT_NE (oscA.wavetableEditor, nullptr);
    ASSERT_TRUE (GuiTest::waitUntilShowing (*oscA.wavetableEditor, 200));
    x.click (centreOf (*oscA.wavetableEditor->getCloseButton()), 300);
    ASSERT_FALSE (oscA.wavetableEditor->isVisible());

    // C's window: opened, placed over the editor's keyboard bar, closed and opened again.
    x.click (centreOf (oscC.pencilButton), 400);
    ASSERT_NE (oscC.wavetableEditor, nullptr);
    auto& wt = *oscC.wavetableEditor;
    ASSERT_TRUE (GuiTest::waitUntilShowing (wt, 200));
    const auto oscMap = centreOf (editor.keyboardBar.oscMapButton);
    wt.setTopLeftPosition (window.getX() + 200, oscMap.y - 700 + 60);
    pump (300);
    x.click (centreOf (*wt.getCloseButton()), 300);
    ASSERT_FALSE (wt.isVisible());
    x.click (centreOf (oscC.pencilButton), 500);
    ASSERT_TRUE (wt.isVisible());

    // A drag of its title bar 300 px down, its bottom past the display's edge.
    const auto grip = wt.getScreenPosition() + juce::Point<int> (wt.getWidth() / 3, 12);
    x.drag (grip, grip + juce::Point<int> (0, 300), 20, 500);
    EXPECT_GT (wt.getScreenBounds().getBottom(), area.getBottom());
    EXPECT_TRUE (x.isAbove (wt, window)) << "behind the editor after the drag";

    // Its pencil, then the focus hand-back to the editor's window: still in front.
    x.click (centreOf (oscC.pencilButton), 600);
    EXPECT_TRUE (wt.isVisible());
    EXPECT_TRUE (x.isAbove (wt, window)) << "behind the editor after its pencil";

    // Closed by its close button, a click where it lay reaches OSC MAP under it.
    ASSERT_TRUE (wt.getScreenBounds().contains (oscMap));
    x.click (centreOf (*wt.getCloseButton()), 300);
    EXPECT_FALSE (wt.isVisible());
    x.click (oscMap, 300);
    EXPECT_TRUE (editor.oscMapWindow.isVisible()) << "the click did not reach OSC MAP";

    x.moveTo (area.getBottomRight() - juce::Point<int> (1, 1));
}

} // namespace wavetableEditorStackingX11Test
