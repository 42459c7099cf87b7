/*
 * Checks how arpeggiator patterns are turned into value trees and files and back. A pattern is
 * written as a clip tree with its own settings appended at the end, and the reader supplies
 * defaults, limits values and drops rows it does not accept. Slot trees and files are read into
 * the same Pattern type, and an absent pattern becomes "Init".
 */
#include "sequencer/arp/ArpFiles.h"

#include <gtest/gtest.h>

namespace arpPatternTest
{

using namespace ArpAdv;

namespace
{
    /** A fresh temporary folder, removed when it goes. */
    struct TempFolder
    {
        // The folder member gets its unused name before this body runs. The destructor also cleans
        // up when an ASSERT ends a test early. Do not copy the holder, as each copy would delete
        // the folder.
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("ArpFilesTest", "", false);
    };
}

TEST (ArpPattern, InitRoundTripsThroughItsTree)
{
    const auto init = initPattern();
    EXPECT_EQ (init.name, "Init");
    ASSERT_EQ (init.notes.size(), 16u);
    EXPECT_EQ (init.notes[5].pitch, 61);
    EXPECT_DOUBLE_EQ (init.notes[5].start, 1.25);
    EXPECT_DOUBLE_EQ (init.end, 4.0);

    const auto tree = patternToTree (init);
    EXPECT_TRUE (tree.hasType ("CLIP"));
    const auto n = tree.getNumProperties();
    // Must stop the test on failure, since n - 4 would otherwise be a negative index.
    ASSERT_GE (n, 4);
    EXPECT_EQ (tree.getPropertyName (n - 4).toString(), "stepMode");
    EXPECT_EQ (tree.getPropertyName (n - 1).toString(), "wrapRange");

    const auto read = patternFromTree (tree);
    ASSERT_EQ (read.notes.size(), 16u);
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ (read.notes[i].pitch, 60 + (int) i % 4);
        EXPECT_DOUBLE_EQ (read.notes[i].start, (double) i * 0.25);
    }
    EXPECT_DOUBLE_EQ (read.end, 4.0);
    EXPECT_EQ (read.wrapPitch, 12);
    EXPECT_EQ (read.wrapRange, 2);
}

TEST (ArpPattern, ReaderDefaultsClampsAndDropsForeignRows)
{
    auto plain = ClipAdv::clipToTree (ClipAdv::Clip());
    const auto defaults = patternFromTree (plain);
    EXPECT_EQ (defaults.stepMode, 0);
    EXPECT_EQ (defaults.wrap, 0);
    EXPECT_EQ (defaults.wrapPitch, 12);
    EXPECT_EQ (defaults.wrapRange, 2);

    // Values come as text, whole numbers and fractions, and all are brought into range: 7 becomes
    // 3, -1 becomes 0, and both 30 and 99.7 become 24.
    plain.setProperty ("stepMode", "7", nullptr);
    plain.setProperty ("wrap", -1, nullptr);
    plain.setProperty ("wrapPitch", "30", nullptr);
    plain.setProperty ("wrapRange", 99.7, nullptr);
    // Rows 35, 83 and 0 are dropped. The two that stay have no start of their own, so the tie puts
    // row 2 before row 48, although 48 was added first.
    for (const auto row : { 48, 35, 83, 2, 0 })
    {
        juce::ValueTree note ("N");
        note.setProperty ("p", row, nullptr);
        note.setProperty ("v0", 150, nullptr);
        plain.appendChild (note, nullptr);
    }

    const auto read = patternFromTree (plain);
    EXPECT_EQ (read.stepMode, 3);
    EXPECT_EQ (read.wrap, 0);
    EXPECT_EQ (read.wrapPitch, 24);
    EXPECT_EQ (read.wrapRange, 24);
    ASSERT_EQ (read.notes.size(), 2u);
    EXPECT_EQ (read.notes[0].pitch, 2) << "notes sorted by start, then row";
    EXPECT_EQ (read.notes[1].pitch, 48);
    EXPECT_FLOAT_EQ (read.notes[1].attributes[0], 150.0f) << "pattern velocities reach 200";

    EXPECT_EQ (patternFromTree ({}).name, "Init");
}

TEST (ArpPattern, SlotTreeUsesItsFirstClip)
{
    juce::ValueTree slot ("SLOT");
    EXPECT_EQ (patternFromSlotTree (slot).name, "Init");

    Pattern first, second;
    first.name = "First";
    second.name = "Second";
    slot.appendChild (patternToTree (first), nullptr);
    slot.appendChild (patternToTree (second), nullptr);
    EXPECT_EQ (patternFromSlotTree (slot).name, "First");
}

TEST (ArpPattern, FileRoundTripAndDamagedFile)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile (juce::String ("Steps") + patternFileExtension);

    auto pattern = initPattern();
    pattern.name = "Steps";
    pattern.stepMode = 2;
    pattern.wrap = 1;
    pattern.wrapPitch = 7;
    // Both file functions return an empty string on success and the error text on failure.
    ASSERT_TRUE (writePatternFile (file, pattern).isEmpty());

    Pattern read;
    ASSERT_TRUE (readPatternFile (file, read).isEmpty());
    EXPECT_EQ (read.name, "Steps");
    EXPECT_EQ (read.stepMode, 2);
    EXPECT_EQ (read.wrap, 1);
    EXPECT_EQ (read.wrapPitch, 7);
    EXPECT_EQ (read.notes.size(), 16u);

    ASSERT_TRUE (file.replaceWithText ("this is not a pattern"));
    // A marker value: a failed read must leave the caller's pattern as it was.
    read.name = "kept";
    EXPECT_EQ (readPatternFile (file, read), "The file is damaged or not a pattern file: Steps.tavrinpattern");
    EXPECT_EQ (read.name, "kept");
}

} // namespace arpPatternTest
