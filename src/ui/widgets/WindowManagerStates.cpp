#include "ui/widgets/WindowManagerStates.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

#include <algorithm>
#include <vector>

namespace
{
/** The states the GUI library gives a window with these traits when it creates it. */
juce::StringArray windowStatesFor (bool alwaysOnTop, bool appearsOnTaskbar)
{
    juce::StringArray names;
    if (! appearsOnTaskbar)
        names.add ("_NET_WM_STATE_SKIP_TASKBAR");
    if (alwaysOnTop)
        names.add ("_NET_WM_STATE_ABOVE");
    return names;
}

#if JUCE_LINUX
// libX11 is loaded at run time, as the GUI library and the focus guard load it: the plug-in
// has no link-time X11 dependency and does nothing without a display.
using XWindowId = unsigned long;
using XAtomId = unsigned long;

struct WindowStateXApi
{
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    XAtomId (*internAtom) (void*, const char*, int) = nullptr;
    int (*getWindowProperty) (void*, XWindowId, XAtomId, long, long, int, XAtomId, XAtomId*, int*, unsigned long*,
                              unsigned long*, unsigned char**) = nullptr;
    int (*changeProperty) (void*, XWindowId, XAtomId, XAtomId, int, int, const unsigned char*, int) = nullptr;
    int (*free) (void*) = nullptr;
    using ErrorHandler = int (*) (void*, void*);
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    int (*sync) (void*, int) = nullptr;

    static const WindowStateXApi& get()
    {
        static const WindowStateXApi api = [] {
            WindowStateXApi a;
            if (auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            {
                a.openDisplay = (decltype (a.openDisplay)) dlsym (lib, "XOpenDisplay");
                a.closeDisplay = (decltype (a.closeDisplay)) dlsym (lib, "XCloseDisplay");
                a.internAtom = (decltype (a.internAtom)) dlsym (lib, "XInternAtom");
                a.getWindowProperty = (decltype (a.getWindowProperty)) dlsym (lib, "XGetWindowProperty");
                a.changeProperty = (decltype (a.changeProperty)) dlsym (lib, "XChangeProperty");
                a.free = (decltype (a.free)) dlsym (lib, "XFree");
                a.setErrorHandler = (decltype (a.setErrorHandler)) dlsym (lib, "XSetErrorHandler");
                a.sync = (decltype (a.sync)) dlsym (lib, "XSync");
            }
            return a;
        }();
        return api;
    }

    bool usable() const
    {
        return openDisplay && closeDisplay && internAtom && getWindowProperty && changeProperty && free && setErrorHandler
            && sync;
    }
};

void writeWindowStates (void* handle, const juce::StringArray& names)
{
    const auto& x = WindowStateXApi::get();
    if (handle == nullptr || names.isEmpty() || ! x.usable())
        return;
    auto* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return;

    // The window may be destroyed meanwhile: Xlib's default handler would end the process on
    // that BadWindow. Errors are ignored until the requests have been answered.
    const auto previousHandler = x.setErrorHandler ([] (void*, void*) { return 0; });

    const auto window = (XWindowId) (juce::pointer_sized_uint) handle;
    constexpr XAtomId atomType = 4; // XA_ATOM
    const auto stateProperty = x.internAtom (display, "_NET_WM_STATE", 0);

    // Keeps whatever else the property holds; adds the missing states.
    std::vector<long> atoms;
    XAtomId actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (x.getWindowProperty (display, window, stateProperty, 0, 64, 0, atomType, &actualType, &actualFormat, &count,
                             &remaining, &data) == 0
        && data != nullptr)
    {
        if (actualType == atomType && actualFormat == 32)
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back (reinterpret_cast<const long*> (data)[i]);
        x.free (data);
    }

    bool changed = false;
    for (const auto& name : names)
    {
        const auto atom = (long) x.internAtom (display, name.toRawUTF8(), 0);
        if (std::find (atoms.begin(), atoms.end(), atom) == atoms.end())
        {
            atoms.push_back (atom);
            changed = true;
        }
    }
    if (changed)
        x.changeProperty (display, window, stateProperty, atomType, 32, 0 /* PropModeReplace */,
                          reinterpret_cast<const unsigned char*> (atoms.data()), (int) atoms.size());

    x.sync (display, 0);
    x.setErrorHandler (previousHandler);
    x.closeDisplay (display);
}
#endif
} // namespace

namespace WindowManagerStates
{
void restoreBeforeShowing (juce::Component& window)
{
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    if (peer == nullptr)
        return;
    const auto names = windowStatesFor (window.isAlwaysOnTop(),
                                        (peer->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar) != 0);
#if JUCE_LINUX
    writeWindowStates (peer->getNativeHandle(), names);
#else
    juce::ignoreUnused (names);
#endif
}
} // namespace WindowManagerStates
