/*
 * Turns the arpeggiator panel's three kinds of dialog into calls to the shared Prompts functions,
 * filling in the icon, the Cancel button and the single text field so that callers pass only their
 * own texts.
 */
#include "ui/pages/arp/ArpPrompts.h"

#include "ui/Prompts.h"

namespace ArpPrompts
{
    void askName (const NameRequest& request, juce::Component* associated, NameAnswer answer)
    {
        Prompts::askText ({ request.title, request.message, { { "name", request.text, {} } }, request.okText, "Cancel", associated },
                          [answer = std::move (answer)] (int result, const juce::StringArray& texts)
                          {
                              // The prompt has one editor, so its text is at index 0. Calling an
                              // empty std::function would throw, hence the check.
                              if (answer)
                                  answer (result, texts[0]);
                          });
    }

    void confirm (const juce::String& title, const juce::String& question, const juce::String& okText,
                  Confirmation answer)
    {
        Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, title, question, okText, "Cancel", nullptr }, std::move (answer));
    }

    void warn (const juce::String& title, const juce::String& message)
    {
        Prompts::warn (title, message);
    }
}
