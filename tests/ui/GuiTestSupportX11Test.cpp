// The real-window helpers of the shared GUI test support on an X display: the waits see what
// the message loop brings and give up after their tries, a menu opened through openModal is
// the live one, closeModals leaves nothing open and OnDesktop takes its window off the
// desktop with its scope; an X error does not end the test process. Run by the x11 test
// entry; skipped without a display.

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace guiTestSupportX11Test
{

// The few Xlib types the error test calls through, declared here: <X11/Xlib.h> defines macros
// (KeyPress, None, Bool, Status ...) that would rewrite the code compiled after this file.
struct XlibDisplay;
using XlibWindow = unsigned long;
using XlibStatus = int;
using XlibBool = int;

TEST (GuiTestSupportX11, WaitsSeeWhatTheLoopBringsAndGiveUpAfterTheirTries)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    int calls = 0;
    juce::MessageManager::callAsync ([&calls] { ++calls; });
    EXPECT_TRUE (GuiTest::waitUntil ([&calls] { return calls == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (GuiTest::waitUntil ([] { return false; }, 5, 10));
    EXPECT_EQ (GuiTest::waitFor ([]() -> juce::Component* { return nullptr; }, 5, 10), nullptr);
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 100u) << "each wait pumps its tries";
}

TEST (GuiTestSupportX11, MenuOpensOnADesktopWindowAndEverythingClosesAfterwards)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    juce::Component owner;
    owner.setBounds (60, 60, 240, 120);
    {
        const GuiTest::OnDesktop onScreen (owner);
        ASSERT_TRUE (owner.isShowing());

        juce::PopupMenu menu;
        menu.addItem (1, "One");
        menu.addItem (2, "Two");
        auto* shown = GuiTest::openModal ([&] { menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner)); });
        ASSERT_NE (shown, nullptr) << "no menu opened";
        EXPECT_TRUE (shown->isShowing());
        EXPECT_NE (GuiTest::menuItem (*shown, "Two"), nullptr);
        EXPECT_EQ (GuiTest::menuItem (*shown, "Three"), nullptr);

        GuiTest::closeModals();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (GuiTest::waitForModal (5), nullptr);
    }
    EXPECT_FALSE (owner.isOnDesktop());
}

// An open menu highlights the item under the real pointer, which stays wherever an earlier
// test left it: a window put on the desktop parks it, so a keyboard pick steps from the top
// however long the menu was open first.
TEST (GuiTestSupportX11, AMenuPickStepsFromTheTopWhereverThePointerWasLeft)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // The menu opens at (70, 70) with its first item under (100, 80).
    juce::Desktop::setMousePosition ({ 100, 80 });
    juce::Component owner;
    owner.setBounds (60, 60, 240, 120);
    const GuiTest::OnDesktop onScreen (owner);

    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.addItem (2, "Two");
    menu.addItem (3, "Three");
    int result = -1;
    auto* shown = GuiTest::openModal ([&] {
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ 70, 70, 0, 0 }),
                            [&result] (int r) { result = r; });
    });
    ASSERT_NE (shown, nullptr) << "no menu opened";
    EXPECT_FALSE (shown->getScreenBounds().contains (juce::Desktop::getMousePosition()));

    // A busy machine lets the menu look at the pointer a few times before the keys come.
    const juce::Component::SafePointer<juce::Component> open (shown);
    GuiTest::pump (200);
    ASSERT_NE (open.getComponent(), nullptr) << "the menu closed itself";
    GuiTest::pickFromMenu (*shown, 2);
    EXPECT_EQ (result, 2);
    GuiTest::closeModals();
}

// A request about a window that no longer exists (as a focus query racing the window manager
// makes) is reported by the test binary's handler, as a host's would, and the tests go on.
TEST (GuiTestSupportX11, AnXErrorIsReportedWithoutEndingTheProcess)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE (lib, nullptr);
    auto* open = reinterpret_cast<XlibDisplay* (*) (const char*)> (dlsym (lib, "XOpenDisplay"));
    auto* queryTree = reinterpret_cast<XlibStatus (*) (XlibDisplay*, XlibWindow, XlibWindow*, XlibWindow*, XlibWindow**, unsigned int*)> (dlsym (lib, "XQueryTree"));
    auto* sync = reinterpret_cast<int (*) (XlibDisplay*, XlibBool)> (dlsym (lib, "XSync"));
    auto* close = reinterpret_cast<int (*) (XlibDisplay*)> (dlsym (lib, "XCloseDisplay"));
    ASSERT_TRUE (open && queryTree && sync && close);

    auto* display = open (nullptr);
    ASSERT_NE (display, nullptr);
    XlibWindow root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (queryTree (display, (XlibWindow) 0x7ffffff0, &root, &parent, &children, &count), 0);
    sync (display, 0);
    close (display);
    SUCCEED() << "still running after a BadWindow";
}

} // namespace guiTestSupportX11Test
