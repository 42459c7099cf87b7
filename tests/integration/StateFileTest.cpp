// The patch files the host tools open with --state: preset, bare patch tree, saved chunk.

#include "host/StateFile.h"
#include "integration/HostTestFiles.h"

#include <gtest/gtest.h>

namespace stateFileTest
{

// Writes one patch to disk in three forms, plus two files that hold no patch, then reads each by
// name through StateFile::readPatch. Readable forms must give back the same tree, and the others
// an error with its reason and the file's name.
TEST (StateFile, ReadsThePatchOfEveryFormAndNamesWhatIsWrong)
{
    const HostTestFiles::ScopedTempFolder temp;

    juce::XmlElement patch ("PARAMS");
    patch.setAttribute ("presetName", "Test");
    patch.createNewChildElement ("PARAM")->setAttribute ("id", "seqMode");

    // The preset takes ownership of its child, so it gets a heap copy; the stack patch stays
    // intact for the comparisons below.
    juce::XmlElement preset ("TavrinPreset");
    preset.setAttribute ("name", "Test");
    preset.addChildElement (new juce::XmlElement (patch));

    const auto chunk = StateFile::toChunk (patch);
    ASSERT_TRUE (temp.child ("preset.tavrin").replaceWithText (preset.toString()));
    ASSERT_TRUE (temp.child ("patch.xml").replaceWithText (patch.toString()));
    ASSERT_TRUE (temp.child ("saved.chunk").replaceWithData (chunk.getData(), chunk.getSize()));
    ASSERT_TRUE (temp.child ("other.xml").replaceWithText ("<Something><Else/></Something>"));
    ASSERT_TRUE (temp.child ("noise.bin").replaceWithText ("not a patch at all"));

    // A null error marks a file that must read; otherwise it is a fragment of the expected
    // message. Nothing above writes missing.tavrin, so that case meets an absent file.
    struct Case { const char* file; const char* error; };
    const Case cases[] = {
        { "preset.tavrin", nullptr },
        { "patch.xml", nullptr },
        { "saved.chunk", nullptr },
        { "other.xml", "no patch state in" },
        { "noise.bin", "not a preset or state chunk" },
        { "missing.tavrin", "--state file not found" },
    };

    for (const auto& c : cases)
    {
        // Fresh for each case, so a tree left from an earlier file cannot pass the null check.
        std::unique_ptr<juce::XmlElement> read;
        const auto result = StateFile::readPatch (temp.child (c.file), read);
        if (c.error == nullptr)
        {
            // These assertions end the test before a null tree is dereferenced. The false makes
            // attribute order count too.
            ASSERT_TRUE (result.wasOk()) << c.file << ": " << result.getErrorMessage();
            ASSERT_NE (read, nullptr);
            EXPECT_TRUE (read->isEquivalentTo (&patch, false)) << c.file;
        }
        else
        {
            EXPECT_TRUE (result.failed()) << c.file;
            EXPECT_TRUE (result.getErrorMessage().contains (c.error)) << c.file << ": " << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (c.file)) << "names the file: " << result.getErrorMessage();
        }
    }
}

} // namespace stateFileTest
