#pragma once

#include "support/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

/*  Real input for the tests with windows (the suites named *X11): pointer moves, button
    presses and key strokes made by the X server's test extension, so that they reach the
    windows as a user's do, through the window manager, which raises and focuses windows on
    its own; and the server's stacking order of the top-level windows. Xlib and its test
    extension are loaded at run time, as the GUI library loads Xlib; usable() is false without
    them or without a display. The message loop runs after every event, so the test's own
    windows take it in. Message thread only.
*/
namespace GuiTest
{
    class RealXInput
    {
    public:
        RealXInput()
        {
            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
            if (x11 == nullptr || xtst == nullptr)
                return;
            load (x11, openDisplay, "XOpenDisplay");
            load (x11, closeDisplay, "XCloseDisplay");
            load (x11, sync, "XSync");
            load (x11, defaultRoot, "XDefaultRootWindow");
            load (x11, queryTree, "XQueryTree");
            load (x11, xfree, "XFree");
            load (x11, stringToKeysym, "XStringToKeysym");
            load (x11, keysymToKeycode, "XKeysymToKeycode");
            load (x11, setErrorHandler, "XSetErrorHandler");
            load (xtst, fakeMotion, "XTestFakeMotionEvent");
            load (xtst, fakeButton, "XTestFakeButtonEvent");
            load (xtst, fakeKey, "XTestFakeKeyEvent");
            if (openDisplay && closeDisplay && sync && defaultRoot && queryTree && xfree && stringToKeysym && keysymToKeycode
                && setErrorHandler && fakeMotion && fakeButton && fakeKey)
                display = openDisplay (nullptr);
            if (display != nullptr)
                previousHandler = setErrorHandler ([] (void*, void*) { return 0; });
        }

        ~RealXInput()
        {
            if (display != nullptr)
            {
                sync (display, 0);
                setErrorHandler (previousHandler);
                closeDisplay (display);
            }
        }

        bool usable() const noexcept { return display != nullptr; }

        /** Moves the pointer to a screen position; pumps `pumpMs`. */
        void moveTo (juce::Point<int> screen, int pumpMs = 20)
        {
            fakeMotion (display, -1, screen.x, screen.y, 0);
            flush (pumpMs);
        }

        /** Presses or releases the left button where the pointer is; pumps `pumpMs`. */
        void button (bool down, int pumpMs = 30)
        {
            fakeButton (display, 1, down ? 1 : 0, 0);
            flush (pumpMs);
        }

        /** Moves there, presses and releases the left button; pumps `pumpMs` after. */
        void click (juce::Point<int> screen, int pumpMs = 150)
        {
            moveTo (screen, 40);
            button (true, 40);
            button (false, pumpMs);
        }

        /** Presses at from, moves in `steps` steps to to, releases there; pumps `pumpMs` after. */
        void drag (juce::Point<int> from, juce::Point<int> to, int steps = 20, int pumpMs = 150)
        {
            moveTo (from, 40);
            button (true, 40);
            for (int i = 1; i <= steps; ++i)
                moveTo (from + (to - from) * i / steps, 15);
            button (false, pumpMs);
        }

        /** Types the text key by key (letters, digits and spaces; capitals with Shift); pumps
            `pumpMs` after. */
        void type (const juce::String& text, int pumpMs = 100)
        {
            for (auto c : text)
            {
                const bool shifted = juce::CharacterFunctions::isUpperCase (c);
                const auto name = c == ' ' ? juce::String ("space") : juce::String::charToString (juce::CharacterFunctions::toLowerCase (c));
                if (shifted)
                    key ("Shift_L", true);
                key (name, true);
                key (name, false);
                if (shifted)
                    key ("Shift_L", false);
            }
            flush (pumpMs);
        }

        /** Presses and releases one key by its keysym name ("Return", "Escape", "a"); false
            when the keyboard has no such key. */
        bool press (const juce::String& keysymName, int pumpMs = 100)
        {
            const auto known = key (keysymName, true);
            key (keysymName, false);
            flush (pumpMs);
            return known;
        }

        /** Presses or releases one key by its keysym name, as a held key; false when the
            keyboard has no such key. */
        bool key (const juce::String& keysymName, bool down)
        {
            const auto keycode = keysymToKeycode (display, stringToKeysym (keysymName.toRawUTF8()));
            if (keycode != 0)
                fakeKey (display, keycode, down ? 1 : 0, 0);
            sync (display, 0);
            pump (15);
            return keycode != 0;
        }

        /** The place of the top-level window (the window manager's frame) holding a native
            window in the server's stacking order, bottom first; -1 when it is not found. */
        int stackingIndex (void* nativeHandle)
        {
            const auto top = topLevelOf ((unsigned long) (juce::pointer_sized_uint) nativeHandle);
            unsigned long rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            int index = -1;
            if (top != 0 && queryTree (display, defaultRoot (display), &rootReturn, &parent, &children, &count) != 0)
                for (unsigned int i = 0; i < count; ++i)
                    if (children[i] == top)
                        index = (int) i;
            if (children != nullptr)
                xfree (children);
            return index;
        }

        /** True when window a's top-level window lies above b's. */
        bool isAbove (juce::Component& a, juce::Component& b)
        {
            auto *pa = a.getPeer(), *pb = b.getPeer();
            return pa != nullptr && pb != nullptr && stackingIndex (pa->getNativeHandle()) > stackingIndex (pb->getNativeHandle());
        }

    private:
        void flush (int pumpMs)
        {
            sync (display, 0);
            pump (pumpMs);
        }

        unsigned long topLevelOf (unsigned long window)
        {
            for (int depth = 0; window != 0 && depth < 64; ++depth)
            {
                unsigned long rootReturn = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;
                if (queryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
                    return 0;
                if (children != nullptr)
                    xfree (children);
                if (parent == rootReturn)
                    return window;
                window = parent;
            }
            return 0;
        }

        template <typename Function>
        static void load (void* lib, Function& f, const char* name)
        {
            f = (Function) dlsym (lib, name);
        }

        using ErrorHandler = int (*) (void*, void*);
        void* x11 = nullptr;
        void* xtst = nullptr;
        void* display = nullptr;
        ErrorHandler previousHandler = nullptr;
        void* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (void*) = nullptr;
        int (*sync) (void*, int) = nullptr;
        unsigned long (*defaultRoot) (void*) = nullptr;
        int (*queryTree) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*) = nullptr;
        int (*xfree) (void*) = nullptr;
        unsigned long (*stringToKeysym) (const char*) = nullptr;
        unsigned char (*keysymToKeycode) (void*, unsigned long) = nullptr;
        ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
        int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
        int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
        int (*fakeKey) (void*, unsigned int, int, unsigned long) = nullptr;

        JUCE_DECLARE_NON_COPYABLE (RealXInput)
    };
}
