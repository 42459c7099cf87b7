#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "ui/FrameClock.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

WavetableEditorWindow::WavetableEditorWindow (TavrinAudioProcessor& processor, int oscillatorIndex, juce::Colour accent,
                                              juce::LookAndFeel* lookAndFeelToUse)
    : juce::DocumentWindow (titleFor (oscillatorIndex), themeWindowColour(), juce::DocumentWindow::closeButton, true)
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
    oscillatorIndex = juce::jlimit (0, 2, oscillatorIndex);

    // Each oscillator panel owns a window, and the A/B/C buttons move a window to another
    // oscillator: a second window beside a showing one could edit the same table from a
    // stale copy, and its apply would undo the first one's edits.
    WavetableEditorWindow* target = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* shown = dynamic_cast<WavetableEditorWindow*> (desktop.getComponent (i));
            shown != nullptr && shown->isVisible() && &shown->getPanel().processor == &processor)
            if (target == nullptr || shown->getPanel().oscIndex == oscillatorIndex)
                target = shown;

    if (target == nullptr)
    {
        if (window == nullptr)
            window = std::make_unique<WavetableEditorWindow> (processor, oscillatorIndex, accent, &opener.getLookAndFeel());
        target = window.get();
    }

    auto& panel = target->getPanel();
    if (panel.oscIndex != oscillatorIndex)
    {
        panel.selectOscillator (oscillatorIndex);
    }
    else
    {
        // A request while an edit waits for its apply must not drop it.
        panel.applyToOscillator();
        panel.loadOscillatorTable();
    }
    panel.setAccentColour (accent);

    target->setVisible (true);
    target->toFront (false);
    return *target;
}
