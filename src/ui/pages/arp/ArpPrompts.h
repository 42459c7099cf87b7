#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The dialogs of the arpeggiator panel: a name prompt (an alert window with one text editor
    named "name", an OK button answering 1 with Return and "Cancel" answering 0 with Escape),
    a Replace / Cancel question and a warning message.

    All are asynchronous and go through replaceable presenters, so tests without a display
    can catch a dialog and answer it. Callers hold a weak reference to their owner in the
    answer. Message thread only.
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

    using NamePresenter = void (*) (const NameRequest& request, juce::Component* associated, NameAnswer answer);
    using ConfirmPresenter = void (*) (const juce::String& title, const juce::String& question,
                                       const juce::String& okText, Confirmation answer);
    using MessagePresenter = void (*) (const juce::String& title, const juce::String& message);

    extern NamePresenter namePresenter;
    extern ConfirmPresenter confirmPresenter;
    extern MessagePresenter messagePresenter;

    /** [message] The default name prompt: a modal juce::AlertWindow without icon, deleted
        when dismissed. */
    void showNameWindow (const NameRequest& request, juce::Component* associated, NameAnswer answer);
    /** [message] The default question: an OK/Cancel box with the question icon. */
    void showConfirmBox (const juce::String& title, const juce::String& question, const juce::String& okText,
                         Confirmation answer);
    /** [message] The default message: an asynchronous warning box. */
    void showWarning (const juce::String& title, const juce::String& message);

    /** [message] Through the presenters. */
    void askName (const NameRequest& request, juce::Component* associated, NameAnswer answer);
    void confirm (const juce::String& title, const juce::String& question, const juce::String& okText,
                  Confirmation answer);
    void warn (const juce::String& title, const juce::String& message);
}
