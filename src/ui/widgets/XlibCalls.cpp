/*
 * Fills the table of Xlib function pointers from libX11 on the first get() and returns that same
 * table from then on. The loaded flag becomes true only if all the functions were found, and
 * withDisplay relies on it before calling through them.
 */
#include "ui/widgets/XlibCalls.h"

#if JUCE_LINUX
 #include <dlfcn.h>

 #include <type_traits>

const XlibCalls& XlibCalls::get()
{
    static const XlibCalls calls = [] {
        XlibCalls x;
        // The library handle is never closed, because the pointers must stay valid for the life of
        // the process.
        auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (lib == nullptr)
            return x;
        // Casts to the field's own type, so each signature is declared only in the header; a
        // symbol that is not found leaves null.
        const auto load = [lib] (auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype (f)>> (dlsym (lib, name)); };
        load (x.openDisplay, "XOpenDisplay");
        load (x.closeDisplay, "XCloseDisplay");
        load (x.sync, "XSync");
        load (x.setErrorHandler, "XSetErrorHandler");
        load (x.free, "XFree");
        load (x.queryTree, "XQueryTree");
        load (x.raiseWindow, "XRaiseWindow");
        load (x.setInputFocus, "XSetInputFocus");
        load (x.internAtom, "XInternAtom");
        load (x.getWindowProperty, "XGetWindowProperty");
        load (x.changeProperty, "XChangeProperty");
        x.loaded = x.openDisplay && x.closeDisplay && x.sync && x.setErrorHandler && x.free && x.queryTree && x.raiseWindow
                   && x.setInputFocus && x.internAtom && x.getWindowProperty && x.changeProperty;
        return x;
    }();
    return calls;
}
#endif
