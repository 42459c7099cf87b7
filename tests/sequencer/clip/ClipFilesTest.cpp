/*
 * Sends clips and whole clip banks to disk and back, and checks how reading copes with bad input.
 * The fixture gives a test its own temporary folder, filled by the writers under test, by the
 * fixture's write helper or by a raw output stream. The readers return a message, empty on
 * success, and hand over the result through their last argument. The refusal tests put a
 * recognisable value into that argument beforehand, to see that an error leaves it alone.
 */
#include "sequencer/clip/ClipFiles.h"

#include <gtest/gtest.h>

namespace clipFilesTest
{

using namespace ClipAdv;

namespace
{
    /** A fresh folder per test, removed afterwards. */
    struct ClipFilesFixture : public ::testing::Test
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("ClipFilesTest", "", false);

        void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const char* name, const juce::String& text) const
        {
            auto file = folder.getChildFile (name);
            file.replaceWithText (text, false, false, "\r\n");
            return file;
        }
    };

    Clip sampleClip()
    {
        Clip clip;
        clip.name = "Riff";
        Note n;
        n.start = 0.5;
        n.pitch = 67;
        n.attributes[0] = 80.0f;
        n.slide = { { 0.25, 1.5f } };
        clip.notes.push_back (n);
        clip.automation[12] = { { 0.0, 1.0f } };
        return clip;
    }
}

TEST_F (ClipFilesFixture, ClipFileRoundTripsAsXmlWithCrLf)
{
    // The subfolder does not exist yet, so the writer has to create it.
    const auto file = folder.getChildFile ("new folder").getChildFile (juce::String ("Riff") + clipFileExtension);
    ASSERT_EQ (writeClipFile (file, sampleClip()), "");

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n<CLIP "));
    // Once the CRLF pairs are removed, a line feed can remain only where one stood without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    Clip back;
    ASSERT_EQ (readClipFile (file, back), "");
    EXPECT_EQ (back.name, "Riff");
    ASSERT_EQ (back.notes.size(), 1u);
    EXPECT_EQ (back.notes[0].pitch, 67);
    EXPECT_FLOAT_EQ (back.notes[0].attributes[0], 80.0f);
    ASSERT_EQ (back.notes[0].slide.size(), 1u);
    EXPECT_FLOAT_EQ (back.notes[0].slide[0].value, 1.5f);
    ASSERT_EQ (back.automation[12].size(), 1u);
}

TEST_F (ClipFilesFixture, BankFileRoundTrips)
{
    ClipArray clips;
    // Distinct names make a swapped or shifted slot visible.
    for (size_t i = 0; i < clips.size(); ++i)
        clips[i].name = "Slot " + juce::String ((int) i);

    const auto file = folder.getChildFile (juce::String ("Live Set") + clipBankFileExtension);
    ASSERT_EQ (writeClipBankFile (file, clips), "");

    juce::ValueTree tree;
    // Reading a bank stops at the tree; turning it into clips is a second step.
    ASSERT_EQ (readClipBankFile (file, tree), "");
    EXPECT_TRUE (tree.hasType ("TavrinClipBank"));
    const auto back = clipsFromBankTree (tree);
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ (back[i].name, clips[i].name);
}

TEST_F (ClipFilesFixture, DamagedOrHostileFilesGiveAnErrorAndLeaveTheClip)
{
    // 61 characters, so the truncated case keeps the first 30 and breaks off inside the CLIP tag,
    // at its attribute name.
    const auto good = juce::String ("<?xml version=\"1.0\"?>\r\n<CLIP name=\"x\">\r\n<N s=\"0\"/>\r\n</CLIP>\r\n");

    // A hundred thousand elements opened inside one another and none closed: the parser must give
    // up with an error instead of exhausting the stack.
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    struct Case { const char* what; juce::File file; const char* phrase; };
    const Case cases[] = {
        { "missing", folder.getChildFile ("absent.tavrinclip"), "Could not open the file absent.tavrinclip" },
        { "folder", folder, "Could not open the file" },
        { "empty", write ("empty.tavrinclip", ""), "The file is damaged or not a clip file: empty.tavrinclip" },
        { "truncated", write ("cut.tavrinclip", good.substring (0, good.length() / 2)), "The file is damaged" },
        { "binary", write ("bin.tavrinclip", juce::String::repeatedString ("\x01\x02garbage", 50)), "The file is damaged" },
        { "dtd entities", write ("dtd.tavrinclip",
                                 "<?xml version=\"1.0\"?><!DOCTYPE CLIP [<!ENTITY a \"&a;&a;\">]><CLIP name=\"&a;\"/>"),
          "The file is damaged" },
        { "external dtd", write ("ext.tavrinclip",
                                 "<!DOCTYPE CLIP SYSTEM \"../../../etc/passwd\"><CLIP name=\"&x;\"/>"),
          "The file is damaged" },
        { "deep nesting", write ("deep.tavrinclip", deep), "The file is damaged" },
    };

    for (const auto& c : cases)
    {
        Clip clip;
        clip.name = "Keep";
        const auto error = readClipFile (c.file, clip);
        EXPECT_TRUE (error.startsWith (c.phrase)) << c.what << ": " << error;
        EXPECT_EQ (clip.name, "Keep") << c.what;
    }
}

TEST_F (ClipFilesFixture, HugeFileIsRefusedBeforeReading)
{
    // Millions of notes do not fit under the size limit.
    const auto file = folder.getChildFile ("huge.tavrinclipbank");
    {
        // The stream lives in its own block, so it is flushed and closed before the file is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out << "<TavrinClipBank><CLIP>";
        const juce::String note ("<N s=\"0\" l=\"1\" p=\"60\"/>");
        for (juce::int64 written = 0; written <= maxFileBytes; written += note.length())
            out << note;
        out << "</CLIP></TavrinClipBank>";
    }

    // Stands for a bank already loaded; a refused file must leave it in place.
    juce::ValueTree tree ("Current");
    EXPECT_EQ (readClipBankFile (file, tree), "The file is too large: huge.tavrinclipbank");
    EXPECT_TRUE (tree.hasType ("Current"));
}

TEST_F (ClipFilesFixture, MillionsOfTinyElementsUnderTheSizeLimitAreRefused)
{
    // Four bytes a note fit millions of notes under the size limit; parsing them all would
    // take hundreds of megabytes before the note cap could apply.
    const auto file = folder.getChildFile ("swarm.tavrinclipbank");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out << "<TavrinClipBank><CLIP>";
        // 65536 notes of 4 bytes make 256 KiB, and sixty of these give 3,932,160 notes in 15 MiB.
        const auto notes = juce::String::repeatedString ("<N/>", 1 << 16);
        for (int i = 0; i < 60; ++i)
            out << notes;
        out << "</CLIP></TavrinClipBank>";
    }
    // Rules out the size check as the cause of the refusal, which the different message then
    // confirms.
    ASSERT_LT (file.getSize(), maxFileBytes);

    juce::ValueTree tree ("Current");
    EXPECT_EQ (readClipBankFile (file, tree), "The file is damaged or not a clip bank file: swarm.tavrinclipbank");
    EXPECT_TRUE (tree.hasType ("Current"));
}

TEST_F (ClipFilesFixture, AbsurdValuesAreClampedAndNoteCountCapped)
{
    std::string text ("<CLIP start=\"nan\" end=\"1e999\" offQ=\"-99999999999999999999\" trans=\"1e300\" "
                      "rateSpeed=\"inf\" rateType=\"77\" rateMs=\"-5\" lanes=\"999,-1,2\">\r\n");
    // Starts run downwards from maxNotesPerClip to -9, ten notes more than the cap. The first
    // maxNotesPerClip of them end at start 1, the surplus lies at 0 and below.
    for (int i = 0; i < maxNotesPerClip + 10; ++i)
        text += "<N s=\"" + std::to_string (maxNotesPerClip - i) + "\" p=\"999\" v0=\"-5\" g=\"1e999:1 0:1e300\"/>\r\n";
    text += "</CLIP>\r\n";

    Clip clip;
    // Out-of-range numbers are not an error: the clip loads, with values pulled into range or set
    // to a default.
    ASSERT_EQ (readClipFile (write ("odd.tavrinclip", juce::String (text)), clip), "");
    EXPECT_DOUBLE_EQ (clip.start, 0.0);
    EXPECT_DOUBLE_EQ (clip.end, 4.0);
    EXPECT_EQ (clip.offQ, 0);
    EXPECT_EQ (clip.trans, 48);
    EXPECT_EQ (clip.rate, 0);
    EXPECT_DOUBLE_EQ (clip.rateMs, 0.1);
    EXPECT_EQ (clip.lanes, (std::vector<int> { 0, 2 }));
    ASSERT_EQ ((int) clip.notes.size(), maxNotesPerClip);
    EXPECT_EQ (clip.notes.front().pitch, 127);
    EXPECT_FLOAT_EQ (clip.notes.front().attributes[0], 1.0f);
    // Two points were given; one survives, with its 1e300 held to 48.
    ASSERT_EQ (clip.notes.front().slide.size(), 1u);
    EXPECT_FLOAT_EQ (clip.notes.front().slide[0].value, 48.0f);
    // 1 is the lowest start among the kept notes and came last of them in the file, so reading
    // also orders the notes.
    EXPECT_DOUBLE_EQ (clip.notes.front().start, 1.0) << "the first children are the ones kept";
}

TEST_F (ClipFilesFixture, UnwritableTargetReportsAnError)
{
    const auto blocker = write ("blocker", "a file, not a folder");
    // The parent is an ordinary file, so no folder can be made there.
    const auto target = blocker.getChildFile ("x.tavrinclip");
    EXPECT_EQ (writeClipFile (target, Clip {}), "Could not write the file x.tavrinclip");
}

} // namespace clipFilesTest
