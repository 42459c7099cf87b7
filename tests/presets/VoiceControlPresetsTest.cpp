/*
 * Pins down the voice control presets: the built-in list with its values, and the user's .tvc
 * files. The value tests fetch built-in presets by list position and compare them lane by lane.
 * The file tests work in a fresh content root and go through naming, writing, reading and listing;
 * reading and writing return an error text, empty on success. A failed read must leave the
 * caller's settings as they were.
 */
#include "presets/VoiceControlPresets.h"

#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace voiceControlPresetsTest
{

namespace
{
    using Lane = std::array<float, VoiceCtl::columnCount>;

    // Goes slot by slot, so a failure names its place. The tolerance allows expected values with
    // four decimals: 0.85 * 5 / 7 = 0.60714 matches 0.6071.
    void expectLane (const VoiceCtl& v, int row, const Lane& expected)
    {
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (v.s[(size_t) row][i], expected[i], 1.0e-4f) << "row " << row << " slot " << i;
    }

    void expectLaneZero (const VoiceCtl& v, int row) { expectLane (v, row, Lane {}); }
}

TEST (VoiceControlPresets, FactoryListHasTwelveNamesInOrder)
{
    const juce::StringArray expected { "Default", "2 Voice Spread", "3 Voice Spread", "4 Voice Spread",
                                       "8 Voice Spread", "Analog Drift", "Analog Drift (Heavy)", "Ping-Pong Pan",
                                       "Round Robin Cutoff", "Round Robin Envelopes", "Strummed Pad",
                                       "Mod Steps (1 up, 2 alternate)" };
    const auto& list = VoiceControlPresets::factory();
    ASSERT_EQ ((int) list.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        // List and makeFactory share one index, and the tests below pick presets by it, such as 4
        // for "8 Voice Spread". A new entry in the middle would shift them.
        EXPECT_EQ (list[(size_t) i].name, expected[i]);
        EXPECT_EQ (VoiceControlPresets::makeFactory (i).getName(), expected[i]);
    }
    // The same address twice: callers share one list instead of getting a new one per call.
    EXPECT_EQ (&list, &VoiceControlPresets::factory());
}

TEST (VoiceControlPresets, FactoryValues)
{
    const auto spread8 = VoiceControlPresets::makeFactory (4);
    // The size in slot i is 0.85 * |2i - 7| / 7, so slot 1 gives 0.85 * 5 / 7 = 0.6071. The signs
    // alternate within each half, and the second half mirrors the first.
    expectLane (spread8, 0, { 0.85f, -0.6071f, 0.3643f, -0.1214f, -0.1214f, 0.3643f, -0.6071f, 0.85f });
    // A straight ramp, 0.1 * (2i - 7) / 7: slot 0 gives -0.1 and slot 4 gives 0.0143.
    expectLane (spread8, 1, { -0.1f, -0.0714f, -0.0429f, -0.0143f, 0.0143f, 0.0429f, 0.0714f, 0.1f });
    for (int row = 2; row < VoiceCtl::rowCount; ++row)
        expectLaneZero (spread8, row);

    const auto spread2 = VoiceControlPresets::makeFactory (1);
    expectLane (spread2, 0, { -0.6f, 0.6f, -0.6f, 0.6f, -0.6f, 0.6f, -0.6f, 0.6f });

    const auto spread3 = VoiceControlPresets::makeFactory (2);
    // The pattern of three is cut off at eight slots, so slot 7 takes the value of slot 1 (7 mod 3
    // = 1).
    expectLane (spread3, 1, { 0.0f, -0.07f, 0.07f, 0.0f, -0.07f, 0.07f, 0.0f, -0.07f });

    const auto drift = VoiceControlPresets::makeFactory (5);
    EXPECT_EQ (drift.r, (std::array<float, 4> { 0.08f, 6.0f, 1.5f, 0.08f }));
    for (int row = 0; row < VoiceCtl::rowCount; ++row)
        expectLaneZero (drift, row);

    const auto strum = VoiceControlPresets::makeFactory (10);
    expectLane (strum, 3, { 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f });
    EXPECT_EQ (strum.r, (std::array<float, 4> { 0.0f, 4.0f, 0.0f, 0.0f }));

    const auto steps = VoiceControlPresets::makeFactory (11);
    expectLane (steps, 4, { -1.0f, -5.0f / 7, -3.0f / 7, -1.0f / 7, 1.0f / 7, 3.0f / 7, 5.0f / 7, 1.0f });
    expectLane (steps, 5, { -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f });

    for (int i = 0; i < 12; ++i)
        for (auto on : VoiceControlPresets::makeFactory (i).t)
            EXPECT_TRUE (on) << i;

    // The default preset is empty and its own name is not proposed for saving, while number 4
    // keeps its name.
    const auto defaults = VoiceControlPresets::makeFactory (0);
    EXPECT_TRUE (defaults.isEmpty());
    EXPECT_EQ (VoiceControlPresets::proposedSaveName (defaults), "My Voice Control");
    EXPECT_EQ (VoiceControlPresets::proposedSaveName (spread8), "8 Voice Spread");
}

TEST (VoiceControlPresets, ListingSortsIgnoringCaseAndCreatesNothing)
{
    ScopedContentRoot root ("VoiceControlPresets", "Listing");
    // The fresh root has no such folder yet, and listing must cope without making one.
    EXPECT_TRUE (VoiceControlPresets::listUserFiles().isEmpty());
    EXPECT_FALSE (VoiceControlPresets::folder().exists());

    const auto folder = VoiceControlPresets::folder();
    folder.getChildFile ("sub").createDirectory();
    // The text file and the preset in the subfolder must both stay out of the list.
    for (auto* name : { "c.tvc", "B.tvc", "a.tvc", "notes.txt", "sub/deep.tvc" })
        folder.getChildFile (name).replaceWithText ("name=x");

    juce::StringArray names;
    for (const auto& f : VoiceControlPresets::listUserFiles())
        names.add (f.getFileName());
    // A case-sensitive sort would put B.tvc first, since 'B' comes before 'a' in character order.
    EXPECT_EQ (names, juce::StringArray ({ "a.tvc", "B.tvc", "c.tvc" }));
}

TEST (VoiceControlPresets, FileNamesStayInsideTheFolder)
{
    ScopedContentRoot root ("VoiceControlPresets", "Names");
    const auto folder = VoiceControlPresets::folder();
    // Unsuitable characters are removed, not replaced: "../../evil" just loses its slashes. A name
    // left empty, or the bare "..", becomes Untitled.
    const std::pair<const char*, const char*> cases[] = {
        { "Pad: wide?", "Pad wide.tvc" },
        { "../../evil", "....evil.tvc" },
        { "a/b\\c", "abc.tvc" },
        { "..", "Untitled.tvc" },
        { "???", "Untitled.tvc" },
    };
    for (auto [name, file] : cases)
    {
        const auto f = VoiceControlPresets::fileForName (name);
        EXPECT_EQ (f.getFileName(), file) << name;
        EXPECT_EQ (f.getParentDirectory(), folder) << name;
    }
}

TEST (VoiceControlPresets, WriteAndReadBack)
{
    ScopedContentRoot root ("VoiceControlPresets", "RoundTrip");
    auto settings = VoiceControlPresets::makeFactory (4);
    settings.setName ("Pad: wide?");
    const auto file = VoiceControlPresets::fileForName (settings.getName());

    ASSERT_EQ (VoiceControlPresets::writeFile (settings, file), "");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), settings.toString());
    // 0xEF would begin a UTF-8 byte order mark; the file starts directly with the text.
    EXPECT_NE ((juce::uint8) bytes[0], 0xEF);

    settings.s[0][0] = 0.25f;
    ASSERT_EQ (VoiceControlPresets::writeFile (settings, file), "");   // replaced without asking

    VoiceCtl loaded;
    ASSERT_EQ (VoiceControlPresets::readFile (file, loaded), "");
    EXPECT_EQ (loaded.getName(), "Pad wide");
    EXPECT_FLOAT_EQ (loaded.s[0][0], 0.25f);
    EXPECT_FLOAT_EQ (loaded.s[1][7], 0.1f);
}

TEST (VoiceControlPresets, PartialFileGivesDefaultsForTheRest)
{
    ScopedContentRoot root ("VoiceControlPresets", "Partial");
    const auto file = VoiceControlPresets::folder().getChildFile ("Bright.tvc");
    file.create();
    // Gives row 2 alone and no name, so the name has to come from the file name.
    file.replaceWithText ("s2=1,1,1,1,1,1,1,1");

    VoiceCtl loaded;
    ASSERT_EQ (VoiceControlPresets::readFile (file, loaded), "");
    EXPECT_EQ (loaded.getName(), "Bright");
    expectLane (loaded, 2, { 1, 1, 1, 1, 1, 1, 1, 1 });
    for (int row : { 0, 1, 3, 4, 5 })
        expectLaneZero (loaded, row);
    EXPECT_EQ (loaded.r, (std::array<float, 4> {}));
}

TEST (VoiceControlPresets, BadFilesAreRefusedAndLeaveTheSettings)
{
    ScopedContentRoot root ("VoiceControlPresets", "Bad");
    const auto folder = VoiceControlPresets::folder();
    folder.createDirectory();

    const auto huge = folder.getChildFile ("Huge.tvc");
    // 19 characters times 4000 make 76,000 bytes, above 64 KB (65,536).
    huge.replaceWithText (juce::String::repeatedString ("s0=1,1,1,1,1,1,1,1;", 4000));
    ASSERT_GT (huge.getSize(), VoiceControlPresets::maxFileBytes);

    const std::pair<juce::File, juce::String> cases[] = {
        { folder.getChildFile ("Missing.tvc"), "Could not read Missing.tvc" },
        { huge, "Could not read Huge.tvc (larger than 64 KB)" },
        { folder, "Could not read Voice Control" },
    };
    for (const auto& [file, message] : cases)
    {
        // Starts from a built-in preset, so a read that cleared or partly filled the settings
        // would show.
        auto settings = VoiceControlPresets::makeFactory (7);
        EXPECT_EQ (VoiceControlPresets::readFile (file, settings), message);
        EXPECT_EQ (settings.toString(), VoiceControlPresets::makeFactory (7).toString());
    }
}

TEST (VoiceControlPresets, FailedWriteIsReported)
{
    ScopedContentRoot root ("VoiceControlPresets", "WriteFails");
    // A plain file where the folder should be: nothing can be written below it.
    VoiceControlPresets::folder().create();
    const auto file = VoiceControlPresets::fileForName ("Lead");
    EXPECT_EQ (VoiceControlPresets::writeFile (VoiceCtl(), file), "Could not write Lead.tvc");
    // The blocking file is still there: a failed write must not swap it for a folder.
    EXPECT_TRUE (VoiceControlPresets::folder().existsAsFile());
}

} // namespace voiceControlPresetsTest
