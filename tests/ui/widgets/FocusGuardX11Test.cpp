// The keyboard focus guard of a separate window on an X display: while the window has the
// focus, its 100 ms tick and the 60 ms check after a click hand the focus back to the host
// window, unless a modal component is up; the hand-back focuses the host's own top-level
// window, not the window manager's frame around it. Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
#include "support/XScreen.h"
#include "ui/widgets/FocusGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace focusGuardX11Test
{

namespace
{
using GuiTest::pump;

struct Window : GuiTest::TestWindow
{
    Window()
    {
        button.setBounds (10, 10, 60, 24);
        addAndMakeVisible (button);
        setSize (160, 80);
        show ({ 80, 80 }, 0, false); // the test brings it to the front and waits for the focus
    }
    juce::TextButton button { "b" };
};
} // namespace

TEST (KeyboardFocusGuardX11, SeparateWindowHandsTheFocusBackUnlessAModalIsUp)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    int handBacks = 0;
    const auto savedHook = focusNativeRootWindow;
    const auto savedHandle = hostWindowHandle;
    int fakeHost = 0;
    hostWindowHandle = &fakeHost;
    focusNativeRootWindow = [&] (void*) { ++handBacks; };

    {
        // The guard comes once the window has the focus: the window manager focuses a new
        // window when it maps it, which a busy machine can get to before or after a guard made
        // at once would have ticked for the first time.
        Window window;
        window.toFront (true);
        GuiTest::waitUntil ([&window] { return window.getPeer()->isFocused(); });
        if (! window.getPeer()->isFocused())
        {
            focusNativeRootWindow = savedHook;
            hostWindowHandle = savedHandle;
            GTEST_SKIP() << "the window manager gave the window no focus";
        }

        // Its first tick runs in its constructor; then the test drives the ticks itself.
        KeyboardFocusGuard guard (window, false);
        guard.stopFrames();
        EXPECT_EQ (handBacks, 1);
        guard.timerCallback();
        EXPECT_EQ (handBacks, 2);

        // With a modal component up, the tick hands nothing back.
        juce::Component modal;
        modal.enterModalState (false);
        guard.timerCallback();
        EXPECT_EQ (handBacks, 2);
        modal.exitModalState (0);
        pump (20);

        // The one-shot check after a click.
        const auto now = juce::Time::getCurrentTime();
        const auto before = handBacks;
        guard.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         &window.button, &window.button, now, {}, now, 1, false));
        window.toFront (true);
        EXPECT_TRUE (GuiTest::waitUntil ([&] { return handBacks >= before + 1; })) << "no hand-back after the click";
    }

    focusNativeRootWindow = savedHook;
    hostWindowHandle = savedHandle;
}

TEST (KeyboardFocusGuardX11, HandBackFocusesTheHostWindowItselfNotItsFrame)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::XScreen screen;
    ASSERT_TRUE (screen.usable());

    const auto savedHandle = hostWindowHandle;
    Window host, other;
    host.setName ("focus-host");
    other.setName ("focus-other");
    other.setTopLeftPosition (300, 80);
    other.toFront (true);
    if (! GuiTest::waitUntil ([&] { return other.getPeer()->isFocused(); }, 300, 10))
        GTEST_SKIP() << "the window manager gave the other window no focus";
    ASSERT_FALSE (host.getPeer()->isFocused());

    hostWindowHandle = host.getPeer()->getNativeHandle();
    bringHostWindowToFront();
    const auto hostWindow = (GuiTest::XScreen::Window) (juce::pointer_sized_uint) hostWindowHandle;
    EXPECT_TRUE (GuiTest::waitUntil ([&] { return screen.focusWindow() == hostWindow; }, 300, 10))
        << "the focus went to window " << (juce::int64) screen.focusWindow() << ", not to the host's " << (juce::int64) hostWindow;
    EXPECT_TRUE (GuiTest::waitUntil ([&] { return host.getPeer()->isFocused(); }, 300, 10)) << "the host window knows it has the keys";
    hostWindowHandle = savedHandle;
}

} // namespace focusGuardX11Test
