#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Runs an action of the snapshot tool once a component is on screen. A pop-up menu closes at
    once while none of the process's windows has the focus, so an action that opens one also
    waits for the focus, or runs anyway after about two seconds. An action whose component
    never shows (another page was asked for) or goes away is dropped after about eight
    seconds. Message thread only.
*/
namespace WhenShowing
{
    void run (juce::Component& component, bool needsFocus, std::function<void()> action);

    /** As run with the focus, for an action that opens a pop-up menu. In a long run of views
        the focus flag can still be set from the window before, and the menu then closes as
        soon as it opens: when no menu is up about 300 ms after the action, the window is
        brought to the front with the focus and the action runs again, up to three times. */
    void runMenu (juce::Component& component, std::function<void()> action);

    /** The actions whose component shows that are still waiting or checking: a capture
        waits for none to be left. */
    int pending();

    /** True while a pop-up menu window is on the desktop and visible. */
    bool menuShowing();
}
