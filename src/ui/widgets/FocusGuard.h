#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Keeps a plug-in window from holding the keyboard focus (which would steal the host's
    shortcuts) except inside text editors and components carrying the "keepFocus" property,
    takes it from a text field when something else is pressed, and hands the focus back to the
    host's main window after a click.

    Host-window mode guards the editor inside the host's window; separate-window mode guards
    a page's own document window, which also hands the focus back on its 100 ms tick, unless
    the windows keep the keyboard (windowsKeepKeyboard). The
    periodic rule covers the visible branches, and the whole tree on its first run and on every
    tenth; a component the pointer enters gets it with its parents at once, so a branch hidden
    at the last run cannot take the focus on a click.

    The ticks are a slow poll of the frame clock on the target (a timer of its own would wake
    the interface between the display's frames): they run while the target shows, and at once
    when it comes into view.
    Message thread only. The guard must not outlive its target.
*/
class KeyboardFocusGuard : public FrameTimer, public juce::MouseListener
{
public:
    KeyboardFocusGuard (juce::Component& target, bool hostWindowMode);
    ~KeyboardFocusGuard() override;

    void timerCallback() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    /** A press on a component that keeps no focus ends typing into a text field of the window
        at once: the pressed control takes no focus, and keys pressed before the hand-back
        after the mouse-up would still edit the field. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Component& target;
    const bool hostWindowMode;
    int tickCount = 6;

    /** The rule's runs so far; the first and every fullRuleEvery-th walk the whole tree, the
        others only its visible branches. */
    int ruleRuns = 0;
    static constexpr int fullRuleEvery = 10;

    /** [message] The ticks' period in ms: the no-focus rule runs every 600 ms; a
        separate-window guard ticks every 100 ms to hand the focus back and runs the rule on
        every sixth tick. */
    int tickMs() const noexcept { return hostWindowMode ? 600 : 100; }

    /** [message] Delay of the hand-back check after a mouse-up, in ms. */
    int handBackDelayMs() const noexcept { return hostWindowMode ? 400 : 60; }

private:
    void pointerOver (const juce::MouseEvent&);
};

/** [message] True when c or one of its ancestors is a TextEditor or has "keepFocus". */
bool hasKeepFocus (const juce::Component* c);

/** [message] Makes c and its subtree stop wanting or grabbing the keyboard focus, sparing
    TextEditors and "keepFocus" components with everything inside them. */
void applyNoFocusRule (juce::Component& c);

/** [message] The same rule for c and the branches below it that are visible: a hidden branch
    (most of an editor's pages) is passed over whole. */
void applyNoFocusRuleToVisible (juce::Component& c);

/** [message] The rule for c and each parent up to, not including, top, unless c is inside a
    protected subtree. */
void applyNoFocusRuleAbove (juce::Component* c, const juce::Component& top);

/** [message] True when the plug-in's windows may keep the computer keyboard: keyboard shortcuts
    are on, or the process is the Standalone app, which is its own host (no other window there
    wants the keys). The editor then carries "keepFocus" and hands nothing back after a click,
    and the floating windows keep the focus the user gives them. */
bool windowsKeepKeyboard();

/** [message] Gives away the keyboard focus and brings the stored host window to the front. */
void bringHostWindowToFront();

/** Native handle of the editor's top-level window, stored by host-window-mode guards; null
    until the first one ticks. */
extern void* hostWindowHandle;

/** The platform step of bringHostWindowToFront: focus the top-level ancestor of a native
    window. Replaceable so tests can watch it; the default uses X11 when a display exists. */
extern std::function<void (void* nativeHandle)> focusNativeRootWindow;
