#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
/** The few Xlib calls the editor makes itself (the window manager's states of a window, the
    host window's raise and focus), loaded from libX11 at run time as the GUI library loads
    it: the plug-in has no link-time X11 dependency and does nothing without a display. No
    Xlib header is included (its macros read as code elsewhere); the types are declared
    here. [message] */
struct XlibCalls
{
    using Window = unsigned long;
    using Atom = unsigned long;
    using ErrorHandler = int (*) (void*, void*);

    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    int (*sync) (void*, int) = nullptr;
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    int (*free) (void*) = nullptr;
    int (*queryTree) (void*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*raiseWindow) (void*, Window) = nullptr;
    int (*setInputFocus) (void*, Window, int, unsigned long) = nullptr;
    Atom (*internAtom) (void*, const char*, int) = nullptr;
    int (*getWindowProperty) (void*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*, unsigned long*,
                              unsigned char**) = nullptr;
    int (*changeProperty) (void*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;

    /** The calls, loaded once; every pointer stays null where libX11 is missing. */
    static const XlibCalls& get();

    /** Runs call (display) on a connection of its own with X errors ignored (a window may be
        destroyed meanwhile, and Xlib's default handler would end the process on that
        BadWindow) until the server has answered its requests. Nothing without libX11 or a
        display. */
    template <typename Call>
    void withDisplay (Call&& call) const
    {
        if (! loaded)
            return;
        auto* display = openDisplay (nullptr);
        if (display == nullptr)
            return;
        const auto previousHandler = setErrorHandler ([] (void*, void*) { return 0; });
        call (display);
        sync (display, 0);
        setErrorHandler (previousHandler);
        closeDisplay (display);
    }

private:
    bool loaded = false;
};
#endif
