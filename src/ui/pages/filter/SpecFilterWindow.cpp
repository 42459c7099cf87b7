/*
 * Joins a SpecFilterEditor to the common curve window, which is built once per holder and reloaded
 * on later requests.
 */
#include "ui/pages/filter/SpecFilterWindow.h"

SpecFilterWindow::SpecFilterWindow (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour, juce::LookAndFeel* lookAndFeelToUse)
    : CurveWindow (titleFor (oscIndex), new SpecFilterEditor (processor, oscIndex, colour), processor, lookAndFeelToUse,
                   { 820, 380, 520, 260, 2400, 1200 })
{
    // The base class receives the editor as a plain component, so the typed pointer is fetched
    // back for open to use.
    editor = dynamic_cast<SpecFilterEditor*> (getContentComponent());
}

SpecFilterWindow::~SpecFilterWindow() = default;

juce::String SpecFilterWindow::titleFor (int oscIndex)
{
    // Index 1 gives "Spectral B Filter Edit"; values outside 0..2 take the nearest letter.
    return "Spectral " + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, oscIndex))) + " Filter Edit";
}

SpecFilterWindow& SpecFilterWindow::open (std::unique_ptr<SpecFilterWindow>& window, juce::Component& owner,
                                          TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour)
{
    if (window != nullptr)
        window->editor->reload();
    else
        window = std::make_unique<SpecFilterWindow> (processor, oscIndex, colour, curveWindowLookAndFeel (owner));

    window->showInFront();
    return *window;
}
