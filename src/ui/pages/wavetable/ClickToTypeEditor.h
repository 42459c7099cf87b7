#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text editor that takes the keyboard focus only when clicked and gives up wanting it
    again when the focus leaves, so that the window around it keeps the arrow keys except
    while the user types into it. Message thread.
*/
class ClickToTypeEditor : public juce::TextEditor
{
public:
    ClickToTypeEditor();

    void mouseDown (const juce::MouseEvent&) override;
    void focusLost (juce::Component::FocusChangeType) override;
};
