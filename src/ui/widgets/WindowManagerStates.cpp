/*
 * Puts a window's taskbar and keep-above states back into its _NET_WM_STATE property. The entry
 * point at the end derives the state names from the component and its peer, then the Linux writer
 * merges them with what the property already holds. Other platforms only compute the names and
 * write nothing. The merge runs inside a single display connection, so the read and the write both
 * use atoms from the same server.
 */
#include "ui/widgets/WindowManagerStates.h"

#include "ui/widgets/XlibCalls.h"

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
void writeWindowStates (void* handle, const juce::StringArray& names)
{
    if (handle == nullptr || names.isEmpty())
        return;

    const auto& x = XlibCalls::get();
    x.withDisplay ([&] (void* display)
    {
        using Atom = XlibCalls::Atom;
        // The native handle is an X window id carried in a pointer, so it is converted as a number
        // and never dereferenced.
        const auto window = (XlibCalls::Window) (juce::pointer_sized_uint) handle;
        constexpr Atom atomType = 4; // XA_ATOM
        const auto stateProperty = x.internAtom (display, "_NET_WM_STATE", 0);

        // Keeps whatever else the property holds; adds the missing states.
        std::vector<long> atoms;
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // A result of 0 is Xlib's success code. The read starts at offset 0, covers up to 64 items
        // and leaves the property in place.
        if (x.getWindowProperty (display, window, stateProperty, 0, 64, 0, atomType, &actualType, &actualFormat, &count,
                                 &remaining, &data) == 0
            && data != nullptr)
        {
            // Xlib hands out format-32 items as an array of long, even where long is 64 bits wide,
            // so the data is read as long and not as a 32-bit type.
            if (actualType == atomType && actualFormat == 32)
                for (unsigned long i = 0; i < count; ++i)
                    atoms.push_back (reinterpret_cast<const long*> (data)[i]);
            // Xlib allocates the buffer even if its type or format was not accepted above, so it
            // is freed in either case.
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
        // Replace mode overwrites the whole property, which is why the atoms read earlier are
        // written back together with the new ones.
        if (changed)
            x.changeProperty (display, window, stateProperty, atomType, 32, 0 /* PropModeReplace */,
                              reinterpret_cast<const unsigned char*> (atoms.data()), (int) atoms.size());
    });
}
#endif
} // namespace

namespace WindowManagerStates
{
void restoreBeforeShowing (juce::Component& window)
{
    // A component that is not on the desktop itself would return its parent's peer, and the states
    // would then go to the wrong window.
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
