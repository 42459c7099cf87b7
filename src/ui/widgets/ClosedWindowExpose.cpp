#include "ui/widgets/ClosedWindowExpose.h"

#include "ui/widgets/XlibCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
int closedWindowExposePeers = 0;
}

void ClosedWindowExpose::checkFrame()
{
    const auto peers = juce::ComponentPeer::getNumPeers();
    const auto fewer = peers < closedWindowExposePeers;
    closedWindowExposePeers = peers;
    if (fewer && peers > 0)
        if (auto* peer = juce::ComponentPeer::getPeer (0))
            wake (peer->getNativeHandle());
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
        x.changeProperty (display, window, atom, 31 /* XA_STRING */, 8, 0 /* PropModeReplace */, &none, 0);
    });
#else
    juce::ignoreUnused (nativeHandle);
#endif
}
