// `tavrin_host snapshot`, which builds the instrument and its editor in its own process.
// Usage errors need no display; the snapshots themselves run in the x11 entry on a virtual
// display and skip without one.

#include "integration/HostTestFiles.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace snapshotCommandX11Test
{

using HostTestFiles::ScopedTempFolder;

namespace
{
    // The exit code and the output mean something only when finished is true, so the tests assert
    // that first. A start that fails and a timeout both leave it false, with -1 as the exit code.
    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        juce::String output;
    };

    // Takes the arguments by value because it puts two in front of them. Both go in at index 0, so
    // the later one ends up first: the program, then "snapshot", then the caller's options.
    Run runSnapshot (juce::StringArray args, int timeoutMs)
    {
        args.insert (0, "snapshot");
        args.insert (0, TAVRIN_HOST_EXE);

        Run run;
        juce::ChildProcess child;
        if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.finished = child.waitForProcessToFinish (timeoutMs);
        if (! run.finished)
        {
            // A child that overruns its time is ended here, so that it does not live on beside the
            // tests that follow.
            child.kill();
            return run;
        }

        run.output = child.readAllProcessOutput();
        run.exitCode = (int) child.getExitCode();
        return run;
    }
}

TEST (SnapshotCommand, RejectsBadOptions)
{
    const ScopedTempFolder temp;
    const auto out = temp.child ("shots").getFullPathName();

    // Among the cases are a missing --out, a page one past the last valid index of 5, and a list
    // whose first view is good and second is not, which must be refused as a whole.
    const juce::StringArray cases[] = {
        { "--theme", "0" },
        { TAVRIN_VST3_BUNDLE, "--out", out },
        { "--out", out, "--view", "no-such-view" },
        { "--out", out, "--view", "simple,../up" },
        { "--out", out, "--theme", "4" },
        { "--out", out, "--scale", "3" },
        { "--out", out, "--page", "x" },
        { "--out", out, "--page", "6" },
        { "--out", out, "--page", "lab" },
        { "--out", out, "--view", "../up" },
        { "--out", out, "--state", temp.child ("missing.tavrin").getFullPathName() },
        { "--out", out, "--home", temp.child ("nowhere").getFullPathName() },
    };

    for (const auto& args : cases)
    {
        const auto run = runSnapshot (args, 10000);
        ASSERT_TRUE (run.finished);
        // Exit code 2 stands for a usage error. The tests below expect 1 for a state file that
        // exists but cannot be used, and 0 for success.
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("usage:")) << run.output;
    }

    // Options are checked before anything is written: no refused call may have created the output
    // folder.
    EXPECT_FALSE (temp.child ("shots").exists());
}

TEST (SnapshotCommandX11, FourThemesGiveFourEditorImagesAndLeaveTheUserSettingsAlone)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedTempFolder temp;

    // The user's own settings: another theme and a preference the snapshot must not touch.
    const auto settings = UserFolders::preferences().getChildFile ("Tavrin/Tavrin.settings");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"theme\" val=\"1\"/>\n  <VALUE name=\"prefWheel\" val=\"0\"/>\n"
                              "</PROPERTIES>\n");
    // Read back from disk instead of reusing the literal, because replaceWithText may write other
    // line endings than the string has.
    const auto settingsBefore = settings.loadFileAsString();

    const auto run = runSnapshot ({ "--out", temp.child ("shots").getFullPathName(), "--theme", "all" },
                                  240000);
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    TavrinAudioProcessor processor;
    // The caller owns the editor that createEditor returns. It is declared after the processor so
    // that it is destroyed first, as an editor must not outlive its processor.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    std::vector<juce::Image> images;
    for (int t = 0; t < 4; ++t)
    {
        // Image names are made of page, view, theme and scale in percent. Only the theme was
        // given, so the rest of the name shows the defaults: page 0, the view "advanced" and 100
        // percent.
        const auto file = temp.child ("shots/0-advanced-t" + juce::String (t) + "-100.png");
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << file.getFullPathName() << "\n" << run.output;
        // At 100 percent the image must be exactly as large as an editor built in this process, so
        // the expected size follows the layout and is not fixed here.
        EXPECT_EQ (image.getBounds(), editor->getLocalBounds()) << t;
        images.push_back (image);
    }

    // Compares the six pairs of themes at one point near the corner. This relies on the four
    // themes painting different colours there, so a theme that shares a colour at that point would
    // fail the test.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE (images[(size_t) a].getPixelAt (10, 10), images[(size_t) b].getPixelAt (10, 10)) << a << " vs " << b;

    EXPECT_EQ (settings.loadFileAsString(), settingsBefore);
}

TEST (SnapshotCommandX11, StateFileViewAndScaleNameTheImage)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedTempFolder temp;
    const auto preset = temp.child ("Bright.tavrin");
    preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<TavrinPreset name=\"Bright\"><PARAMS presetName=\"Bright\"/></TavrinPreset>\n");

    const auto run = runSnapshot ({ "--out", temp.child ("shots").getFullPathName(), "--theme", "0",
                                    "--state", preset.getFullPathName(), "--page", "2", "--view", "simple", "--scale", "1.5" },
                                  60000);
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Each option shows up in the name: page 2, view simple, theme 0, and scale 1.5 as 150.
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (temp.child ("shots/2-simple-t0-150.png")).isValid()) << run.output;

    // The same path now holds well-formed XML with another root element. The options themselves
    // are valid, so the expected result is exit code 1 with a message, not the usage text and code
    // 2.
    preset.replaceWithText ("<NotAPreset/>");
    const auto bad = runSnapshot ({ "--out", temp.child ("bad").getFullPathName(), "--theme", "0",
                                    "--state", preset.getFullPathName() },
                                  60000);
    ASSERT_TRUE (bad.finished);
    EXPECT_EQ (bad.exitCode, 1);
    EXPECT_TRUE (bad.output.contains ("no patch state")) << bad.output;
    // The state file is judged before the output folder is created.
    EXPECT_FALSE (temp.child ("bad").exists());
}

TEST (SnapshotCommandX11, AllPagesAndViewsAtAScaleGiveOneImageEach)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedTempFolder temp;
    const auto run = runSnapshot ({ "--out", temp.child ("shots").getFullPathName(), "--theme", "3",
                                    "--page", "all", "--view", "all", "--scale", "1.25" },
                                  240000);
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const char* views[] = { "main", "simple", "browser", "clip", "pattern", "arp" };
    for (int page = 0; page < 6; ++page)
    {
        for (auto* view : views)
        {
            const auto file = temp.child ("shots/" + juce::String (page) + "-" + view + "-t3-125.png");
            const auto image = juce::ImageFileFormat::loadFrom (file);
            ASSERT_TRUE (image.isValid()) << file.getFullPathName() << "\n" << run.output;
            // The editor measures 1600 by 864 at 100 percent, as the last test checks, so 1.25
            // gives 2000 by 1080.
            EXPECT_EQ (image.getWidth(), 2000) << file.getFileName();
            EXPECT_EQ (image.getHeight(), 1080) << file.getFileName();
        }
    }
    // Six pages times six views. The loop has found every expected file, so the count shows that
    // no others were written.
    EXPECT_EQ (temp.child ("shots").getNumberOfChildFiles (juce::File::findFiles), 36);

    // A page goes in by name as well.
    const auto named = runSnapshot ({ "--out", temp.child ("named").getFullPathName(), "--theme", "0",
                                      "--page", "global" },
                                    60000);
    ASSERT_TRUE (named.finished);
    ASSERT_EQ (named.exitCode, 0) << named.output;
    // The name "global" stands for page index 5, and the file name carries the index.
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (temp.child ("named/5-advanced-t0-100.png")).isValid()) << named.output;
}

TEST (SnapshotCommandX11, EveryViewOfTheHelpTextWritesAnImageOfTheEditorOnItsPage)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const auto help = runSnapshot ({ "--help" }, 10000);
    // This list drives the checks below, so a newly listed view is tested without a change here.
    // The lower bound of 40 keeps an empty or shortened list from passing.
    const auto list = runSnapshot ({ "--list-views" }, 10000);
    ASSERT_TRUE (help.finished && list.finished);
    ASSERT_EQ (list.exitCode, 0) << list.output;
    const auto views = juce::StringArray::fromLines (list.output.trim());
    ASSERT_GE (views.size(), 40) << list.output;

    const ScopedTempFolder temp;
    const auto run = runSnapshot ({ "--out", temp.child ("shots").getFullPathName(), "--theme", "3", "--view", "every" }, 240000);
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // "every" writes the listed views plus main and simple for each of the six pages, which gives
    // the 12; the last loop looks for those by name.
    EXPECT_EQ (temp.child ("shots").getNumberOfChildFiles (juce::File::findFiles), views.size() + 12);

    const auto load = [&] (const juce::String& name) { return juce::ImageFileFormat::loadFrom (temp.child ("shots/" + name + "-t3-100.png")); };

    for (const auto& line : views)
    {
        // A line holds the page and the view with a space between them, so "0 gear-menu" leads to
        // 0-gear-menu-t3-100.png.
        const auto page = line.upToFirstOccurrenceOf (" ", false, false);
        const auto view = line.fromFirstOccurrenceOf (" ", false, false);
        SCOPED_TRACE (line);
        // The help text may give the lanes as a range, so a name such as lane3 also counts as
        // documented when the range is there.
        EXPECT_TRUE (help.output.contains (view) || (view.startsWith ("lane") && help.output.contains ("lane0..lane5")));

        const auto image = load (page + "-" + view);
        ASSERT_TRUE (image.isValid()) << run.output;
        EXPECT_EQ (image.getWidth(), 1600);
        EXPECT_EQ (image.getHeight(), 864);

        // Painted: many colours, not one fill.
        std::set<juce::uint32> colours;
        // One pixel in 16 each way gives 100 by 54, or 5400 samples: enough to tell a painted
        // editor from a flat fill, and far quicker than reading all the pixels.
        for (int y = 0; y < image.getHeight(); y += 16)
            for (int x = 0; x < image.getWidth(); x += 16)
                colours.insert (image.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 50u);
    }

    // A menu over the browser shows in its image: a large part differs from the browser's.
    const auto browser = load ("0-browser");
    for (const auto* menu : { "0-gear-menu", "0-folder-menu" })
    {
        const auto image = load (menu);
        // Equal bounds are needed before comparing, as the loops below read the same coordinates
        // from both images.
        ASSERT_TRUE (image.isValid() && browser.isValid() && image.getBounds() == browser.getBounds()) << menu;
        int changed = 0;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                changed += image.getPixelAt (x, y) != browser.getPixelAt (x, y) ? 1 : 0;
        // With a step of 4 there are 400 by 216, or 86,400 samples. More than 500 must differ, so
        // a few changed pixels do not pass for an open menu.
        EXPECT_GT (changed, 500) << menu << ": no menu over the browser";
    }

    for (int page = 0; page < 6; ++page)
        for (const auto* mode : { "main", "simple" })
            EXPECT_TRUE (load (juce::String (page) + "-" + mode).isValid()) << page << " " << mode;
}

} // namespace snapshotCommandX11Test
