/*
 * Checks how arpeggiator bank files are listed, named and stepped through. The listing and naming
 * tests work in a content root of their own, so folder() points at a place they can fill. Stepping
 * is plain arithmetic on names and positions and needs no files.
 */
#include "ui/pages/arp/ArpBankFiles.h"

#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace arpBankFilesTest
{

TEST (ArpBankFiles, ListsBankFilesInNaturalOrderIgnoringCase)
{
    const ScopedContentRoot root ("ArpBankFiles", "List");
    const auto dir = ArpBankFiles::folder();
    ASSERT_TRUE (dir.createDirectory());
    // A plain text sort would put "Bank 10" before "bank 2"; natural order compares 2 with 10 as
    // numbers. The text file and the bank in the subfolder must both stay out of the list.
    for (const char* name : { "Bank 10.tavrinarp", "bank 2.tavrinarp", "Bank 1.tavrinarp", "notes.txt" })
        ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("<TavrinArpBank/>"));
    ASSERT_TRUE (dir.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (dir.getChildFile ("Sub/Deep.tavrinarp").replaceWithText ("<TavrinArpBank/>"));

    EXPECT_EQ (ArpBankFiles::namesOf (ArpBankFiles::list()), (juce::StringArray { "Bank 1", "bank 2", "Bank 10" }));
}

TEST (ArpBankFiles, TypedNamesStayInsideTheFolder)
{
    const ScopedContentRoot root ("ArpBankFiles", "Names");
    // Slashes, backslashes and colons are dropped, as are leading dots and outer spaces, so
    // "../../etc/passwd" shrinks to "etcpasswd". What consists of nothing else becomes empty.
    const std::pair<const char*, const char*> cases[] {
        { "  My Bank  ", "My Bank" },
        { "a/b:c", "abc" },
        { "../../etc/passwd", "etcpasswd" },
        { "..", "" },
        { ".hidden", "hidden" },
        { " / : ", "" },
        { "C:\\Users\\x", "CUsersx" },
    };
    for (const auto& [typed, legal] : cases)
    {
        EXPECT_EQ (ArpBankFiles::legalName (typed), legal) << typed;
        const auto file = ArpBankFiles::fileFor (ArpBankFiles::legalName (typed));
        // An empty name maps to a default File, which callers can tell from a real one. The others
        // must sit directly in the bank folder.
        if (juce::String (legal).isEmpty())
            EXPECT_EQ (file, juce::File()) << typed;
        else
            EXPECT_EQ (file.getParentDirectory(), ArpBankFiles::folder()) << typed;
    }
    EXPECT_EQ (ArpBankFiles::fileFor ("a/b"), juce::File()) << "only legal names get a file";
    EXPECT_EQ (ArpBankFiles::withoutMark ("Basics**"), "Basics");
}

TEST (ArpBankFiles, StepPositionsInTheCombinedList)
{
    // In the combined list the factory banks take positions 0 to 4 and the files follow: Mine 5,
    // Octaves 6, Zed 7.
    const juce::StringArray factory { "Basics", "Octaves", "Gated Chords", "Random Fun", "Trance Plucks" };
    const juce::StringArray files { "Mine", "Octaves", "Zed" };

    struct Case
    {
        const char* current;
        int position, direction, target;
    };
    const Case cases[] {
        { "Init", -1, 1, 0 },        // no match: first factory bank forward
        { "Init", -1, -1, 7 },       // and the last entry back
        { "Octaves", 1, 1, 2 },      // a file named like a factory bank: the factory position
        { "Trance Plucks", 4, 1, 5 },
        { "Zed", 7, 1, 0 },          // wraps forward
        { "Basics", 0, -1, 7 },      // and back
        { "Mine", 5, -1, 4 },
    };
    for (const auto& c : cases)
    {
        const int position = ArpBankFiles::position (c.current, factory, files);
        EXPECT_EQ (position, c.position) << c.current;
        // The total is 8 here, so a step from 7 forward gives 0 and a step from 0 back gives 7.
        // Position -1 means no match and enters the list at the end the direction comes from.
        EXPECT_EQ (ArpBankFiles::stepTarget (position, factory.size() + files.size(), c.direction), c.target) << c.current;
    }
    EXPECT_EQ (ArpBankFiles::stepTarget (-1, 5, -1), 4) << "no files: Trance Plucks";
    // An empty list has nothing to step to, and -1 says so.
    EXPECT_EQ (ArpBankFiles::stepTarget (-1, 0, 1), -1);
}

} // namespace arpBankFilesTest
