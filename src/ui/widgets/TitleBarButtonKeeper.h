#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Keeps a juce::DocumentWindow's own title-bar buttons (close, minimise, maximise) enabled.

    The keyboard-focus guard keeps the editor's windows from holding the keyboard, so none of
    them ever becomes the active window, and juce::DocumentWindow disables the title-bar
    buttons of an inactive window: its close button would ignore every click. This watches
    the window's buttons, turns each back on whenever the window turns it off, and follows
    the buttons the window makes anew (on a look-and-feel change). A window with a native
    title bar has no such buttons, and this does nothing to it.

    Used by the floating windows and, for the Standalone, on the window that holds the editor.
*/
class TitleBarButtonKeeper : private juce::ComponentListener
{
public:
    /** Starts keeping `window`'s buttons enabled; stops when this goes or the window goes.
        [message] */
    explicit TitleBarButtonKeeper (juce::DocumentWindow& window);
    ~TitleBarButtonKeeper() override;

    /** The window whose buttons are kept, or null once it has gone. [message] */
    juce::DocumentWindow* getWindow() const noexcept;

private:
    void componentChildrenChanged (juce::Component&) override;
    void componentEnablementChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    /** Listens to the window's buttons of now, enabled. */
    void watchButtons();
    void forgetButtons();

    // As a plain component: while the window's bases are destroyed it is no longer a
    // juce::DocumentWindow, and its listeners must still be removed then.
    juce::Component::SafePointer<juce::Component> window;
    juce::Array<juce::Component*> buttons;
};
