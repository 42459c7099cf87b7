#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

/*  Real input on the X display, for the x11 tests: the pointer, its buttons and the keys are
    driven through the server's XTEST extension, so the events reach a window as a user's do
    (through the window manager's focus, JUCE's own event loop and its key-state table),
    not through a peer's handler.

    libX11 and libXtst are opened at run time, as the GUI library opens libX11, so that no
    X header (whose macros read as code elsewhere) is included and nothing is linked.
    Header only; message thread; screen coordinates in physical pixels (the x11 tests run
    at a desktop scale of 1).
*/
class RealXInput
{
public:
    RealXInput()
    {
        x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;

        openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
        closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");
        sync = (Sync) dlsym (x11, "XSync");
        stringToKeysym = (StringToKeysym) dlsym (x11, "XStringToKeysym");
        keysymToKeycode = (KeysymToKeycode) dlsym (x11, "XKeysymToKeycode");
        fakeKey = (FakeKey) dlsym (xtst, "XTestFakeKeyEvent");
        fakeButton = (FakeButton) dlsym (xtst, "XTestFakeButtonEvent");
        fakeMotion = (FakeMotion) dlsym (xtst, "XTestFakeMotionEvent");
        queryExtension = (QueryExtension) dlsym (xtst, "XTestQueryExtension");

        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && stringToKeysym != nullptr
            && keysymToKeycode != nullptr && fakeKey != nullptr && fakeButton != nullptr && fakeMotion != nullptr
            && queryExtension != nullptr)
            display = openDisplay (nullptr);

        int event = 0, error = 0, major = 0, minor = 0;
        if (display != nullptr && queryExtension (display, &event, &error, &major, &minor) == 0)
        {
            closeDisplay (display);
            display = nullptr;
        }
    }

    ~RealXInput()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (xtst != nullptr)
            dlclose (xtst);
        if (x11 != nullptr)
            dlclose (x11);
    }

    /** False without a display, either library or the server's XTEST extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Moves the pointer to a point of the screen. */
    void moveTo (juce::Point<int> screen)
    {
        fakeMotion (display, -1, screen.x, screen.y, 0);
        sync (display, 0);
    }

    /** Presses (down true) or releases a mouse button: 1 left, 2 middle, 3 right. */
    void button (bool down, unsigned int number = 1)
    {
        fakeButton (display, number, down ? 1 : 0, 0);
        sync (display, 0);
    }

    /** Presses or releases the key of an X key name ("a", "Down", "Shift_L"); false when
        the keyboard map has no such key. */
    bool key (const char* keysymName, bool down)
    {
        const auto code = keysymToKeycode (display, stringToKeysym (keysymName));
        if (code == 0)
            return false;
        fakeKey (display, code, down ? 1 : 0, 0);
        sync (display, 0);
        return true;
    }

    /** A left click at a point of the screen, the button held for holdMs while the message
        loop runs, then pumpMs more after the release. */
    void click (juce::Point<int> screen, int holdMs = 60, int pumpMs = 150)
    {
        moveTo (screen);
        pumpFor (60);
        button (true);
        pumpFor (holdMs);
        button (false);
        pumpFor (pumpMs);
    }

    /** A key pressed and released, with the message loop run between and after. */
    bool tap (const char* keysymName, int pumpMs = 150)
    {
        if (! key (keysymName, true))
            return false;
        pumpFor (40);
        key (keysymName, false);
        pumpFor (pumpMs);
        return true;
    }

    /** Runs the message loop for a while, so that the events sent reach the windows. */
    static void pumpFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

private:
    using Display = void;
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using Sync = int (*) (Display*, int);
    using StringToKeysym = unsigned long (*) (const char*);
    using KeysymToKeycode = unsigned char (*) (Display*, unsigned long);
    using FakeKey = int (*) (Display*, unsigned int, int, unsigned long);
    using FakeButton = int (*) (Display*, unsigned int, int, unsigned long);
    using FakeMotion = int (*) (Display*, int, int, int, unsigned long);
    using QueryExtension = int (*) (Display*, int*, int*, int*, int*);

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    StringToKeysym stringToKeysym = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    FakeKey fakeKey = nullptr;
    FakeButton fakeButton = nullptr;
    FakeMotion fakeMotion = nullptr;
    QueryExtension queryExtension = nullptr;

    RealXInput (const RealXInput&) = delete;
    RealXInput& operator= (const RealXInput&) = delete;
};
