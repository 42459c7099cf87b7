// The keyboard focus guard of a separate window on an X display: while the window has the
// focus, its 100 ms tick and the 60 ms check after a click hand the focus back to the host
// window, unless a modal component is up. Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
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
        show ({ 80, 80 }, 0, false); // the test brings it to the front once the guard watches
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
        Window window;
        KeyboardFocusGuard guard (window, false);
        // The test drives the ticks itself: the guard's frames could tick once the window
        // has the focus, before the wait below sees it.
        guard.stopFrames();
        window.toFront (true);
        GuiTest::waitUntil ([&window] { return window.getPeer()->isFocused(); });
        if (! window.getPeer()->isFocused())
        {
            focusNativeRootWindow = savedHook;
            hostWindowHandle = savedHandle;
            GTEST_SKIP() << "the window manager gave the window no focus";
        }

        guard.timerCallback();
        EXPECT_EQ (handBacks, 1);

        // With a modal component up, the tick hands nothing back.
        juce::Component modal;
        modal.enterModalState (false);
        guard.timerCallback();
        EXPECT_EQ (handBacks, 1);
        modal.exitModalState (0);
        pump (20);

        // The one-shot check after a click.
        const auto now = juce::Time::getCurrentTime();
        const auto before = handBacks;
        guard.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         &window.button, &window.button, now, {}, now, 1, false));
        window.toFront (true);
        pump (150);
        EXPECT_GE (handBacks, before + 1);
    }

    focusNativeRootWindow = savedHook;
    hostWindowHandle = savedHandle;
}

} // namespace focusGuardX11Test
