/*
 * Compares the process's native windows with those of the previous call and, when one has gone,
 * pokes a remaining window through a harmless property change.
 */
#include "ui/widgets/ClosedWindowExpose.h"

#include "ui/widgets/XlibCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace
{
/** The native windows seen at the last frame. A menu that closes as a dialog opens leaves the
    count as it was: the windows themselves are compared. */
std::vector<void*>& closedWindowExposeSeen()
{
    static std::vector<void*> seen;
    return seen;
}
}

void ClosedWindowExpose::checkFrame()
{
    auto& seen = closedWindowExposeSeen();
    const auto peers = juce::ComponentPeer::getNumPeers();
    bool gone = false;
    for (auto* handle : seen)
    {
        bool present = false;
        for (int i = 0; i < peers && ! present; ++i)
            present = juce::ComponentPeer::getPeer (i)->getNativeHandle() == handle;
        gone = gone || ! present;
    }

    // A newly opened window refreshes the list but causes no wake. Without the refresh, a closed
    // window would count as gone on every later frame.
    if (gone || (int) seen.size() != peers)
    {
        seen.clear();
        for (int i = 0; i < peers; ++i)
            seen.push_back (juce::ComponentPeer::getPeer (i)->getNativeHandle());
    }
    // With no window left there is nothing to repaint and no handle to use.
    if (gone && peers > 0)
        wake (juce::ComponentPeer::getPeer (0)->getNativeHandle());
}

void ClosedWindowExpose::wake (void* nativeHandle)
{
#if JUCE_LINUX
    if (nativeHandle == nullptr)
        return;
    const auto& x = XlibCalls::get();
    x.withDisplay ([&] (void* display)
    {
        const auto window = (XlibCalls::Window) (juce::pointer_sized_uint) nativeHandle;
        const auto atom = x.internAtom (display, "_TAVRIN_EXPOSE_WAKE", 0);
        const unsigned char none = 0;
        // Writes zero elements, so none only supplies a valid pointer; the server reports the
        // change even when the value stays empty.
        x.changeProperty (display, window, atom, 31 /* XA_STRING */, 8, 0 /* PropModeReplace */, &none, 0);
    });
#else
    juce::ignoreUnused (nativeHandle);
#endif
}
