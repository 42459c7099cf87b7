/*
 * Creates a remap window on first request and afterwards refreshes and shows the same one.
 */
#include "ui/pages/filter/RemapWindow.h"

RemapWindow::RemapWindow (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour, juce::LookAndFeel* lookAndFeelToUse)
    : CurveWindow (titleFor (oscIndex), new RemapEditor (processor, oscIndex, colour), processor, lookAndFeelToUse,
                   { 560, 520, 420, 360, 1600, 1400 })
{
    // A typed view of the content created above, not a second owner.
    editor = dynamic_cast<RemapEditor*> (getContentComponent());
}

RemapWindow::~RemapWindow() = default;

juce::String RemapWindow::titleFor (int oscIndex)
{
    // Index 1 gives B; anything above 2 gives C.
    return "Osc " + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, oscIndex))) + " - Warp Remap";
}

RemapWindow& RemapWindow::open (std::unique_ptr<RemapWindow>& window, juce::Component& owner,
                                TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour)
{
    // A kept window ignores the colour and oscIndex passed here and only reloads its curve.
    if (window != nullptr)
        window->editor->reload();
    else
        window = std::make_unique<RemapWindow> (processor, oscIndex, colour, curveWindowLookAndFeel (owner));

    window->showInFront();
    return *window;
}
