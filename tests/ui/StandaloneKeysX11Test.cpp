// The built Standalone app, each test a fresh process in a fresh home folder with its own
// settings file, driven with real X input (the server's test extension) and watched through
// the server: where the keyboard focus goes, which windows show, what the screen shows.
// With keyboard shortcuts on, the computer keys play the on-screen keyboard and reach the
// shortcuts from the first click anywhere, and from a floating editor; a floating editor keeps
// the focus its title bar gives it and Escape closes it. With shortcuts off, the Standalone's
// window keeps the keys (there is no host to hand them to): a clicked preset list steps with
// Down, and Escape closes the browser, the key map window and a floating editor. A dialog's
// picture leaves the screen as it closes. A note held by a computer key as the focus moves
// to a floating editor ends with its key-up there, and at once when its key-up goes where
// the keyboard never sees it: a menu, another application. Run by the x11 test entry;
// skipped without a display.

#include "support/GuiTestSupport.h"
#include "support/RealXInput.h"
#include "support/TestFolders.h"
#include "support/XScreen.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace standaloneKeysX11Test
{

namespace
{
    using GuiTest::waitUntil;
    using Window = GuiTest::XScreen::Window;

    /** Where the controls the tests press lie in the editor, from an editor of the same
        theme and scale laid out here. */
    struct Places
    {
        Places()
        {
            EditorFixture f ("standalone-keys-places", defaultTheme);
            auto& editor = f.open();
            const auto centre = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()).getCentre(); };
            const auto keyFront = [&editor] (int note) {
                const auto key = editor.keyboard.getRectangleForKey (note);
                return editor.getLocalPoint (&editor.keyboard, juce::Point<float> (key.getCentreX(), key.getBottom() - 8.0f)).roundToInt();
            };
            c4 = keyFront (72);
            a4 = keyFront (81);
            oscTab = centre (editor.pageTabs[0]);
            mixerTab = editor.getLocalArea (&editor.pageTabs[1], editor.pageTabs[1].getLocalBounds());
            lfoEdit = centre (editor.bottomPanel.lfoSection.editButton);
            pencil = centre (editor.oscPage.panels()[0]->pencilButton);
            browserButton = centre (editor.presetBar.browserButton);
            menuButton = centre (editor.presetBar.menuButton);
            oscMap = centre (editor.keyboardBar);
            oscMap.x = editor.getLocalArea (&editor.keyboardBar, editor.keyboardBar.getLocalBounds()).getRight() - 30;
            presetName = editor.getLocalArea (&editor.presetBar, editor.presetBar.getLocalBounds()).withTrimmedLeft (40).withWidth (160);
            editor.toggleBrowser();
            auto& table = editor.presetBrowser.table;
            const auto tableArea = editor.getLocalArea (&table, table.getLocalBounds());
            secondRow = { tableArea.getX() + 120, tableArea.getY() + table.getHeader().getHeight() + table.getRowHeight() * 3 / 2 };
            pageArea = tableArea;
            editor.toggleBrowser();
            editor.toggleOscMap();
            keyMap = editor.getLocalArea (&editor.oscMapWindow, editor.oscMapWindow.getLocalBounds()).reduced (10);
            f.close();
        }

        juce::Point<int> c4, a4, oscTab, lfoEdit, pencil, browserButton, menuButton, oscMap, secondRow;
        juce::Rectangle<int> mixerTab, presetName, pageArea, keyMap;
    };

    const Places& places()
    {
        static const Places p;
        return p;
    }

    /** Mean difference of two pictures of one size, 0 .. 255. */
    float meanDifference (const juce::Image& a, const juce::Image& b)
    {
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }
        return (float) (sum / (3.0 * juce::jmax (1, a.getWidth() * a.getHeight())));
    }

    /** The Standalone app in a home folder of its own, from its first start. */
    struct Standalone
    {
        Standalone (const juce::String& name, bool shortcuts) : home (TestFolders::root().getChildFile ("standalone").getChildFile (name))
        {
            home.deleteRecursively();
            const auto settings = home.getChildFile (".config/Tavrin/Tavrin.settings");
            settings.getParentDirectory().createDirectory();
            settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"prefShortcuts\" val=\""
                                      + juce::String (shortcuts ? 1 : 0) + "\"/>\n</PROPERTIES>\n");

            juce::StringArray env;
            for (auto** e = environ; *e != nullptr; ++e)
                if (! juce::String (*e).startsWith ("HOME=") && ! juce::String (*e).startsWith ("XDG_"))
                    env.add (*e);
            env.add ("HOME=" + home.getFullPathName());
            std::vector<char*> envp;
            for (auto& s : env)
                envp.push_back (const_cast<char*> (s.toRawUTF8()));
            envp.push_back (nullptr);
            const juce::String exe (TAVRIN_STANDALONE_EXE);
            char* argv[] = { const_cast<char*> (exe.toRawUTF8()), nullptr };
            // Its output goes to a file in its home folder, to read when it fails.
            const auto log = home.getChildFile ("app.log").getFullPathName();
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, 1, log.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
            if (posix_spawn (&pid, exe.toRawUTF8(), &actions, nullptr, argv, envp.data()) != 0)
                pid = 0;
            posix_spawn_file_actions_destroy (&actions);
        }

        ~Standalone()
        {
            if (pid <= 0)
                return;
            kill (pid, SIGTERM);
            for (int i = 0; i < 300; ++i)
            {
                if (waitpid (pid, nullptr, WNOHANG) == pid)
                    return;
                juce::Thread::sleep (10);
            }
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        /** Waits for the main window and its first picture; false when it never came. */
        bool start (GuiTest::XScreen& screen)
        {
            if (pid <= 0 || ! waitUntil ([&] { return (main = screen.findWindow (pid, "Tavrin")) != 0 && screen.isViewable (main); }, 600, 50))
            {
                int status = 0;
                why = "no window of process " + juce::String (pid) + (waitpid (pid, &status, WNOHANG) == pid ? " (it ended)" : "")
                    + ": " + home.getChildFile ("app.log").loadFileAsString().getLastCharacters (400);
                return false;
            }
            const auto b = screen.screenBounds (main);
            const auto side = (b.getWidth() - TavrinAudioProcessorEditor::canvasWidth) / 2;
            origin = { b.getX() + side, b.getBottom() - side - TavrinAudioProcessorEditor::canvasHeight };
            // The first picture: a white key painted.
            if (waitUntil ([&] { return screen.pixel (at (places().c4)).getBrightness() > 0.6f; }, 600, 50))
                return true;
            why = "window " + b.toString() + ", key at " + at (places().c4).toString() + " reads "
                + screen.pixel (at (places().c4)).toDisplayString (false);
            return false;
        }

        /** Waits until the first start has written the factory library (its marker file):
            until then the browser's rows come and go and the message thread is busy. */
        bool libraryWritten() const
        {
            const auto marker = home.getChildFile ("Documents/Tavrin/Presets/Factory/.version");
            return waitUntil ([&] { return marker.existsAsFile(); }, 600, 100);
        }

        juce::Point<int> at (juce::Point<int> inEditor) const { return origin + inEditor; }
        juce::Rectangle<int> at (juce::Rectangle<int> inEditor) const { return inEditor + origin; }

        juce::File home;
        juce::String why;
        pid_t pid = 0;
        Window main = 0;
        juce::Point<int> origin;
    };

    bool looksHeld (juce::Colour c) { return c.getGreen() > c.getRed() + 40; }

    struct Session
    {
        Session (const juce::String& name, bool shortcuts) : app (name, shortcuts) {}

        bool usable() const { return input.usable() && screen.usable(); }

        /** Holds a computer key and says whether the on-screen key lit; releases it. */
        bool keyLights (const juce::String& key, juce::Point<int> onScreenKey)
        {
            input.key (key, true);
            // A first start keeps the message thread busy for a while (the factory library is
            // written in turns): the key may light some frames late.
            const auto lit = waitUntil ([&] { return looksHeld (screen.pixel (app.at (onScreenKey))); }, 600, 10);
            input.key (key, false);
            waitUntil ([&] { return ! looksHeld (screen.pixel (app.at (onScreenKey))); }, 300, 10);
            return lit;
        }

        /** True when the focus goes to w within a while and stays there past the focus guard's
            hand-backs (its tick, its check after a click). */
        bool focusStaysOn (Window w)
        {
            if (! waitUntil ([&] { return screen.focusWindow() == w; }, 100, 10))
                return false;
            return ! waitUntil ([&] { return screen.focusWindow() != w; }, 70, 10);
        }

        /** The screen as a PNG in the app's home folder, to look at when a test fails. */
        juce::String shot (const juce::String& name)
        {
            const auto folder = std::getenv ("TAVRIN_TEST_SHOTS") != nullptr ? juce::File (std::getenv ("TAVRIN_TEST_SHOTS")) : app.home;
            const auto file = folder.getChildFile (name + ".png");
            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (screen.grab (screen.screenBounds (app.main).expanded (40)), out);
            return file.getFullPathName() + ", focus on " + juce::String ((juce::int64) screen.focusWindow()) + ", main window "
                 + juce::String ((juce::int64) app.main);
        }

        /** Parks the pointer outside every window of the app. */
        void parkPointer() { input.moveTo ({ 2, 2 }); }

        GuiTest::RealXInput input;
        GuiTest::XScreen screen;
        Standalone app;
    };

    /** A floating editor opened from the main window, its window's title as the test finds it. */
    struct Floating
    {
        const char* label;
        juce::Point<int> Places::*opener;
        const char* title;
    };
    const Floating floatingEditors[] { { "LFO editor", &Places::lfoEdit, "LFO 1" },
                                       { "wavetable editor", &Places::pencil, "Wavetable Editor - OSC A" } };
}

TEST (StandaloneKeysX11, ShortcutsOnTheKeysPlayAndReachTheShortcutsFromEitherWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    Session s ("shortcuts-on", true);
    ASSERT_TRUE (s.usable()) << "the display's XTEST extension, through libXtst";
    ASSERT_TRUE (s.app.start (s.screen)) << "the Standalone's window did not show: " << s.app.why;
    const auto& p = places();

    // No key clicked first: a click on a tab, then note keys.
    s.input.click (s.app.at (p.oscTab));
    EXPECT_TRUE (s.keyLights ("a", p.c4)) << "a plays C4 after a click on a tab; " << s.shot ("after-a");
    EXPECT_TRUE (s.keyLights ("h", p.a4)) << "h plays A4";

    const auto mixerTab = s.screen.grab (s.app.at (p.mixerTab));
    s.input.key ("Control_L", true);
    s.input.press ("2");
    s.input.key ("Control_L", false);
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (mixerTab, s.screen.grab (s.app.at (p.mixerTab))) > 8.0f; }, 300, 10))
        << "Ctrl+2 shows the MIXER page: " << meanDifference (mixerTab, s.screen.grab (s.app.at (p.mixerTab)));
    s.input.click (s.app.at (p.oscTab));

    for (const auto& floating : floatingEditors)
    {
        SCOPED_TRACE (floating.label);
        s.input.click (s.app.at (p.*floating.opener));
        Window window = 0;
        ASSERT_TRUE (waitUntil ([&] { return (window = s.app.pid > 0 ? s.screen.findWindow (s.app.pid, floating.title) : 0) != 0
                                                 && s.screen.isViewable (window); }, 300, 20));
        const auto bar = s.screen.screenBounds (window);
        s.input.click ({ bar.getX() + bar.getWidth() / 3, bar.getY() + 10 });
        EXPECT_TRUE (s.focusStaysOn (window)) << "a click on its title bar focuses it";
        EXPECT_TRUE (s.keyLights ("a", p.c4)) << "its keys play the main window's keyboard";

        s.input.press ("Escape");
        EXPECT_TRUE (waitUntil ([&] { return ! s.screen.isViewable (window); })) << "Escape closes it";

        s.input.click ({ s.screen.screenBounds (s.app.main).getX() + 300, s.screen.screenBounds (s.app.main).getY() + 8 });
        EXPECT_TRUE (s.focusStaysOn (s.app.main)) << "then the main window's title bar takes the focus";
        EXPECT_TRUE (s.keyLights ("h", p.a4));
    }
}

TEST (StandaloneKeysX11, ANoteHeldAsTheFocusMovesEndsWhereItsKeyGoesUp)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    Session s ("held-note", true);
    ASSERT_TRUE (s.usable()) << "the display's XTEST extension, through libXtst";
    ASSERT_TRUE (s.app.start (s.screen)) << "the Standalone's window did not show: " << s.app.why;
    const auto& p = places();

    // Another application's window (this process's), clear of the Standalone's.
    struct Other : juce::Component
    {
        Other() { setWantsKeyboardFocus (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    } other;
    other.setBounds (40, 60, 240, 160);
    ASSERT_FALSE (other.getBounds().expanded (20).intersects (s.screen.screenBounds (s.app.main)));
    GuiTest::OnDesktop shown (other, 150, false, juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);

    // The first start's busy seconds would only delay what follows: they pass first.
    ASSERT_TRUE (s.app.libraryWritten()) << "the factory library was not written";
    s.input.click (s.app.at (p.oscTab));
    ASSERT_TRUE (s.focusStaysOn (s.app.main));

    // Held as the focus goes to a floating editor, which passes its keys on, the key keeps
    // its note until it goes up there.
    s.input.click (s.app.at (p.lfoEdit));
    Window lfo = 0;
    ASSERT_TRUE (waitUntil ([&] { return (lfo = s.screen.findWindow (s.app.pid, "LFO 1")) != 0 && s.screen.isViewable (lfo); }, 300, 20));
    s.input.click ({ s.screen.screenBounds (s.app.main).getX() + 300, s.screen.screenBounds (s.app.main).getY() + 8 });
    ASSERT_TRUE (s.focusStaysOn (s.app.main));
    s.input.key ("a", true);
    ASSERT_TRUE (waitUntil ([&] { return looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 600, 10)) << "a holds C4";
    s.input.click (s.screen.screenBounds (lfo).getCentre());
    EXPECT_TRUE (waitUntil ([&] { return s.screen.focusWindow() == lfo; }, 300, 10)) << "the LFO editor took the focus";
    GuiTest::pump (300);
    EXPECT_TRUE (looksHeld (s.screen.pixel (s.app.at (p.c4)))) << "C4 ended while its key was held; " << s.shot ("held-into-lfo");
    s.input.key ("a", false);
    EXPECT_TRUE (waitUntil ([&] { return ! looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 200, 10)) << "C4 ends with its key-up there";
    s.input.press ("Escape");
    ASSERT_TRUE (waitUntil ([&] { return ! s.screen.isViewable (lfo); })) << "Escape closes the LFO editor";
    s.input.click ({ s.screen.screenBounds (s.app.main).getX() + 300, s.screen.screenBounds (s.app.main).getY() + 8 });
    ASSERT_TRUE (s.focusStaysOn (s.app.main));

    // Held as a menu opens, the key goes up in the menu, which takes the window's keys while it
    // shows: the note ends all the same.
    s.input.key ("a", true);
    ASSERT_TRUE (waitUntil ([&] { return looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 600, 10)) << "a holds C4";
    const auto underMenu = s.app.at (juce::Rectangle<int> (p.menuButton.x - 5, p.menuButton.y + 25, 40, 40));
    const auto beforeMenu = s.screen.grab (underMenu);
    s.input.click (s.app.at (p.menuButton));
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (beforeMenu, s.screen.grab (underMenu)) > 8.0f; }, 300, 10)) << "the menu opened";
    s.input.key ("a", false);
    EXPECT_TRUE (waitUntil ([&] { return ! looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 200, 10))
        << "C4 still sounds after its key went up in a menu; " << s.shot ("held-into-menu");
    s.input.press ("Escape");
    GuiTest::pump (300);
    s.input.click ({ s.screen.screenBounds (s.app.main).getX() + 300, s.screen.screenBounds (s.app.main).getY() + 8 });
    ASSERT_TRUE (s.focusStaysOn (s.app.main));
    s.input.key ("a", true);
    ASSERT_TRUE (waitUntil ([&] { return looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 600, 10)) << "a holds C4";

    // Still held, the key goes to the other window, and is let go there.
    s.input.click (other.getScreenBounds().getCentre());
    const auto otherHasFocus = waitUntil ([&] { return s.screen.focusWindow() != s.app.main && other.hasKeyboardFocus (true); }, 300, 10);
    s.input.key ("a", false);
    ASSERT_TRUE (otherHasFocus) << "the other window took the focus; " << s.shot ("other-focus");
    EXPECT_TRUE (waitUntil ([&] { return ! looksHeld (s.screen.pixel (s.app.at (p.c4))); }, 200, 10))
        << "C4 still sounds after its key went up in another application; " << s.shot ("held-note");

    // Back in the Standalone the key plays as before.
    s.input.click ({ s.screen.screenBounds (s.app.main).getX() + 300, s.screen.screenBounds (s.app.main).getY() + 8 });
    ASSERT_TRUE (s.focusStaysOn (s.app.main));
    EXPECT_FALSE (looksHeld (s.screen.pixel (s.app.at (p.c4)))) << "C4 sounds again with no key down";
    EXPECT_TRUE (s.keyLights ("a", p.c4));
}

TEST (StandaloneKeysX11, ShortcutsOffTheStandaloneWindowKeepsItsKeys)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    Session s ("shortcuts-off", false);
    ASSERT_TRUE (s.usable()) << "the display's XTEST extension, through libXtst";
    ASSERT_TRUE (s.app.start (s.screen)) << "the Standalone's window did not show: " << s.app.why;
    const auto& p = places();

    s.input.click (s.app.at (p.oscTab));
    EXPECT_TRUE (s.focusStaysOn (s.app.main)) << "a click leaves the focus on the window itself, not on the frame";
    EXPECT_EQ (s.screen.activeWindow(), s.app.main);

    // The browser: a row clicked, Down loads the next one.
    // While a first start writes the factory library the browser may not open yet: the
    // button is pressed again until it does.
    ASSERT_TRUE (s.app.libraryWritten()) << "the factory library was not written";
    const auto page = s.screen.grab (s.app.at (p.pageArea));
    const auto browserShows = [&] { return meanDifference (page, s.screen.grab (s.app.at (p.pageArea))) > 8.0f; };
    ASSERT_TRUE (waitUntil ([&] {
        s.input.click (s.app.at (p.browserButton));
        return waitUntil (browserShows, 100, 20);
    }, 10, 0))
        << "the browser opened: " << meanDifference (page, s.screen.grab (s.app.at (p.pageArea))) << "; " << s.shot ("browser");
    auto name = s.screen.grab (s.app.at (p.presetName));
    // The factory library is written in the background on a first start: the rows come.
    ASSERT_TRUE (waitUntil ([&] {
        s.input.click (s.app.at (p.secondRow), 50);
        return meanDifference (name, s.screen.grab (s.app.at (p.presetName))) > 2.0f;
    }, 300, 100)) << "a row click loads its preset; " << s.shot ("row");
    s.parkPointer();
    GuiTest::pump (200);
    name = s.screen.grab (s.app.at (p.presetName));
    s.input.press ("Down");
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (name, s.screen.grab (s.app.at (p.presetName))) > 2.0f; }, 300, 10))
        << "Down loads the next row";

    // Escape closes it: the page shows again (with the sound loaded, not as before).
    const auto browser = s.screen.grab (s.app.at (p.pageArea));
    s.input.press ("Escape");
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (browser, s.screen.grab (s.app.at (p.pageArea))) > 8.0f; }, 300, 10))
        << "Escape closes the browser";

    // The key map window.
    const auto keyMapArea = s.app.at (p.keyMap);
    const auto beforeMap = s.screen.grab (keyMapArea);
    s.input.click (s.app.at (p.oscMap));
    ASSERT_TRUE (waitUntil ([&] { return meanDifference (beforeMap, s.screen.grab (keyMapArea)) > 4.0f; }, 300, 10)) << "the key map window opened";
    s.input.press ("Escape");
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (beforeMap, s.screen.grab (keyMapArea)) < 4.0f; }, 300, 10)) << "Escape closes it";

    for (const auto& floating : floatingEditors)
    {
        SCOPED_TRACE (floating.label);
        s.input.click (s.app.at (p.*floating.opener));
        Window window = 0;
        ASSERT_TRUE (waitUntil ([&] { return (window = s.screen.findWindow (s.app.pid, floating.title)) != 0 && s.screen.isViewable (window); },
                                300, 20));
        const auto bar = s.screen.screenBounds (window);
        s.input.click ({ bar.getX() + bar.getWidth() / 3, bar.getY() + 10 });
        EXPECT_TRUE (s.focusStaysOn (window)) << "a click on its title bar focuses it";
        s.input.press ("Escape");
        EXPECT_TRUE (waitUntil ([&] { return ! s.screen.isViewable (window); })) << "Escape closes it";
        EXPECT_TRUE (s.focusStaysOn (s.app.main)) << "and the main window has the keys again";
    }
}

TEST (StandaloneKeysX11, AClosedDialogLeavesNoPictureBehind)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    Session s ("dialog-picture", false);
    ASSERT_TRUE (s.usable()) << "the display's XTEST extension, through libXtst";
    ASSERT_TRUE (s.app.start (s.screen)) << "the Standalone's window did not show: " << s.app.why;
    const auto& p = places();

    // MENU, then "Export Preset File..." by the keys (the sixth item that can be chosen):
    // the file chooser's window over the editor. As the browser, it may not open in the first
    // seconds of a first start.
    ASSERT_TRUE (s.app.libraryWritten()) << "the factory library was not written";
    Window dialog = 0;
    const auto dialogShows = [&] { return (dialog = s.screen.findWindow (s.app.pid, "Export preset")) != 0 && s.screen.isViewable (dialog); };
    ASSERT_TRUE (waitUntil ([&] {
        s.input.click (s.app.at (p.menuButton), 300);
        for (int i = 0; i < 6; ++i)
            s.input.press ("Down", 20);
        s.input.press ("Return", 0);
        s.parkPointer();
        return waitUntil (dialogShows, 100, 20);
    }, 10, 0)) << "the export dialog opened";
    const auto area = s.screen.screenBounds (dialog).reduced (20);
    ASSERT_TRUE (waitUntil ([&] { return s.screen.focusWindow() == dialog; }, 300, 10)) << "the dialog has the keys";
    GuiTest::pump (300);
    const auto shown = s.screen.grab (area);

    ASSERT_TRUE (waitUntil ([&] {
        s.input.press ("Escape", 0);
        return waitUntil ([&] { return ! s.screen.isViewable (dialog); }, 50, 20);
    }, 5, 0)) << "Escape closed it";

    // Nothing moves over the window now: the screen must show the editor there again.
    EXPECT_TRUE (waitUntil ([&] { return meanDifference (shown, s.screen.grab (area)) > 8.0f; }, 150, 10))
        << "the dialog's picture stays on the screen: " << meanDifference (shown, s.screen.grab (area)) << "; " << s.shot ("dialog");
}

} // namespace standaloneKeysX11Test
