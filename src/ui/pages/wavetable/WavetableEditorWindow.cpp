#include "ui/pages/wavetable/WavetableEditorWindow.h"

#include "ui/FrameClock.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

WavetableEditorWindow::WavetableEditorWindow (TavrinAudioProcessor& processor, int oscillatorIndex, juce::Colour accent,
                                              juce::LookAndFeel* lookAndFeel)
    : juce::DocumentWindow (titleFor (oscillatorIndex), themeWindowColour(), juce::DocumentWindow::closeButton, true)
{
    if (lookAndFeel != nullptr)
        setLookAndFeel (lookAndFeel);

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

void WavetableEditorWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    for (auto* button : { getCloseButton(), getMinimiseButton(), getMaximiseButton() })
        if (button != nullptr)
            button->setEnabled (true);
}

juce::String WavetableEditorWindow::titleFor (int oscillatorIndex)
{
    return "Wavetable Editor - OSC " + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, oscillatorIndex)));
}

void WavetableEditorWindow::open (std::unique_ptr<WavetableEditorWindow>& window, TavrinAudioProcessor& processor,
                                  int oscillatorIndex, juce::Colour accent, juce::Component& opener)
{
    if (window == nullptr)
        window = std::make_unique<WavetableEditorWindow> (processor, oscillatorIndex, accent, &opener.getLookAndFeel());
    else
        window->getPanel().loadOscillatorTable();

    window->setVisible (true);
    window->toFront (false);
}
