#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The windows the library menus open: message boxes, questions, file choosers and the
    rename window. Each goes through a replaceable presenter so that tests without a display
    can answer them; the defaults open the real, asynchronous windows. A chooser is kept alive
    by its own completion until the user has answered.
    Message thread only.
*/
namespace LibraryPrompts
{
    enum class ChooserMode
    {
        openFile,          ///< one existing file
        openFileOrFolder,  ///< one existing file or folder
        openFolder,        ///< one existing folder
        save               ///< a file to write, warning before overwriting
    };

    struct ChooserRequest
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        ChooserMode mode = ChooserMode::openFile;
    };

    struct Message
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
        juce::String title, text;
        juce::Component* parent = nullptr;
    };

    struct Question
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::QuestionIcon;
        juce::String title, text, yes, no;
        juce::Component* parent = nullptr;
    };

    /** The rename window's two texts, as typed (not trimmed). */
    struct RenameAnswer
    {
        juce::String name, folder;
    };

    struct RenameRequest
    {
        juce::String name, folder;
        juce::Component* parent = nullptr;
    };

    using ChooserPresenter = std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)>;
    using MessagePresenter = std::function<void (const Message&)>;
    using QuestionPresenter = std::function<void (const Question&, std::function<void (bool yes)>)>;
    using RenamePresenter = std::function<void (const RenameRequest&, std::function<void (const RenameAnswer&)>)>;

    /** Replace the presenters; an empty function restores the real window. */
    void setChooserPresenter (ChooserPresenter);
    void setMessagePresenter (MessagePresenter);
    void setQuestionPresenter (QuestionPresenter);
    void setRenamePresenter (RenamePresenter);

    /** Opens a chooser; done gets the result, a default File when cancelled. */
    void choose (const ChooserRequest& request, std::function<void (const juce::File&)> done);
    void tell (const Message& message);
    /** Asks; answered only with yes is true. A window that is closed counts as no. */
    void ask (const Question& question, std::function<void (bool yes)> answered);
    /** Opens the "Rename / Move Preset" window; answered only on "OK". */
    void askRename (const RenameRequest& request, std::function<void (const RenameAnswer&)> answered);
}
