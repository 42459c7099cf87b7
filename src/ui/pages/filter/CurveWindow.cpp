/*
 * Runs the floating window around a curve editor. The constructor hands the editor to the window
 * and listens to its mouse events; closing only hides the window, and showInFront() brings it
 * back. The destructor undoes the links before the members they rely on go away.
 */
#include "ui/pages/filter/CurveWindow.h"

#include "ui/FrameClock.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/WindowManagerStates.h"

CurveWindow::CurveWindow (const juce::String& title, juce::Component* editor, juce::AudioProcessor& processor,
                          juce::LookAndFeel* lookAndFeelToUse, Size size)
    : juce::DocumentWindow (title, currentPalette.header, juce::DocumentWindow::closeButton, true),
      keys (*this, processor)
{
    if (lookAndFeelToUse != nullptr)
        setLookAndFeel (lookAndFeelToUse);

    // The window now deletes the editor; false keeps it from resizing itself to fit.
    setContentOwned (editor, false);
    listenedEditor = editor;
    editor->addMouseListener (&valueEntry, true);

    setUsingNativeTitleBar (false);
    setTitleBarHeight (24);
    setResizable (true, false);
    setResizeLimits (size.minWidth, size.minHeight, size.maxWidth, size.maxHeight);
    setAlwaysOnTop (true);
    centreWithSize (size.width, size.height);
    focusGuard = std::make_unique<KeyboardFocusGuard> (*this, false);
}

CurveWindow::~CurveWindow()
{
    setLookAndFeel (nullptr);
    // valueEntry dies before the base class deletes the editor, so it must stop listening here.
    // The weak reference turns null if the editor has already gone.
    ValueEntryListener::detach (listenedEditor, valueEntry);
    focusGuard.reset();
}

void CurveWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);
    FrameClock::notePainted();
}

void CurveWindow::setVisible (bool shouldBeVisible)
{
    // Only a change from hidden to shown needs the restore, which must come before the window
    // appears.
    if (shouldBeVisible && ! isVisible())
        WindowManagerStates::restoreBeforeShowing (*this);
    juce::DocumentWindow::setVisible (shouldBeVisible);
}

void CurveWindow::closeButtonPressed()
{
    setVisible (false);
}

void CurveWindow::showInFront()
{
    setVisible (true);
    toFront (false);
}

juce::LookAndFeel* curveWindowLookAndFeel (juce::Component& owner)
{
    // A component without a look-and-feel of its own takes its nearest parent's, else the
    // default one.
    return &owner.getLookAndFeel();
}
