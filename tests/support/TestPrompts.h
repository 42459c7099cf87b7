#pragma once

#include "ui/Prompts.h"

#include <functional>
#include <memory>

/** The editor's prompts for one test: installed while it lives, it hands each kind of request
    to its hook, which records it and answers it (or keeps the answer for later). A kind without
    a hook goes on to the presenter this one replaced, so that catchers nest: one catching the
    menus, another the file browser. */
struct TestPrompts final : Prompts::Presenter
{
    std::function<void (juce::PopupMenu, const juce::PopupMenu::Options&, Prompts::MenuHandler)> onMenu;
    std::function<void (const Prompts::ChooserRequest&, Prompts::ChooserDone)> onChooser;
    std::function<void (const Prompts::Message&)> onMessage;
    std::function<void (const Prompts::Question&, Prompts::QuestionAnswer)> onQuestion;
    std::function<void (const Prompts::TextRequest&, Prompts::TextAnswer)> onText;
    std::function<void (std::unique_ptr<juce::AlertWindow>, Prompts::FormAnswer)> onForm;
    std::function<void (Prompts::DialogRequest)> onDialog;
    std::function<bool (const juce::StringArray&)> onLaunch;

    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, Prompts::MenuHandler handler) override
    {
        if (onMenu)
            onMenu (std::move (menu), options, std::move (handler));
        else
            scope.previous().showMenu (std::move (menu), options, std::move (handler));
    }

    void choose (const Prompts::ChooserRequest& request, Prompts::ChooserDone done) override
    {
        if (onChooser)
            onChooser (request, std::move (done));
        else
            scope.previous().choose (request, std::move (done));
    }

    void tell (const Prompts::Message& message) override
    {
        if (onMessage)
            onMessage (message);
        else
            scope.previous().tell (message);
    }

    void ask (const Prompts::Question& question, Prompts::QuestionAnswer answered) override
    {
        if (onQuestion)
            onQuestion (question, std::move (answered));
        else
            scope.previous().ask (question, std::move (answered));
    }

    void askText (const Prompts::TextRequest& request, Prompts::TextAnswer answered) override
    {
        if (onText)
            onText (request, std::move (answered));
        else
            scope.previous().askText (request, std::move (answered));
    }

    void showForm (std::unique_ptr<juce::AlertWindow> window, Prompts::FormAnswer answered) override
    {
        if (onForm)
            onForm (std::move (window), std::move (answered));
        else
            scope.previous().showForm (std::move (window), std::move (answered));
    }

    void showDialog (Prompts::DialogRequest request) override
    {
        if (onDialog)
            onDialog (std::move (request));
        else
            scope.previous().showDialog (std::move (request));
    }

    bool launch (const juce::StringArray& command) override
    {
        return onLaunch ? onLaunch (command) : scope.previous().launch (command);
    }

    Prompts::ScopedPresenter scope { *this };
};
