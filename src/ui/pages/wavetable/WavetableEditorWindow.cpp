#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "ui/FrameClock.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/WindowManagerStates.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

WavetableEditorWindow::WavetableEditorWindow (TavrinAudioProcessor& processor, int oscillatorIndex, juce::Colour accent,
                                              juce::LookAndFeel* lookAndFeelToUse)
    : juce::DocumentWindow (titleFor (oscillatorIndex), themeWindowColour(), juce::DocumentWindow::closeButton, true),
      keys (*this, processor)
{
    if (lookAndFeelToUse != nullptr)
        setLookAndFeel (lookAndFeelToUse);

    panel = new WavetableEditorPanel (processor, oscillatorIndex, accent);
    setContentOwned (panel, false);

    panelRef = panel;
    panel->addMouseListener (&valueEntry, true);

    setUsingNativeTitleBar (false);
    setTitleBarHeight (24);
    setResizable (true, true);
    setResizeLimits (900, 560, 3000, 1800);
    setAlwaysOnTop (true);
    centreWithSize (1180, 700);

    focusGuard = std::make_unique<KeyboardFocusGuard> (*this, false);

    panel->onOscillatorChanged = [this] (int index) { setName (titleFor (index)); };
    panel->onApplied = [] (const WavetableEditorPanel& applied) { reloadOthersOn (applied); };
}

WavetableEditorWindow::~WavetableEditorWindow()
{
    setLookAndFeel (nullptr);
    ValueEntryListener::detach (panelRef, valueEntry);
    focusGuard.reset();
}

void WavetableEditorWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);
    FrameClock::notePainted();
}

void WavetableEditorWindow::setVisible (bool shouldBeVisible)
{
    if (shouldBeVisible && ! isVisible())
        WindowManagerStates::restoreBeforeShowing (*this);
    juce::DocumentWindow::setVisible (shouldBeVisible);
}

void WavetableEditorWindow::closeButtonPressed()
{
    setVisible (false);
}

juce::String WavetableEditorWindow::titleFor (int oscillatorIndex)
{
    return "Wavetable Editor - OSC " + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, oscillatorIndex)));
}

WavetableEditorWindow& WavetableEditorWindow::open (std::unique_ptr<WavetableEditorWindow>& window,
                                                    TavrinAudioProcessor& processor, int oscillatorIndex,
                                                    juce::Colour accent, juce::Component& opener)
{
    if (window == nullptr)
    {
        window = std::make_unique<WavetableEditorWindow> (processor, juce::jlimit (0, 2, oscillatorIndex), accent,
                                                          &opener.getLookAndFeel());
    }
    else
    {
        // The window reloads the oscillator it edits now (its A/B/C buttons may have moved
        // it); an edit still waiting for its apply goes to that oscillator first.
        auto& panel = window->getPanel();
        panel.applyToOscillator();
        panel.loadOscillatorTable();
    }

    window->setVisible (true);
    window->toFront (false);
    return *window;
}

void WavetableEditorWindow::reloadOthersOn (const WavetableEditorPanel& applied)
{
    // Two windows may edit one oscillator (a window's A/B/C buttons move it to another
    // oscillator): one that has no edit of its own takes up the table the other applied, so
    // that a later edit in it does not apply a stale copy over the other's work.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* other = dynamic_cast<WavetableEditorWindow*> (desktop.getComponent (i)); other != nullptr && other->panel != nullptr)
        {
            auto& panel = *other->panel;
            if (&panel != &applied && &panel.processor == &applied.processor && panel.oscIndex == applied.oscIndex && ! panel.edited)
                panel.loadOscillatorTable();
        }
}
