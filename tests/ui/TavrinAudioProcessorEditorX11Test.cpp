// The editor in a real window on an X display: mouse-ups anywhere reach the undo history, a
// tab click switches the page without an undo step, the grip resizes the window, and a theme
// change is painted in bands only the first time, its old picture painted into memory made
// while the theme menu was open.
// Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/look/KeptComponentImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

namespace tavrinAudioProcessorEditorX11Test
{

namespace
{
    using GuiTest::pump;

    /** The editor on the desktop, driven through its peer like a real mouse. */
    struct OnScreen
    {
        explicit OnScreen (TavrinAudioProcessorEditor& e) : editor (e)
        {
            editor.setTopLeftPosition (40, 40);
            GuiTest::showOnDesktop (editor, 200);
        }

        ~OnScreen() { editor.removeFromDesktop(); }

        /** A mouse event through the peer stamped `stamp` (Time::currentTimeMillis), as the X
            server stamps a real mouse's events when they happen however late the window reads
            them; sent once that time has come, then 20 ms pumped. Double-clicks and long
            presses are judged on these stamps, so a window busy with a press (or a test busy
            pumping) does not turn two quick clicks into two single ones. */
        void sendStamped (juce::Point<int> at, juce::ModifierKeys mods, juce::int64 stamp)
        {
            while (juce::Time::currentTimeMillis() < stamp)
                pump (5);
            editor.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                                juce::MouseInputSource::defaultPressure, 0.0f, stamp);
            pump (20);
        }

        void drag (juce::Point<int> from, juce::Point<int> to)
        {
            GuiTest::dragThroughPeer (editor, from, to, 20);
            pump (50);
        }

        void click (juce::Point<int> at) { drag (at, at); }

        TavrinAudioProcessorEditor& editor;
    };
}

TEST (TavrinAudioProcessorEditorX11, MouseUpsPushUndoStepsOnlyForChangedSounds)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11mouseup");
    auto& manager = PresetManager::of (f.processor);
    OnScreen screen (f.open());
    manager.pushHistory();
    const auto steps = manager.getHistory().size();

    screen.click (f.editor->pageTabs[2].getBounds().getCentre());
    EXPECT_EQ (f.editor->currentPage, 2);
    EXPECT_EQ (manager.getHistory().size(), steps);

    auto* volume = f.processor.apvts.getParameter ("mainVol");
    const auto before = volume->getValue();
    const auto knob = f.editor->mainKnob.getBounds().getCentre();
    screen.drag (knob, knob + juce::Point<int> (0, -40));
    EXPECT_NE (volume->getValue(), before);
    EXPECT_EQ (manager.getHistory().size(), steps + 1);
}

TEST (TavrinAudioProcessorEditorX11, GripDragResizesTheWindowAndDoubleClickReturnsTo100)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11grip");
    OnScreen screen (f.open());
    const auto grip = f.editor->resizeGrip.getBounds().getCentre();

    // On a display too small for it, the drag stops at the largest size that fits.
    const auto largest = f.editor->largestFittingScale();
    screen.drag (grip, grip + juce::Point<int> (160, 200));
    pump (300); // the window manager's answers to the resizes arrive
    EXPECT_NEAR (f.editor->currentScale, juce::jmin (1.2315f, largest), 1.0e-3f);
    EXPECT_EQ (f.editor->getWidth(), juce::roundToInt (1600.0f * f.editor->currentScale));
    EXPECT_EQ (f.editor->getPeer()->getBounds().getWidth(), f.editor->getWidth());
    // The old picture shown stretched over the new size gives way to the new one, band by band.
    for (int waited = 0; waited < 3000 && f.editor->changePreview.isShowing(); waited += 50)
        pump (50);
    EXPECT_FALSE (f.editor->changePreview.isShowing());

    // The grip moved with the window: find it anew, in window pixels.
    const auto moved = f.editor->getLocalArea (&f.editor->root, f.editor->resizeGrip.getBounds()).getCentre();
    // A double-click as a hand makes it: presses 200 ms apart, each held 80 ms.
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto start = juce::Time::currentTimeMillis();
    screen.sendStamped (moved, {}, start);
    screen.sendStamped (moved, left, start);
    screen.sendStamped (moved, {}, start + 80);
    // A press takes the window's picture for the change ahead.
    EXPECT_TRUE (f.editor->changePreview.isPreparedForChange());
    screen.sendStamped (moved, left, start + 200);
    screen.sendStamped (moved, {}, start + 280);
    pump (300);
    EXPECT_FLOAT_EQ (f.editor->currentScale, 1.0f);
    EXPECT_EQ (f.editor->getWidth(), 1600);
}

// In a window at rest the pages keep their pictures without being repainted: a first change
// into another theme shows the old picture and then the new theme band by band; a little
// after the last band the pages keep their pictures in it, and going back and forth between
// the two themes repaints at once, with no bands.
TEST (TavrinAudioProcessorEditorX11, AFirstThemeChangeIsPaintedInBandsAndAChangeBackAtOnce)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11theme", 3);
    OnScreen screen (f.open());
    auto& editor = *f.editor;
    // Every page and panel showing holds a picture in the theme.
    const auto allKeep = [&] (int theme) { return KeptComponentImage::showingHoldPicturesIn (editor.root, theme); };

    ASSERT_TRUE (GuiTest::waitUntil ([&] { return allKeep (3); }, 300));
    editor.setTheme (1);
    EXPECT_TRUE (editor.changePreview.isShowing());
    EXPECT_TRUE (GuiTest::waitUntil ([&] { return ! editor.changePreview.isShowing(); }, 300));
    EXPECT_TRUE (GuiTest::waitUntil ([&] { return allKeep (1); }, 300));

    for (const auto theme : { 3, 1 })
    {
        editor.setTheme (theme);
        EXPECT_FALSE (editor.changePreview.isShowing()) << theme;
        pump (50);
    }
}

TEST (TavrinAudioProcessorEditorX11, OpeningTheThemeOrSizeMenuTakesTheOldPictureOfTheChangeAhead)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11changemenus");
    OnScreen screen (f.open());
    auto& editor = *f.editor;
    pump (100);

    const std::pair<juce::Component*, std::function<void()>> menus[] {
        { &editor.themesButton, [&] { editor.setTheme (1); } },
        { &editor.sizeBox, [&] { editor.setInterfaceScale (1.25f); } },
    };
    for (const auto& [control, change] : menus)
    {
        SCOPED_TRACE (control == &editor.sizeBox ? "size box" : "themes button");
        ASSERT_FALSE (editor.changePreview.isPreparedForChange());
        screen.click (editor.getLocalPoint (control, control->getLocalBounds().getCentre()));
        EXPECT_TRUE (GuiTest::waitUntil ([&] { return editor.changePreview.isPreparedForChange(); },
                                         TavrinAudioProcessorEditor::menuPrepareDelayMs + 300));
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);

        // The change takes that picture.
        change();
        EXPECT_TRUE (editor.changePreview.isShowing());
        EXPECT_FALSE (editor.changePreview.isPreparedForChange());
        editor.changePreview.finish();
        pump (100);
    }
}

} // namespace tavrinAudioProcessorEditorX11Test
