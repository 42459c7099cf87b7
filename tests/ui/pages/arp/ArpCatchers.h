#pragma once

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
        ArpMenus::presenter = [] (juce::PopupMenu&& menu, juce::Component* target, ArpMenus::Handler handler)
        { state().menu = Menu { std::move (menu), target, std::move (handler) }; };
        ArpPrompts::namePresenter = [] (const ArpPrompts::NameRequest& r, juce::Component* c, ArpPrompts::NameAnswer a)
        { state().name = NamePrompt { r, c, std::move (a) }; };
        ArpPrompts::confirmPresenter = [] (const juce::String& t, const juce::String& q, const juce::String& ok,
                                           ArpPrompts::Confirmation a)
        { state().question = Question { t, q, ok, std::move (a) }; };
        ArpPrompts::messagePresenter = [] (const juce::String&, const juce::String& message)
        { state().messages.push_back (message); };
    }

    ~ArpCatchers()
    {
        ArpMenus::presenter = &ArpMenus::showAsync;
        ArpPrompts::namePresenter = &ArpPrompts::showNameWindow;
        ArpPrompts::confirmPresenter = &ArpPrompts::showConfirmBox;
        ArpPrompts::messagePresenter = &ArpPrompts::showWarning;
        state() = {};
    }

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

    ArpCatchers (const ArpCatchers&) = delete;
    ArpCatchers& operator= (const ArpCatchers&) = delete;
};

/** The item with this text in a menu or any of its submenus, or nullptr. */
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}
