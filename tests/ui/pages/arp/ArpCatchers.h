/*
 * Installs callbacks on a TestPrompts member that store a menu, text prompt, question or message
 * instead of showing it, so that a test can inspect the request and then call the stored handler
 * or answer itself. The catches live in one static State, which both the constructor and the
 * destructor clear, so a second instance alive at the same time would wipe the first one's
 * catches. A new menu, prompt or question replaces the last of its kind, while messages pile up in
 * order.
 */
#pragma once

#include "support/TestPrompts.h"
#include "ui/pages/arp/ArpMenus.h"
#include "ui/pages/arp/ArpPrompts.h"

#include <optional>
#include <vector>

/** Catches the arpeggiator panel's menus and dialogs for one test, in place of showing them
    (no display needed), and answers them on request. */
struct ArpCatchers
{
    struct Menu
    {
        juce::PopupMenu menu;
        juce::Component* target = nullptr;
        ArpMenus::Handler handler;
    };
    struct NamePrompt
    {
        ArpPrompts::NameRequest request;
        juce::Component* associated = nullptr;
        ArpPrompts::NameAnswer answer;
    };
    struct Question
    {
        juce::String title, question, okText;
        ArpPrompts::Confirmation answer;
    };

    ArpCatchers()
    {
        state() = {};
        prompts.onMenu = [] (juce::PopupMenu menu, const juce::PopupMenu::Options& options, Prompts::MenuHandler handler)
        { state().menu = Menu { std::move (menu), options.getTargetComponent(), std::move (handler) }; };
        prompts.onText = [] (const Prompts::TextRequest& r, Prompts::TextAnswer a)
        {
            /* The general request can hold several fields, but just the first is kept; a request
               without fields gives an empty text. */
            const ArpPrompts::NameRequest request { r.title, r.message, r.fields.empty() ? juce::String() : r.fields[0].text, r.okText };
            /* The answer is wrapped so that a test can pass one string where the prompt's own
               callback expects an array of field texts. */
            state().name = NamePrompt { request, r.parent, [a = std::move (a)] (int result, const juce::String& text)
                                        { a (result, juce::StringArray (text)); } };
        };
        prompts.onQuestion = [] (const Prompts::Question& q, Prompts::QuestionAnswer a)
        { state().question = Question { q.title, q.text, q.yes, std::move (a) }; };
        prompts.onMessage = [] (const Prompts::Message& m) { state().messages.push_back (m.text); };
    }

    ~ArpCatchers() { state() = {}; }

    struct State
    {
        std::optional<Menu> menu;
        std::optional<NamePrompt> name;
        std::optional<Question> question;
        std::vector<juce::String> messages;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    std::optional<Menu>& menu() { return state().menu; }
    std::optional<NamePrompt>& name() { return state().name; }
    std::optional<Question>& question() { return state().question; }
    std::vector<juce::String>& messages() { return state().messages; }

    TestPrompts prompts;

    ArpCatchers (const ArpCatchers&) = delete;
    ArpCatchers& operator= (const ArpCatchers&) = delete;
};

/** The item with this text in a menu or any of its submenus, or nullptr. */
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    /* The search goes into submenus and returns the first match. The pointer refers to an item
       held by the menu, so the menu must outlive it. */
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}
