#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    An owner's tooltip window that exists only while the mouse is over the owner or one of its
    children. A juce::TooltipWindow polls the mouse eight times a second and makes the desktop
    poll it ten times a second (on X11 each poll is a round trip to the display server), which
    an editor left open beside a host should not pay while the mouse is elsewhere.

    The window is made on the first mouse entry while enabled and dropped, after the event, once
    the mouse has left the owner. Its tips show whether or not the process is the active
    application: the keyboard focus guard keeps clicks from activating the window, so in a host
    it never is, and the Standalone only once its title bar was clicked. The owner must outlive
    this. Message thread only.
*/
class HoverTooltips final : public juce::MouseListener, private juce::AsyncUpdater
{
public:
    HoverTooltips (juce::Component& owner, int millisecondsBeforeTipAppears);
    ~HoverTooltips() override;

    /** [message] Follows the help-tips preference: off drops the window at once. */
    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const noexcept { return enabled; }

    /** The tooltip window while the mouse is over the owner, else nullptr. */
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

    /** The tooltip window itself: a juce::TooltipWindow that does not ask whether the process
        is the active application before it shows a tip. */
    class Window final : public juce::TooltipWindow
    {
    public:
        using juce::TooltipWindow::TooltipWindow;

        /** [message] The tip of c unless a mouse button is down or a modal component blocks c. */
        juce::String getTipFor (juce::Component& c) override;
    };

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void handleAsyncUpdate() override;

    juce::Component& owner;
    const int delayMs;
    bool enabled = false;
    std::unique_ptr<Window> window;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};
