#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The window-manager states of a floating window that is shown again after it was hidden.

    The GUI library tells the window manager a desktop window's keep-above state (and whether
    it stays off the taskbar) once, in the window's state property, when it creates the
    window. A window manager removes that property when the window is withdrawn (hidden), as
    the desktop standard asks, so a window shown again is managed as an ordinary one: the
    editor's window, raised by a click or by the focus hand-back, then covers it, while the
    GUI library still counts it above the editor and drops the editor's clicks in its area.

    Message thread only.
*/
namespace WindowManagerStates
{
    /** [message] For a desktop window about to be shown (not yet mapped): writes the states it
        was created with back into its window-manager state property, so that the window
        manager takes them up again when it maps the window. Does nothing without a display or
        for a window that is not on the desktop. */
    void restoreBeforeShowing (juce::Component& window);
}
