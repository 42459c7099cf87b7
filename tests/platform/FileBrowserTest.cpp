/*
 * Checks which command the file browser would start, using a launcher that records instead of
 * opening a window, then starts one harmless command through the real launcher.
 */
#include "platform/FileBrowser.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace fileBrowserTest
{

TEST (FileBrowser, RevealsThroughTheGivenLauncherWithTheFolderAsOneArgument)
{
    std::vector<juce::StringArray> launched;
    const FileBrowser::Launcher launch = [&] (const juce::StringArray& command) { launched.push_back (command); return true; };

    // The spaces, semicolon and $( ) would be split or run by a shell, so the path has to travel
    // as one separate argument.
    const auto folder = TestFolders::root().getChildFile ("reveal; rm -rf x $(y)");
    folder.createDirectory();
    const auto file = folder.getChildFile ("a.tavrin");
    file.create();

    EXPECT_TRUE (FileBrowser::reveal (file, launch));
    EXPECT_TRUE (FileBrowser::reveal (folder, launch));
    EXPECT_TRUE (FileBrowser::openFolder (folder, launch));
    EXPECT_FALSE (FileBrowser::openFolder (file, launch)) << "not a folder";
    EXPECT_FALSE (FileBrowser::reveal (folder.getChildFile ("missing/b.tavrin"), launch));

    // Only the three accepted calls may reach the launcher. Revealing a file opens its parent
    // folder, so all three commands are equal.
    ASSERT_EQ (launched.size(), 3u);
    for (const auto& command : launched)
        EXPECT_EQ (command, juce::StringArray (juce::String ("xdg-open"), folder.getFullPathName()));
}

TEST (FileBrowser, TheSystemLauncherStartsACommandDetached)
{
    EXPECT_TRUE (FileBrowser::launchDetached ({ "true" }));
    EXPECT_FALSE (FileBrowser::launchDetached ({}));
}

} // namespace fileBrowserTest
