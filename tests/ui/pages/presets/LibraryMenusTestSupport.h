#pragma once

#include "support/TestPrompts.h"
#include "ui/packs/PackDialogs.h"
#include "ui/pages/presets/PresetBarTestSupport.h"

#include <deque>

/** One line per item: "text #id" with " <shortcut>" when it has one, " [x]" when ticked,
    " (off)" when disabled; separators "---"; sub-menus "text >" with their items indented. */
inline void describeMenu (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "---");
            continue;
        }
        lines.add (indent + item.text + (item.subMenu != nullptr ? " >" : " #" + juce::String (item.itemID))
                   + (item.shortcutKeyDescription.isNotEmpty() ? " <" + item.shortcutKeyDescription + ">" : "")
                   + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
        if (item.subMenu != nullptr)
            describeMenu (*item.subMenu, lines, indent + "  ");
    }
}

inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describeMenu (menu, lines);
    return lines;
}

/** The line of the item with that id, empty when there is none. */
inline juce::String menuLine (const juce::PopupMenu& menu, int id)
{
    for (const auto& line : describeMenu (menu))
        if (line.contains (" #" + juce::String (id)) && line.fromFirstOccurrenceOf (" #" + juce::String (id), false, false)
                                                              .upToFirstOccurrenceOf (" ", false, false)
                                                              .isEmpty())
            return line.trim();
    return {};
}

/** Answers the library's and the pack code's windows for one test: choosers return the
    queued files (a default File when none is queued), questions the queued answers (no when
    none), and everything shown is recorded. */
struct ScopedPrompts
{
    /** The rename window's two texts, as typed. */
    struct RenameAnswer
    {
        juce::String name, folder;
    };

    ScopedPrompts()
    {
        prompts.onChooser = [this] (const Prompts::ChooserRequest& request, Prompts::ChooserDone done)
        {
            choosers.push_back (request);
            done (next (chosenFiles, juce::File()));
        };
        prompts.onMessage = [this] (const Prompts::Message& m) { messages.add (m.title + ": " + m.text); };
        prompts.onQuestion = [this] (const Prompts::Question& q, Prompts::QuestionAnswer answered)
        {
            questions.add (q.title + ": " + q.text + " [" + q.yes + "/" + q.no + "]");
            answered (next (answers, false));
        };
        prompts.onText = [this] (const Prompts::TextRequest& r, Prompts::TextAnswer answered)
        {
            renames.add (r.fields[0].text + "|" + r.fields[1].text);
            if (! renameAnswers.empty())
            {
                const auto answer = next (renameAnswers, {});
                answered (1, juce::StringArray (answer.name, answer.folder));
            }
        };
        prompts.onDialog = [this] (Prompts::DialogRequest request)
        {
            dialogTitles.add (request.title);
            dialogs.push_back (std::move (request.content));
        };
    }

    template <typename T>
    static T next (std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }

    std::deque<juce::File> chosenFiles;
    std::deque<bool> answers;
    std::deque<RenameAnswer> renameAnswers;

    std::vector<Prompts::ChooserRequest> choosers;
    juce::StringArray messages, questions, renames, dialogTitles;
    std::vector<std::unique_ptr<juce::Component>> dialogs;
    TestPrompts prompts;

    ScopedPrompts (const ScopedPrompts&) = delete;
    ScopedPrompts& operator= (const ScopedPrompts&) = delete;
};
