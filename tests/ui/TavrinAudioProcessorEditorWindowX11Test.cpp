// The editor inside a document window of its own, as the Standalone holds it, on an X
// display: help tips show on hover while a window of another client has the keyboard focus;
// at any size the window stays on its display, and the size box offers only what fits it; a
// click on a preset row takes the keyboard from the search field at once.
// Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
#include "support/XConnection.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/ScreenFit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavrinAudioProcessorEditorWindowX11Test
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
            setTopLeftPosition (40, 40);
        }

        ~EditorWindow() override { clearContentComponent(); }

        void closeButtonPressed() override {}
    };

    /** A window of another X client, as a host's own window beside the plug-in's, which takes
        the keyboard focus: the process is then not the active application. Xlib is loaded as
        the GUI library loads it; errors (a window the window manager has not mapped yet) are
        ignored while it lives. */
    struct ForeignWindow : private GuiTest::XConnection
    {
        /** A small window at the given screen position. */
        explicit ForeignWindow (juce::Point<int> position)
        {
            load (createWindow, "XCreateSimpleWindow");
            load (mapRaised, "XMapRaised");
            load (destroyWindow, "XDestroyWindow");
            load (moveWindow, "XMoveWindow");
            load (setInputFocus, "XSetInputFocus");
            load (sync, "XSync");
            if (! open())
                return;
            window = createWindow (display, defaultRoot (display), position.x, position.y, 200, 100, 0, 0, 0);
            mapRaised (display, window);
            sync (display, 0);
            at = position;
        }

        ~ForeignWindow()
        {
            if (display == nullptr)
                return;
            destroyWindow (display, window);
            sync (display, 0);
        }

        /** Moves the window where it was asked to be (a window manager may place it elsewhere
            when it maps it), then asks for the keyboard focus; false when there is no window. */
        bool focus()
        {
            if (display == nullptr)
                return false;
            moveWindow (display, window, at.x, at.y);
            setInputFocus (display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
            sync (display, 0);
            return true;
        }

        unsigned long window = 0;
        juce::Point<int> at;
        unsigned long (*createWindow) (void*, unsigned long, int, int, unsigned int, unsigned int, unsigned int, unsigned long,
                                       unsigned long) = nullptr;
        int (*mapRaised) (void*, unsigned long) = nullptr;
        int (*destroyWindow) (void*, unsigned long) = nullptr;
        int (*moveWindow) (void*, unsigned long, int, int) = nullptr;
        int (*setInputFocus) (void*, unsigned long, int, unsigned long) = nullptr;
        int (*sync) (void*, int) = nullptr;
    };
}

TEST (TavrinAudioProcessorEditorWindowX11, HelpTipsShowOnHoverWhileAnotherWindowHasTheFocus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11tips");
    ASSERT_TRUE (GlobalPrefs::get().prefHelpTips);
    auto& editor = f.open();
    EditorWindow window (editor);
    GuiTest::showOnDesktop (window, 200, false);
    juce::Desktop::setMousePosition ({ 0, 0 });

    // Clear of the editor's window, in the display's far corner.
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    ForeignWindow host (area.getBottomRight() - juce::Point<int> (260, 160));
    pump (300); // the window manager maps it
    if (! host.focus() || ! GuiTest::waitUntil ([] { return ! juce::Process::isForegroundProcess(); }, 100))
        GTEST_SKIP() << "the keyboard focus could not be given to another window";

    auto& button = editor.themesButton;
    juce::Desktop::setMousePosition (button.getScreenBounds().getCentre());
    const auto shown = GuiTest::waitUntil ([&] {
        auto* tips = editor.tooltips.getWindow();
        return tips != nullptr && tips->isVisible();
    }, 200);
    EXPECT_TRUE (shown) << "no tip 2 s after the pointer came to rest on THEMES";
    EXPECT_FALSE (juce::Process::isForegroundProcess());
    if (auto* tips = editor.tooltips.getWindow())
    {
        EXPECT_EQ (tips->getTipFor (button).toStdString(), "Interface theme");
    }

    juce::Desktop::setMousePosition ({ 0, 0 });
    pump (50);
}

TEST (TavrinAudioProcessorEditorWindowX11, TheWindowStaysOnItsDisplayAtEverySize)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11screenfit");
    // Stored by a larger screen: restored within this one's.
    f.state().setProperty ("uiScale", 2.0, nullptr);
    auto& editor = f.open();
    EditorWindow window (editor);
    GuiTest::showOnDesktop (window, 200);
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    const auto largest = editor.largestFittingScale();
    EXPECT_LT (largest, 2.0f + 1.0e-6f);
    EXPECT_FLOAT_EQ (editor.currentScale, juce::jmin (2.0f, largest));
    EXPECT_TRUE (area.contains (window.getScreenBounds())) << window.getScreenBounds().toString() << " on " << area.toString();

    for (const auto scale : { 1.25f, 1.5f, 2.0f })
    {
        // Near the right edge, where the larger window would reach past it.
        window.setTopLeftPosition (area.getRight() - 400, area.getY() + 40);
        pump (100);
        editor.setInterfaceScale (scale);
        pump (200);
        EXPECT_FLOAT_EQ (editor.currentScale, juce::jmin (scale, largest)) << scale;
        EXPECT_EQ (editor.getWidth(), juce::roundToInt (1600.0f * editor.currentScale)) << scale;
        EXPECT_TRUE (area.contains (window.getScreenBounds())) << scale << ": " << window.getScreenBounds().toString() << " on "
                                                              << area.toString();
    }

    // The size box's menu offers the sizes that fit, and always the smallest.
    editor.sizeBox.showPopup();
    pump (100);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
    for (int id = 1; id <= 6; ++id)
    {
        const auto scale = TavrinAudioProcessorEditor::scaleTable[(size_t) id - 1];
        EXPECT_EQ (editor.sizeBox.isItemEnabled (id), id == 1 || ScreenFit::fits (scale, largest)) << scale;
    }
}

TEST (TavrinAudioProcessorEditorWindowX11, AClickOnAPresetRowTakesTheKeyboardFromTheSearchField)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11searchfocus");
    ASSERT_FALSE (GlobalPrefs::get().prefShortcuts);
    auto state = f.processor.apvts.copyState();
    stripUiProperties (state);
    for (const auto* name : { "Lead One", "Lead Two" })
        ASSERT_TRUE (writePresetFile (getUserPresetsFolder().getChildFile ("Lead").getChildFile (juce::String (name) + ".tavrin"),
                                      state, { name, "Me", "Lead", {} }));
    PresetManager::of (f.processor).rescan();

    auto& editor = f.open();
    EditorWindow window (editor);
    GuiTest::showOnDesktop (window, 200);
    if (! GuiTest::waitUntil ([&] { return window.getPeer()->isFocused(); }, 200))
        GTEST_SKIP() << "the window manager gave the window no focus";
    editor.toggleBrowser();
    pump (300);

    auto& browser = editor.presetBrowser;
    ASSERT_TRUE (browser.isShowing());
    const auto at = [&] (juce::Component& c, juce::Point<int> p) { return window.getLocalPoint (&c, p); };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto click = [&] (juce::Point<int> p)
    {
        GuiTest::sendMouse (window, p, {});
        GuiTest::sendMouse (window, p, left);
        GuiTest::sendMouse (window, p, {});
    };

    auto& search = browser.searchField;
    click (at (search, search.getLocalBounds().getCentre()));
    ASSERT_NE (search.getEditor(), nullptr);
    ASSERT_TRUE (search.getEditor()->hasKeyboardFocus (false));
    for (const auto c : juce::String ("lead"))
        window.getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    pump (100);
    ASSERT_EQ (search.getText(), "lead");
    ASSERT_EQ (browser.visibleRows.size(), 2u);

    // The click ends the typing at once: a key pressed before the window is handed back to
    // the host, a little after the mouse-up, must not edit the search text.
    auto& table = browser.table;
    click (at (table, table.getRowPosition (1, true).getCentre()));
    EXPECT_FALSE (search.getEditor()->hasKeyboardFocus (false));
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::shiftModifier, 0));
    pump (100);
    EXPECT_EQ (search.getText(), "lead");
}

} // namespace tavrinAudioProcessorEditorWindowX11Test
