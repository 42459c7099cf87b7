#include "ui/pages/arp/ArpPrompts.h"

namespace ArpPrompts
{
    void showNameWindow (const NameRequest& request, juce::Component* associated, NameAnswer answer)
    {
        auto* window = new juce::AlertWindow (request.title, request.message, juce::MessageBoxIconType::NoIcon, associated);
        window->addTextEditor ("name", request.text);
        window->addButton (request.okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safeWindow, answer = std::move (answer)] (int result)
                                     {
                                         const auto text = safeWindow != nullptr ? safeWindow->getTextEditorContents ("name")
                                                                                 : juce::String();
                                         if (answer)
                                             answer (result, text);
                                     }),
                                 true);
    }

    void showConfirmBox (const juce::String& title, const juce::String& question, const juce::String& okText,
                         Confirmation answer)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, question, okText, "Cancel",
                                            nullptr,
                                            juce::ModalCallbackFunction::create (
                                                [answer = std::move (answer)] (int result)
                                                {
                                                    if (answer)
                                                        answer (result == 1);
                                                }));
    }

    void showWarning (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    }

    NamePresenter namePresenter = &showNameWindow;
    ConfirmPresenter confirmPresenter = &showConfirmBox;
    MessagePresenter messagePresenter = &showWarning;

    void askName (const NameRequest& request, juce::Component* associated, NameAnswer answer)
    {
        namePresenter (request, associated, std::move (answer));
    }

    void confirm (const juce::String& title, const juce::String& question, const juce::String& okText,
                  Confirmation answer)
    {
        confirmPresenter (title, question, okText, std::move (answer));
    }

    void warn (const juce::String& title, const juce::String& message)
    {
        messagePresenter (title, message);
    }
}
