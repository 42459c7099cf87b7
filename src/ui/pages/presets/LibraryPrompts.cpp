/*
 * Shows the library's file choosers, messages, questions and rename window, either through JUCE or
 * through a presenter installed in its place. The public functions look in the shared Presenters
 * object: a presenter that is set receives the request and the callback, and otherwise the
 * matching JUCE window opens. All the windows are asynchronous, so answers arrive through the
 * callback after the call has returned. The shared object has no lock, so setting and using
 * presenters must not happen on different threads at once.
 */
#include "ui/pages/presets/LibraryPrompts.h"

#include <memory>

namespace LibraryPrompts
{
    namespace
    {
        // Cancelling still calls done, with an empty File, so callers must test what they get.
        // done itself is called unchecked and must not be empty.
        void openRealChooser (const ChooserRequest& request, std::function<void (const juce::File&)> done)
        {
            using Browser = juce::FileBrowserComponent;
            int flags = 0;
            switch (request.mode)
            {
                case ChooserMode::openFile: flags = Browser::openMode | Browser::canSelectFiles; break;
                // Both select flags together let the user pick either kind; with one of them, the
                // chooser accepts just files or just folders.
                case ChooserMode::openFileOrFolder: flags = Browser::openMode | Browser::canSelectFiles | Browser::canSelectDirectories; break;
                case ChooserMode::openFolder: flags = Browser::openMode | Browser::canSelectDirectories; break;
                // The overwrite warning makes the chooser itself ask about an existing file, so
                // the caller need not ask again.
                case ChooserMode::save: flags = Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting; break;
            }

            auto chooser = std::make_shared<juce::FileChooser> (request.title, request.start, request.patterns);
            // The completion holds the chooser, which must live until the user has answered.
            chooser->launchAsync (flags, [chooser, done = std::move (done)] (const juce::FileChooser& fc)
                                  { done (fc.getResult()); });
        }

        // The callback is null, so the caller is not told when the message is closed.
        void showRealMessage (const Message& message)
        {
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (message.icon)
                                              .withTitle (message.title)
                                              .withMessage (message.text)
                                              .withButton (TRANS ("OK"))
                                              .withAssociatedComponent (message.parent),
                                          nullptr);
        }

        void showRealQuestion (const Question& question, std::function<void (bool)> answered)
        {
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (question.icon)
                                              .withTitle (question.title)
                                              .withMessage (question.text)
                                              .withButton (question.yes)
                                              .withButton (question.no)
                                              .withAssociatedComponent (question.parent),
                                          [answered = std::move (answered)] (int result)
                                          {
                                              // JUCE reports 1 for the first of two buttons, so
                                              // the yes button must be added first. Any other
                                              // result, such as dismissing the window, counts as
                                              // no.
                                              if (answered)
                                                  answered (result == 1);
                                          });
        }

        void showRealRename (const RenameRequest& request, std::function<void (const RenameAnswer&)> answered)
        {
            // Not a leak: the final true passed to enterModalState() makes JUCE delete the window
            // once it is dismissed.
            auto* window = new juce::AlertWindow ("Rename / Move Preset", request.name, juce::MessageBoxIconType::NoIcon, request.parent);
            window->addTextEditor ("name", request.name, "Name:");
            window->addTextEditor ("folder", request.folder, "Folder inside User:");
            window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
            window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

            // The callback needs the window to read its text fields, so it holds a pointer that
            // turns null if the window is deleted early.
            juce::Component::SafePointer<juce::AlertWindow> safe (window);
            window->enterModalState (true,
                                     juce::ModalCallbackFunction::create (
                                         [safe, answered = std::move (answered)] (int result)
                                         {
                                             // Cancelling makes no call at all, unlike
                                             // showRealQuestion(), which answers false. Code that
                                             // waits for a reply here must allow for none coming.
                                             if (result != 1 || safe == nullptr || ! answered)
                                                 return;
                                             // The texts are passed on as typed, without trimming.
                                             answered ({ safe->getTextEditorContents ("name"), safe->getTextEditorContents ("folder") });
                                         }),
                                     true);
        }

        struct Presenters
        {
            ChooserPresenter chooser;
            MessagePresenter message;
            QuestionPresenter question;
            RenamePresenter rename;
        };

        Presenters& presenters()
        {
            // A static inside the function is created on first use, so a presenter can be set even
            // while other globals are still being constructed.
            static Presenters current;
            return current;
        }
    }

    // Setting an empty function brings the JUCE window back, since the functions below test
    // whether a presenter is present.
    void setChooserPresenter (ChooserPresenter p) { presenters().chooser = std::move (p); }
    void setMessagePresenter (MessagePresenter p) { presenters().message = std::move (p); }
    void setQuestionPresenter (QuestionPresenter p) { presenters().question = std::move (p); }
    void setRenamePresenter (RenamePresenter p) { presenters().rename = std::move (p); }

    void choose (const ChooserRequest& request, std::function<void (const juce::File&)> done)
    {
        // A presenter replaces the window completely and takes over the duty to call done. The
        // callback is moved in one branch or the other, never both.
        if (presenters().chooser)
            presenters().chooser (request, std::move (done));
        else
            openRealChooser (request, std::move (done));
    }

    void tell (const Message& message)
    {
        if (presenters().message)
            presenters().message (message);
        else
            showRealMessage (message);
    }

    void ask (const Question& question, std::function<void (bool)> answered)
    {
        // The same switch as in choose(); a presenter can answer before ask() returns, so callers
        // should not rely on the reply coming later.
        if (presenters().question)
            presenters().question (question, std::move (answered));
        else
            showRealQuestion (question, std::move (answered));
    }

    void askRename (const RenameRequest& request, std::function<void (const RenameAnswer&)> answered)
    {
        // A presenter decides for itself whether a cancelled rename gets an answer; the JUCE
        // window gives none.
        if (presenters().rename)
            presenters().rename (request, std::move (answered));
        else
            showRealRename (request, std::move (answered));
    }
}
