/*
 * Checks that requests made through the Prompts functions reach whichever presenter is installed,
 * and that its answers come back to the caller. Counting only tallies calls, which is enough for
 * the nesting test; the other tests install a TestPrompts, whose callbacks record a request and
 * answer it before the call returns, so results can be checked straight afterwards. The installed
 * presenter is shared state: one left behind by a test would be met by the next.
 */
#include "ui/Prompts.h"

#include "support/TestFolders.h"
#include "support/TestPrompts.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
    /** Counts the requests that reach it; answers none. */
    struct Counting final : Prompts::Presenter
    {
        int calls = 0;
        void showMenu (juce::PopupMenu, const juce::PopupMenu::Options&, Prompts::MenuHandler) override { ++calls; }
        void choose (const Prompts::ChooserRequest&, Prompts::ChooserDone) override { ++calls; }
        void tell (const Prompts::Message&) override { ++calls; }
        void ask (const Prompts::Question&, Prompts::QuestionAnswer) override { ++calls; }
        void askText (const Prompts::TextRequest&, Prompts::TextAnswer) override { ++calls; }
        void showForm (std::unique_ptr<juce::AlertWindow>, Prompts::FormAnswer) override { ++calls; }
        void showDialog (Prompts::DialogRequest) override { ++calls; }
        bool launch (const juce::StringArray&) override { return ++calls > 0; }
    };
}

TEST (Prompts, AScopedPresenterIsUsedWhileItLivesAndPutsThePreviousOneBack)
{
    // With another presenter still installed, the final comparison would fail for a reason that
    // has nothing to do with the scopes below.
    ASSERT_EQ (&Prompts::presenter(), &Prompts::systemPresenter());
    Counting outer, inner;
    {
        const Prompts::ScopedPresenter first (outer);
        {
            const Prompts::ScopedPresenter second (inner);
            EXPECT_EQ (&second.previous(), &outer);
            Prompts::warn ("T", "x");
            EXPECT_EQ (&Prompts::presenter(), &inner);
        }
        EXPECT_EQ (&Prompts::presenter(), &outer);
        // The inner scope has ended, so this goes to outer; Counting never calls a handler, so
        // none is needed.
        Prompts::ask ({}, nullptr);
    }
    EXPECT_EQ (&Prompts::presenter(), &Prompts::systemPresenter());
    EXPECT_EQ (inner.calls, 1);
    EXPECT_EQ (outer.calls, 1);
}

TEST (Prompts, RequestsReachThePresenterAsAskedAndItsAnswersReachTheCaller)
{
    // Comes first so that it is destroyed last, after the component and menus that rely on JUCE's
    // GUI being set up.
    const juce::ScopedJuceInitialiser_GUI gui;
    TestPrompts prompts;
    juce::Component target;

    juce::PopupMenu shownMenu;
    juce::PopupMenu::Options shownOptions;
    // Keeps its own menu and options, as those passed in do not outlast the call, and answers at
    // once with 7, the id of the only item.
    prompts.onMenu = [&] (juce::PopupMenu menu, const juce::PopupMenu::Options& options, Prompts::MenuHandler handler)
    {
        shownMenu = std::move (menu);
        shownOptions = options;
        handler (7);
    };
    juce::PopupMenu menu;
    menu.addItem (7, "Seven", true, true);
    int result = 0;
    Prompts::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&target).withMinimumWidth (90),
                       [&result] (int r) { result = r; });
    EXPECT_EQ (result, 7);
    EXPECT_EQ (shownOptions.getTargetComponent(), &target);
    EXPECT_EQ (shownOptions.getMinimumWidth(), 90);
    juce::PopupMenu::MenuItemIterator it (shownMenu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Seven");
    EXPECT_TRUE (it.getItem().isTicked);

    Prompts::Message told;
    prompts.onMessage = [&told] (const Prompts::Message& m) { told = m; };
    Prompts::warn ("Title", "Text");
    EXPECT_EQ (told.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (told.title + "|" + told.text + "|" + told.button, "Title|Text|");
    EXPECT_EQ (told.parent, nullptr);

    const auto picked = TestFolders::root().getChildFile ("picked.wav");
    Prompts::ChooserRequest asked;
    prompts.onChooser = [&] (const Prompts::ChooserRequest& r, Prompts::ChooserDone done) { asked = r; done (picked); };
    juce::File chosen;
    Prompts::choose ({ "Load", TestFolders::root(), "*.wav", Prompts::ChooserMode::save }, [&chosen] (const juce::File& f) { chosen = f; });
    EXPECT_EQ (asked.title + "|" + asked.patterns, "Load|*.wav");
    EXPECT_EQ (asked.start, TestFolders::root());
    EXPECT_EQ (asked.mode, Prompts::ChooserMode::save);
    EXPECT_EQ (chosen, picked);

    // Answers with result 1 and each field's text plus an exclamation mark: "x" and "y" come back
    // as "x!" and "y!", which the caller joins behind the number into "1x!|y!".
    prompts.onText = [] (const Prompts::TextRequest& r, Prompts::TextAnswer answered)
    {
        juce::StringArray texts;
        for (const auto& field : r.fields)
            texts.add (field.text + "!");
        answered (1, texts);
    };
    juce::String typed;
    Prompts::askText ({ "Name", "", { { "a", "x", "A:" }, { "b", "y", "B:" } } },
                      [&typed] (int r, const juce::StringArray& texts) { typed = juce::String (r) + texts.joinIntoString ("|"); });
    EXPECT_EQ (typed, "1x!|y!");
}

TEST (Prompts, TheFileBrowserOpensOnlyFoldersThroughThePresenter)
{
    TestPrompts prompts;
    std::vector<juce::StringArray> launched;
    auto started = true;
    prompts.onLaunch = [&] (const juce::StringArray& command) { launched.push_back (command); return started; };

    // A space and shell characters in the name: the path must still arrive as one unaltered
    // argument.
    const auto folder = TestFolders::root().getChildFile ("prompts reveal; $(x)");
    folder.createDirectory();
    const auto file = folder.getChildFile ("a.tavrin");
    file.create();

    EXPECT_TRUE (Prompts::reveal (file));
    EXPECT_TRUE (Prompts::openFolder (folder));
    EXPECT_FALSE (Prompts::openFolder (file)) << "not a folder";
    EXPECT_FALSE (Prompts::reveal (folder.getChildFile ("missing/b.tavrin")));
    started = false;
    EXPECT_FALSE (Prompts::openFolder (folder)) << "a browser that did not start";

    // Five calls but three launches: the file given as a folder and the missing path are refused
    // before the presenter is asked, while the failed start still counts. Revealing a file opens
    // the folder that holds it, hence one expected command for all three.
    ASSERT_EQ (launched.size(), 3u);
    for (const auto& command : launched)
        EXPECT_EQ (command, juce::StringArray (juce::String ("xdg-open"), folder.getFullPathName()));
}

TEST (Prompts, AChooserWithoutAStartOpensWhereTheLastChooserPickedElseInTheHomeFolder)
{
    TestPrompts prompts;
    juce::File answer;
    std::vector<juce::File> starts;
    prompts.onChooser = [&] (const Prompts::ChooserRequest& r, Prompts::ChooserDone done)
    {
        starts.push_back (r.start);
        done (answer);
    };
    // Gives no start and no callback, so the start recorded is the one Prompts::choose fills in,
    // and an answer can matter only through what is remembered from it.
    const auto open = [] (Prompts::ChooserMode mode = Prompts::ChooserMode::openFile)
    { Prompts::choose ({ "Load", {}, "*.wav", mode }, nullptr); };

    const auto sounds = TestFolders::root().getChildFile ("prompts start/sounds");
    const auto kits = TestFolders::root().getChildFile ("prompts start/kits");
    ASSERT_TRUE (sounds.createDirectory());
    ASSERT_TRUE (kits.createDirectory());
    const auto wav = sounds.getChildFile ("a.wav");
    ASSERT_TRUE (wav.create());

    // The order matters, as each pick decides a later start: a.wav is picked from kits, so the
    // second call starts in sounds; the third picks kits, where the fourth starts; with kits
    // deleted, the fifth falls back to the home folder. An empty file stands for a cancelled
    // chooser.
    answer = wav;
    Prompts::choose ({ "Load", kits, "*.wav", Prompts::ChooserMode::openFile }, nullptr);
    answer = juce::File();
    open();
    answer = kits;
    open (Prompts::ChooserMode::openFolder);
    answer = juce::File();
    open();
    ASSERT_TRUE (kits.deleteRecursively());
    open();

    ASSERT_EQ (starts.size(), 5u);
    EXPECT_EQ (starts[0], kits) << "a start of its own";
    EXPECT_EQ (starts[1], sounds) << "the folder of the file picked last";
    EXPECT_EQ (starts[3], kits) << "a picked folder itself; a cancelled chooser changes nothing";
    EXPECT_EQ (starts[4], juce::File::getSpecialLocation (juce::File::userHomeDirectory)) << "that folder is gone";
}
