#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The dialogs of the arpeggiator panel: a name prompt (an alert window with one text editor
    named "name", an OK button answering 1 with Return and "Cancel" answering 0 with Escape),
    a Replace / Cancel question and a warning message.

    All are asynchronous and go through Prompts, so tests without a display can catch a
    dialog and answer it. Callers hold a weak reference to their owner in the answer.
    Message thread only.
*/
namespace ArpPrompts
{
    /** What a name prompt shows. */
    struct NameRequest
    {
        juce::String title, message, text, okText;
    };

    /** Receives the button's result (1 OK, 0 Cancel) and the editor's text. */
    using NameAnswer = std::function<void (int result, const juce::String& text)>;
    /** Receives true for the confirming button. */
    using Confirmation = std::function<void (bool confirmed)>;

    /** [message] A modal alert window without icon, centred on associated, deleted when
        dismissed. */
    void askName (const NameRequest& request, juce::Component* associated, NameAnswer answer);
    /** [message] An OK/Cancel box with the question icon. */
    void confirm (const juce::String& title, const juce::String& question, const juce::String& okText,
                  Confirmation answer);
    /** [message] An asynchronous warning box. */
    void warn (const juce::String& title, const juce::String& message);
}
