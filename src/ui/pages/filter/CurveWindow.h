#pragma once

#include "ui/widgets/FloatingWindowKeys.h"
#include "ui/widgets/FocusGuard.h"
#include "ui/widgets/TitleBarButtonKeeper.h"
#include "ui/widgets/ValueEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The floating window of a curve editor: close button only, a 24-pixel title bar of our own,
    a corner resizer within fixed limits, always on top, centred at its start size, in the
    theme's window colour. It owns its editor, a keyboard focus guard and typed value entry
    for the editor's controls. Closing only hides it: its owner creates it once and shows the
    same window on every request. Message thread only; needs a display.
*/
class CurveWindow : public juce::DocumentWindow
{
public:
    struct Size
    {
        int width, height, minWidth, minHeight, maxWidth, maxHeight;
    };

    /** Takes ownership of editor, which edits processor's sound. A null look-and-feel keeps
        the default one. */
    CurveWindow (const juce::String& title, juce::Component* editor, juce::AudioProcessor& processor,
                 juce::LookAndFeel* lookAndFeelToUse, Size size);
    ~CurveWindow() override;

    /** Hides the window. */
    void closeButtonPressed() override;
    /** Shows or hides the window; shown again, it keeps its place above the other windows
        (see WindowManagerStates). */
    void setVisible (bool shouldBeVisible) override;
    /** Tells the frame clock that the window painted (see FrameClock::notePainted). */
    void paintOverChildren (juce::Graphics&) override;

    /** [message] Shows the window in front without taking the keyboard focus. */
    void showInFront();

    std::unique_ptr<KeyboardFocusGuard> focusGuard;
    ValueEntryListener valueEntry;

private:
    TitleBarButtonKeeper titleBarButtons { *this }; // the focus guard keeps the window inactive
    juce::WeakReference<juce::Component> listenedEditor;
    FloatingWindowKeys keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveWindow)
};

/** [message] The look-and-feel a window opened from owner takes: that of owner or of its
    nearest parent that has one, else the default one. */
juce::LookAndFeel* curveWindowLookAndFeel (juce::Component& owner);
