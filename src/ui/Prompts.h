#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/**
    The editor's one way to open something that waits for the user: pop-up menus, file
    choosers, messages, questions, name prompts and the other modal windows, and the desktop's
    file browser. Every call returns at once; its answer arrives later through a callback,
    which the caller guards with a weak reference to its owner where the owner may go first.

    All go through one presenter. By default that opens the real, asynchronous windows; a test
    installs its own with a ScopedPresenter, catches the request and answers it (no display
    needed). Message thread only.
*/
namespace Prompts
{
    //==============================================================================
    /** Receives a menu's result: the chosen item's id, 0 when dismissed. */
    using MenuHandler = std::function<void (int result)>;

    /** What a file chooser may pick. */
    enum class ChooserMode
    {
        openFile,          ///< one existing file
        openFileOrFolder,  ///< one existing file or folder
        openFolder,        ///< one existing folder
        save               ///< a file to write, warning before overwriting
    };

    /** What a file chooser is asked for. */
    struct ChooserRequest
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        ChooserMode mode = ChooserMode::openFile;
        /** Where the chooser lives while it is open: the caller's member, so that it closes
            with its owner and a new chooser replaces an open one. Null: the chooser keeps
            itself alive until it is answered. */
        std::unique_ptr<juce::FileChooser>* keeper = nullptr;
    };

    /** Receives the chosen file, a default File when cancelled. */
    using ChooserDone = std::function<void (const juce::File&)>;

    /** A message box with one button (an empty text shows "OK"). */
    struct Message
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon;
        juce::String title, text;
        juce::Component* parent = nullptr;
        juce::String button;
    };

    /** A question with a confirming and a cancelling button. */
    struct Question
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::QuestionIcon;
        juce::String title, text, yes, no = "Cancel";
        juce::Component* parent = nullptr;
    };

    /** Receives true only for the confirming button; a closed window counts as no. */
    using QuestionAnswer = std::function<void (bool yes)>;

    /** One text field of a prompt: its name, the text it opens with and the label above it. */
    struct TextField
    {
        juce::String name, text, label;
    };

    /** A window without icon asking for texts: its fields in order, then the OK button (result
        1, Return) and the cancel button (result 0, Escape). */
    struct TextRequest
    {
        juce::String title, message;
        std::vector<TextField> fields;
        juce::String okText = "OK", cancelText = "Cancel";
        juce::Component* parent = nullptr;
    };

    /** Receives the button's result (1 OK, 0 cancel or closed) and the fields' texts as typed, in
        the request's order. */
    using TextAnswer = std::function<void (int result, const juce::StringArray& texts)>;

    /** Receives the result of an alert window built by the caller and the window itself, which
        is deleted after the call. */
    using FormAnswer = std::function<void (int result, juce::AlertWindow& window)>;

    /** A panel shown in a modal dialog window that owns it, closed by escape. */
    struct DialogRequest
    {
        std::unique_ptr<juce::Component> content;
        juce::String title;
        juce::Component* parent = nullptr;   ///< centred on it, or on the screen when null
        juce::Colour background;
    };

    //==============================================================================
    /** Shows what the functions below ask for. */
    class Presenter
    {
    public:
        virtual ~Presenter() = default;

        virtual void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, MenuHandler handler) = 0;
        virtual void choose (const ChooserRequest& request, ChooserDone done) = 0;
        virtual void tell (const Message& message) = 0;
        virtual void ask (const Question& question, QuestionAnswer answered) = 0;
        virtual void askText (const TextRequest& request, TextAnswer answered) = 0;
        virtual void showForm (std::unique_ptr<juce::AlertWindow> window, FormAnswer answered) = 0;
        virtual void showDialog (DialogRequest request) = 0;
        /** Starts a command (program, then arguments); true when it was started. */
        virtual bool launch (const juce::StringArray& command) = 0;
    };

    /** [message] The presenter that opens the real windows and starts real processes. */
    Presenter& systemPresenter();

    /** [message] The presenter in use. */
    Presenter& presenter();

    /** Installs a presenter for its lifetime and puts the previous one back when destroyed. */
    class ScopedPresenter
    {
    public:
        explicit ScopedPresenter (Presenter& replacement);
        ~ScopedPresenter();

        /** The presenter this one replaced. */
        Presenter& previous() const noexcept { return *replaced; }

    private:
        Presenter* replaced;

        JUCE_DECLARE_NON_COPYABLE (ScopedPresenter)
    };

    //==============================================================================
    /** [message] Shows a pop-up menu with these options; handler runs when it closes. */
    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, MenuHandler handler);

    /** [message] Opens a file chooser at the request's start; one without a start opens in the
        folder of the last file or folder a chooser gave, while it exists, else in the user's
        home folder. done is called once. */
    void choose (const ChooserRequest& request, ChooserDone done);

    /** [message] Shows a message box. */
    void tell (const Message& message);

    /** [message] Shows a warning box with an "OK" button, not tied to any component. */
    void warn (const juce::String& title, const juce::String& text);

    /** [message] Asks a question. */
    void ask (const Question& question, QuestionAnswer answered);

    /** [message] Asks for texts; answered is called once the window closes. */
    void askText (const TextRequest& request, TextAnswer answered);

    /** [message] Shows an alert window the caller has built (its own fields and buttons) as a
        modal window that deletes itself; answered is called when it closes. */
    void showForm (std::unique_ptr<juce::AlertWindow> window, FormAnswer answered);

    /** [message] Shows a panel in a modal dialog window that owns it. */
    void showDialog (DialogRequest request);

    /** [message] Opens a folder in the desktop's file browser. False when it is not a folder
        or the browser could not be started. */
    bool openFolder (const juce::File& folder);

    /** [message] Shows a file's folder (a folder itself when given one) in the file browser.
        False when that folder does not exist or the browser could not be started. */
    bool reveal (const juce::File& file);
}
