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
}
