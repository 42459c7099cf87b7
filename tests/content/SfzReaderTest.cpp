/*
 * Checks the reading of SFZ instrument text in its separate steps: splitting the text into
 * regions, turning a region's opcodes into key and velocity numbers, and finding its sample file.
 * A region is a map of opcode strings that already includes what it takes from the control and
 * group headers, so the later steps need no other part of the text. The last test builds a real
 * folder with a link and a named pipe in it, using POSIX calls.
 */
#include "content/ContentFixtures.h"
#include "content/SfzReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sfzReaderTest
{

namespace
{
    juce::String opcode (const SfzReader::Opcodes& region, const char* key)
    {
        const auto it = region.find (key);
        // The marker keeps a missing opcode apart from one that is present with an empty value.
        return it != region.end() ? it->second : juce::String ("<none>");
    }
}

TEST (SfzReader, RegionsTakeTheirOpcodesFromControlGroupAndRegion)
{
    {
        // A value may contain spaces and runs on until the next opcode begins, so the sample name
        // ends just before lokey.
        const auto regions = SfzReader::parseRegions ("<region> sample=Piano C4 soft.wav lokey=60 hikey=61 pitch_keycenter=60 lovel=1 hivel=90");
        ASSERT_EQ (regions.size(), 1u);
        EXPECT_EQ (opcode (regions[0], "sample"), "Piano C4 soft.wav");
        const auto keys = SfzReader::zoneKeys (regions[0]);
        EXPECT_EQ (keys.lowKey, 60);
        EXPECT_EQ (keys.highKey, 61);
        EXPECT_EQ (keys.rootKey, 60);
        EXPECT_EQ (keys.lowVel, 1);
        EXPECT_EQ (keys.highVel, 90);
    }
    {
        const auto regions = SfzReader::parseRegions ("<group> lovel=64 <region> sample=a.wav <region> sample=b.wav lovel=0");
        ASSERT_EQ (regions.size(), 2u);
        // Both regions start from the group's lovel=64; the second replaces it for itself alone.
        EXPECT_EQ (SfzReader::zoneKeys (regions[0]).lowVel, 64);
        EXPECT_EQ (SfzReader::zoneKeys (regions[1]).lowVel, 0);
    }
    {
        const auto regions = SfzReader::parseRegions ("<control> default_path=samples\\\n<region> sample=x.wav");
        ASSERT_EQ (regions.size(), 1u);
        // The backslash at the end of the line belongs to the value and must survive, since the
        // sample name is joined to it later.
        EXPECT_EQ (opcode (regions[0], "default_path"), "samples\\");
    }
    {
        // Opcodes before the first header or under other headers are dropped; a comment
        // hides the rest of its line only.
        const auto regions = SfzReader::parseRegions ("lokey=10 <global> hikey=20\r\n<region>// sample=x.wav\r\nsample=a.wav // comment\n<region> sample=b.wav\rkey=c3");
        // The text mixes all three line endings. The lone \r has to end the value b.wav, or key=c3
        // would not be found as an opcode of its own.
        ASSERT_EQ (regions.size(), 2u);
        EXPECT_EQ (opcode (regions[0], "sample"), "a.wav");
        EXPECT_EQ (opcode (regions[0], "lokey"), "<none>");
        EXPECT_EQ (opcode (regions[0], "hikey"), "<none>");
        EXPECT_EQ (opcode (regions[1], "key"), "c3");
    }
    {
        // A '<' without '>' ends the text; the region open at that point still counts.
        const auto regions = SfzReader::parseRegions ("<region> sample=a.wav <region> sample=b.wav <regi");
        ASSERT_EQ (regions.size(), 2u);
        EXPECT_EQ (opcode (regions[1], "sample"), "b.wav");
    }
}

TEST (SfzReader, ZoneKeysFromNotesAndRanges)
{
    // at (0) throws when no region was parsed, which fails the test instead of reading past an
    // empty list.
    const auto keysOf = [] (const char* text) { return SfzReader::zoneKeys (SfzReader::parseRegions (text).at (0)); };

    const auto c3 = keysOf ("<region> sample=x.wav key=c3");
    EXPECT_EQ (c3.lowKey, 48);
    EXPECT_EQ (c3.highKey, 48);
    EXPECT_EQ (c3.rootKey, 48);

    const auto range = keysOf ("<region> sample=x.wav lokey=36 hikey=47");
    // Without a key the root is the middle of the range, rounded down: (36 + 47) / 2 = 41.
    EXPECT_EQ (range.rootKey, 41);

    // key sets low, high and root together; lokey and hikey then widen the range and leave the
    // root at 60.
    const auto keyThenRange = keysOf ("<region> sample=x.wav key=60 lokey=50 hikey=70");
    EXPECT_EQ (keyThenRange.lowKey, 50);
    EXPECT_EQ (keyThenRange.highKey, 70);
    EXPECT_EQ (keyThenRange.rootKey, 60);
}

TEST (SfzReader, NoteNumbers)
{
    struct Case { const char* text; int note; };
    // A name is worth 12 x (octave + 1) plus its step, so A4 = 12 x 5 + 9 = 69, and a missing
    // octave counts as 0. Names are limited to 127 (b10 would be 143), while plain numbers such as
    // 200 and -5 pass unchanged. An unknown letter gives 60, empty text 0, and a number too large
    // for an int the largest int.
    const Case cases[] = {
        { "c4", 60 }, { "A4", 69 }, { "c#4", 61 }, { "db4", 61 }, { "c-1", 0 }, { "g9", 127 }, { "c3", 48 },
        { "200", 200 }, { "-5", -5 }, { "", 0 }, { "h2", 60 }, { " 64 ", 64 }, { "b10", 127 }, { "c", 12 },
        { "99999999999999", 2147483647 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sfzNoteNumber (c.text), c.note) << c.text;
}

TEST (SfzReader, SamplesStayInsideTheInstrumentsFolder)
{
    const auto dir = ContentFixtures::folder ("sfz-confine");
    const auto kit = dir.getChildFile ("kit");
    kit.getChildFile ("samples").createDirectory();
    const auto inside = kit.getChildFile ("samples").getChildFile ("x.wav");
    const auto outside = dir.getChildFile ("secret.wav");
    ASSERT_TRUE (inside.replaceWithText ("x"));
    ASSERT_TRUE (outside.replaceWithText ("x"));
    // By its name the link lies inside the folder, but its target does not, so comparing path
    // texts is not enough. This call and mkfifo fail if the name already exists, so the folder
    // must start out empty.
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), kit.getChildFile ("link.wav").getFullPathName().toRawUTF8()), 0);
    // A pipe exists but is no regular file; opening one for reading can block until something
    // writes to it.
    ASSERT_EQ (::mkfifo (kit.getChildFile ("fifo.wav").getFullPathName().toRawUTF8(), 0600), 0);

    const auto sfz = kit.getChildFile ("kit.sfz");
    const auto resolve = [&] (const juce::String& text) { return SfzReader::resolveSample (sfz, SfzReader::parseRegions (text).at (0)); };

    EXPECT_EQ (resolve ("<region> sample=samples\\x.wav"), inside);
    EXPECT_EQ (resolve ("<control> default_path=samples\\ <region> sample=x.wav"), inside);
    // Going up is allowed as long as the resolved path ends inside the instrument's folder.
    EXPECT_EQ (resolve ("<region> sample=./samples/../samples/x.wav"), inside);

    // Besides paths that leave the folder, a link to the outside, a pipe, a folder, a missing file
    // and a region without a sample all give an empty File.
    for (const auto* refused : { "<region> sample=../secret.wav", "<region> sample=samples/../../secret.wav",
                                 "<control> default_path=.. <region> sample=secret.wav", "<region> sample=link.wav",
                                 "<region> sample=fifo.wav", "<region> sample=samples", "<region> sample=missing.wav",
                                 "<region> lokey=1" })
        EXPECT_EQ (resolve (refused), juce::File()) << refused;

    EXPECT_EQ (resolve ("<region> sample=" + outside.getFullPathName()), juce::File()) << "absolute paths";
}

} // namespace sfzReaderTest
