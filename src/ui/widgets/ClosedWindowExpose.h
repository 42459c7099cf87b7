#pragma once

/*  Lets the GUI library repaint what a closed window of the process uncovered (a dialog, a
    menu, a floating window).

    On X11 the library destroys a window and then waits for the server's answer, which reads
    every event behind it into Xlib's queue, the expose events of the windows under the closed
    one among them; but it looks at that queue only when more data comes in on its
    connection. Until then the closed window's picture stays on the screen, until the mouse
    next moves over the window or anything else sends it an event. A frame that misses a
    native window the last one saw (a menu that closed, also as a dialog opened in its place)
    therefore changes a property of one of the remaining windows over a connection of its
    own: the server's notice of it wakes the library's connection, which then handles the
    queue. Message thread only; nothing without a display.
*/
namespace ClosedWindowExpose
{
    /** [message] Each frame: when a native window of the last call has gone, wakes the GUI
        library's X connection. Allocates only when the windows change. */
    void checkFrame();

    /** [message] The wake itself: a property change on the native window handle. */
    void wake (void* nativeHandle);
}
