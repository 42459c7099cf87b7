/*
 * Follows files and a folder into the trash of the test home and reads back what was stored. Each
 * moved item ends up under files, with a record under info that holds its old path and the time of
 * deletion. The steps build on each other: the second move needs the first one's file still in
 * place to force a new name.
 */
#include "platform/Trash.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace trashTest
{

namespace
{
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = TestFolders::root().getChildFile ("trash-test").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    // Looks for the key together with "=", so a longer key with the same start does not match. The
    // value is all that follows the first "=", and a missing key gives empty text.
    juce::String infoValue (const juce::File& info, const juce::String& key)
    {
        juce::StringArray lines;
        lines.addLines (info.loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith (key + "="))
                return line.fromFirstOccurrenceOf ("=", false, false);
        return {};
    }
}

TEST (Trash, MovesFilesWithARestorableRecordAndUniqueNames)
{
    const auto trash = Trash::homeTrash();
    EXPECT_TRUE (trash.isAChildOf (TestFolders::root())) << "tests keep to their own home";
    // Starting without old entries keeps the stored names predictable; leftovers would shift the
    // numbers checked below.
    trash.deleteRecursively();

    const auto folder = freshFolder ("moves");
    // The name joins a space, a two-byte UTF-8 letter and a percent sign, the cases the path
    // encoding has to handle.
    const auto first = folder.getChildFile (juce::CharPointer_UTF8 ("My Pad \xc3\xa9%.tavrin"));
    first.replaceWithText ("one");
    ASSERT_TRUE (Trash::moveToTrash (first));
    EXPECT_FALSE (first.exists());

    const auto stored = trash.getChildFile ("files").getChildFile (first.getFileName());
    EXPECT_EQ (stored.loadFileAsString(), "one");
    const auto info = trash.getChildFile ("info").getChildFile (first.getFileName() + ".trashinfo");
    ASSERT_TRUE (info.existsAsFile());
    EXPECT_TRUE (info.loadFileAsString().startsWith ("[Trash Info]\n"));
    EXPECT_EQ (infoValue (info, "Path"), Trash::encodePath (first.getFullPathName()));
    // The space becomes %20, the letter one escape per byte and the percent sign itself %25, while
    // slashes stay as they are.
    EXPECT_TRUE (infoValue (info, "Path").endsWith ("/My%20Pad%20%C3%A9%25.tavrin"));
    const auto date = infoValue (info, "DeletionDate");
    // A date such as 2000-01-31T12:00:00 has 19 characters, with the T at index 10.
    EXPECT_EQ (date.length(), 19);
    EXPECT_EQ (date[10], 'T');

    first.replaceWithText ("two");
    ASSERT_TRUE (Trash::moveToTrash (first));
    // The number goes before the extension, so the stored file keeps its type.
    EXPECT_EQ (trash.getChildFile ("files").getChildFile (juce::CharPointer_UTF8 ("My Pad \xc3\xa9%.2.tavrin")).loadFileAsString(), "two");
    EXPECT_EQ (stored.loadFileAsString(), "one") << "the earlier file is kept";

    const auto sub = folder.getChildFile ("Pack");
    // create() also makes the missing parent folder Pack.
    sub.getChildFile ("a.tavrin").create();
    ASSERT_TRUE (Trash::moveToTrash (sub));
    EXPECT_TRUE (trash.getChildFile ("files/Pack/a.tavrin").existsAsFile()) << "folders go whole";

    // A path that does not exist counts as success, since there is nothing left to remove.
    EXPECT_TRUE (Trash::moveToTrash (folder.getChildFile ("never there")));
}

} // namespace trashTest
