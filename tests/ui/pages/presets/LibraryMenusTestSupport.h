#pragma once

#include "ui/packs/PackDialogs.h"
#include "ui/pages/presets/LibraryPrompts.h"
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
    ScopedPrompts()
    {
        LibraryPrompts::setChooserPresenter ([this] (const LibraryPrompts::ChooserRequest& request, std::function<void (const juce::File&)> done)
                                             {
                                                 choosers.push_back (request);
                                                 done (next (chosenFiles, juce::File()));
                                             });
        LibraryPrompts::setMessagePresenter ([this] (const LibraryPrompts::Message& m) { messages.add (m.title + ": " + m.text); });
        LibraryPrompts::setQuestionPresenter ([this] (const LibraryPrompts::Question& q, std::function<void (bool)> answered)
                                              {
                                                  questions.add (q.title + ": " + q.text + " [" + q.yes + "/" + q.no + "]");
                                                  answered (next (answers, false));
                                              });
        LibraryPrompts::setRenamePresenter ([this] (const LibraryPrompts::RenameRequest& r, std::function<void (const LibraryPrompts::RenameAnswer&)> answered)
                                            {
                                                renames.add (r.name + "|" + r.folder);
                                                if (! renameAnswers.empty())
                                                    answered (next (renameAnswers, {}));
                                            });
        PresetPacks::setChooserPresenter ([this] (const PresetPacks::ChooserRequest& request, std::function<void (const juce::File&)> done)
                                          {
                                              packChoosers.add (request.title);
                                              done (next (chosenFiles, juce::File()));
                                          });
        PresetPacks::setDialogPresenter ([this] (std::unique_ptr<juce::Component> panel, const juce::String& title, juce::Component*)
                                         {
                                             dialogTitles.add (title);
                                             dialogs.push_back (std::move (panel));
                                         });
        PresetPacks::setWarningPresenter ([this] (const juce::String& title, const juce::String& text) { messages.add (title + ": " + text); });
    }

    ~ScopedPrompts()
    {
        LibraryPrompts::setChooserPresenter ({});
        LibraryPrompts::setMessagePresenter ({});
        LibraryPrompts::setQuestionPresenter ({});
        LibraryPrompts::setRenamePresenter ({});
        PresetPacks::setChooserPresenter ({});
        PresetPacks::setDialogPresenter ({});
        PresetPacks::setWarningPresenter ({});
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
    std::deque<LibraryPrompts::RenameAnswer> renameAnswers;

    std::vector<LibraryPrompts::ChooserRequest> choosers;
    juce::StringArray messages, questions, renames, packChoosers, dialogTitles;
    std::vector<std::unique_ptr<juce::Component>> dialogs;

    ScopedPrompts (const ScopedPrompts&) = delete;
    ScopedPrompts& operator= (const ScopedPrompts&) = delete;
};
