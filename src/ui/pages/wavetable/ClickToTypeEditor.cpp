/*
 * Wants keyboard focus from a press until focus leaves; the flag must be set before
 * grabKeyboardFocus, which otherwise passes focus elsewhere.
 */
#include "ui/pages/wavetable/ClickToTypeEditor.h"

ClickToTypeEditor::ClickToTypeEditor()
{
    setWantsKeyboardFocus (false);
}

void ClickToTypeEditor::mouseDown (const juce::MouseEvent& e)
{
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    juce::TextEditor::mouseDown (e);
}

void ClickToTypeEditor::focusLost (juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    setWantsKeyboardFocus (false);
}
