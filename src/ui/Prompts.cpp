/*
 * Sends requests for windows, menus and started commands through one replaceable presenter. The
 * free functions at the end forward to presenter(), which reads a static pointer that begins at
 * the built-in JUCE presenter and is swapped by ScopedPresenter. choose() also works on both ends
 * of its request: it fills in the start folder before forwarding and records the folder of the
 * answer before passing it on. Callbacks are moved along and stored with the window, since they
 * run after the call that opened it has returned.
 */
#include "ui/Prompts.h"

#include "platform/FileBrowser.h"

namespace Prompts
{
    namespace
    {
        int chooserFlags (ChooserMode mode)
        {
            using Browser = juce::FileBrowserComponent;
            switch (mode)
            {
                case ChooserMode::openFile: return Browser::openMode | Browser::canSelectFiles;
                case ChooserMode::openFileOrFolder: return Browser::openMode | Browser::canSelectFiles | Browser::canSelectDirectories;
                case ChooserMode::openFolder: return Browser::openMode | Browser::canSelectDirectories;
                case ChooserMode::save: return Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
            }
            // Reached only by a value outside the enumerators, which is treated like openFile. The
            // switch has no default, so a compiler can warn when a new mode is not handled.
            return Browser::openMode | Browser::canSelectFiles;
        }

        class SystemPresenter final : public Presenter
        {
        public:
            void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, MenuHandler handler) override
            {
                // Calling an empty std::function throws, so a request without a handler takes the
                // overload that has none.
                if (handler)
                    menu.showMenuAsync (options, std::move (handler));
                else
                    menu.showMenuAsync (options);
            }

            void choose (const ChooserRequest& request, ChooserDone done) override
            {
                const auto flags = chooserFlags (request.mode);
                if (request.keeper != nullptr)
                {
                    auto& kept = *request.keeper;
                    // The new chooser is built first, then the assignment destroys the one held
                    // before. The completion below captures only done, because the caller's
                    // pointer owns the chooser and has to outlive the open dialog.
                    kept = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns);
                    kept->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc)
                                       {
                                           if (done)
                                               done (fc.getResult());
                                       });
                    return;
                }

                // Shared rather than unique ownership, because the completion is stored in a
                // std::function, which accepts only copyable callables.
                auto chooser = std::make_shared<juce::FileChooser> (request.title, request.start, request.patterns);
                // The completion holds the chooser, which must live until the user has answered.
                chooser->launchAsync (flags, [chooser, done = std::move (done)] (const juce::FileChooser& fc)
                                      {
                                          if (done)
                                              done (fc.getResult());
                                      });
            }

            void tell (const Message& message) override
            {
                juce::AlertWindow::showMessageBoxAsync (message.icon, message.title, message.text, message.button, message.parent);
            }

            void ask (const Question& question, QuestionAnswer answered) override
            {
                // With a callback the box opens asynchronously, so the value this call returns is
                // not the answer. The callback gets 1 for the first button and 0 for the second or
                // a dismissed box, hence the comparison with 1.
                juce::AlertWindow::showOkCancelBox (question.icon, question.title, question.text, question.yes, question.no,
                                                    question.parent,
                                                    juce::ModalCallbackFunction::create ([answered = std::move (answered)] (int result)
                                                                                         {
                                                                                             if (answered)
                                                                                                 answered (result == 1);
                                                                                         }));
            }

            void askText (const TextRequest& request, TextAnswer answered) override
            {
                // No smart pointer owns the window: enterModalState below is told to delete it
                // when it is dismissed.
                auto* window = new juce::AlertWindow (request.title, request.message, juce::MessageBoxIconType::NoIcon, request.parent);
                juce::StringArray names;
                for (const auto& field : request.fields)
                {
                    window->addTextEditor (field.name, field.text, field.label);
                    // Editors are found again by name, both for the focus order and for reading
                    // the answer, so the names within one request must be distinct. This list
                    // keeps the request's order, which makes texts[i] the answer to fields[i].
                    names.add (field.name);
                }
                window->addButton (request.okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
                window->addButton (request.cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
                // The alert window ranks its buttons first in the focus order, where typing does
                // nothing; in the buttons' rank the fields come first, top to bottom, so the first
                // field takes the keys as soon as the window has the focus.
                for (const auto& name : names)
                    if (auto* editor = window->getTextEditor (name))
                        editor->setExplicitFocusOrder (1);

                juce::Component::SafePointer<juce::AlertWindow> safe (window);
                // The first argument lets the window take the keyboard focus, so the focus order
                // has to be set before this call. The last one has the window deleted after the
                // callback has read its editors.
                window->enterModalState (true,
                                         juce::ModalCallbackFunction::create (
                                             [safe, names, answered = std::move (answered)] (int result)
                                             {
                                                 juce::StringArray texts;
                                                 // One text is added per field even when the window
                                                 // has already gone: three fields then give three
                                                 // empty strings, so the receiver can index by field.
                                                 // Cancelling delivers the typed texts too, so the
                                                 // receiver must check result before using them.
                                                 for (const auto& name : names)
                                                     texts.add (safe != nullptr ? safe->getTextEditorContents (name) : juce::String());
                                                 if (answered)
                                                     answered (result, texts);
                                             }),
                                         true);
            }

            void showForm (std::unique_ptr<juce::AlertWindow> window, FormAnswer answered) override
            {
                // Ownership passes to the modal state, whose last argument below asks for deletion
                // on dismissal. A unique_ptr kept here would destroy the window as soon as this
                // method returned. The window must not be null, as it is used straight away.
                auto* shown = window.release();
                juce::Component::SafePointer<juce::AlertWindow> safe (shown);
                shown->enterModalState (true,
                                        juce::ModalCallbackFunction::create ([safe, answered = std::move (answered)] (int result)
                                                                             {
                                                                                 // Unlike askText, nothing is reported when the
                                                                                 // window has gone, because the answer takes a
                                                                                 // reference to a living window. That reference must
                                                                                 // not be kept beyond the call.
                                                                                 if (safe != nullptr && answered)
                                                                                     answered (result, *safe);
                                                                             }),
                                        true);
            }

            void showDialog (DialogRequest request) override
            {
                juce::DialogWindow::LaunchOptions options;
                options.dialogTitle = request.title;
                options.dialogBackgroundColour = request.background;
                // The dialog deletes the panel along with itself, so the request has to give up
                // its ownership here; otherwise the panel would be deleted twice.
                options.content.setOwned (request.content.release());
                options.componentToCentreAround = request.parent;
                options.escapeKeyTriggersCloseButton = true;
                options.useNativeTitleBar = true;
                options.resizable = false;
                options.useBottomRightCornerResizer = false;
                options.launchAsync();
            }

            bool launch (const juce::StringArray& command) override
            {
                // The launchers that openFolder() and reveal() hand to FileBrowser end here while
                // this presenter is installed; a replacement receives the command instead.
                return FileBrowser::launchDetached (command);
            }
        };

        // Returns the pointer itself by reference, so that ScopedPresenter can assign to it. Being
        // a local static, it is set up on first use and does not depend on the initialisation
        // order of other source files.
        Presenter*& current()
        {
            static Presenter* installed = &systemPresenter();
            return installed;
        }

        /** The folder of the last file or folder a chooser gave, where the next chooser that
            names no start opens. */
        juce::File& lastChosenFolder()
        {
            static juce::File folder;
            return folder;
        }

        /** Where a chooser opens: where it asks, else the last folder chosen while it still
            exists, else the user's home folder (a chooser given no start would open in the
            process's working folder). */
        juce::File chooserStart (const juce::File& asked)
        {
            if (asked != juce::File())
                return asked;
            // The folder is checked at each request, and its path is not cleared when it is
            // missing, so it serves again if it reappears.
            if (const auto last = lastChosenFolder(); last.isDirectory())
                return last;
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        }
    }

    Presenter& systemPresenter()
    {
        static SystemPresenter instance;
        return instance;
    }

    Presenter& presenter() { return *current(); }

    // The previous pointer is saved before the body overwrites it. Scopes must end in reverse
    // order: with P installed and then Q, ending Q's scope brings back P, and ending P's brings
    // back what came before. The replacement is not owned and must outlive the scope.
    ScopedPresenter::ScopedPresenter (Presenter& replacement) : replaced (current())
    {
        current() = &replacement;
    }

    ScopedPresenter::~ScopedPresenter()
    {
        current() = replaced;
    }

    //==============================================================================
    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, MenuHandler handler)
    {
        presenter().showMenu (std::move (menu), options, std::move (handler));
    }

    void choose (const ChooserRequest& request, ChooserDone done)
    {
        // The copy keeps the keeper pointer, so the chooser still ends up in the caller's own
        // member.
        auto asked = request;
        asked.start = chooserStart (request.start);
        presenter().choose (asked, [done = std::move (done)] (const juce::File& chosen)
                            {
                                // Cancelling leaves the remembered folder alone. Choosing
                                // /music/kit.wav stores /music, and choosing the folder /music
                                // stores /music itself; a file about to be saved that does not
                                // exist yet is no directory, so its parent is stored. This happens
                                // before done runs, so a chooser opened from done without a start
                                // can already use it.
                                if (chosen != juce::File())
                                    lastChosenFolder() = chosen.isDirectory() ? chosen : chosen.getParentDirectory();
                                if (done)
                                    done (chosen);
                            });
    }

    void tell (const Message& message) { presenter().tell (message); }
    // The braces fill Message by position, so this line depends on the order of its members.
    void warn (const juce::String& title, const juce::String& text) { tell ({ juce::MessageBoxIconType::WarningIcon, title, text, nullptr, {} }); }
    void ask (const Question& question, QuestionAnswer answered) { presenter().ask (question, std::move (answered)); }
    void askText (const TextRequest& request, TextAnswer answered) { presenter().askText (request, std::move (answered)); }

    void showForm (std::unique_ptr<juce::AlertWindow> window, FormAnswer answered)
    {
        presenter().showForm (std::move (window), std::move (answered));
    }

    void showDialog (DialogRequest request) { presenter().showDialog (std::move (request)); }

    bool openFolder (const juce::File& folder)
    {
        return FileBrowser::openFolder (folder, [] (const juce::StringArray& command) { return presenter().launch (command); });
    }

    bool reveal (const juce::File& file)
    {
        return FileBrowser::reveal (file, [] (const juce::StringArray& command) { return presenter().launch (command); });
    }
}
