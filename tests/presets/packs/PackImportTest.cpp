/*
 * Runs whole imports against archives built on the spot and checks both the returned result and
 * what is on disk afterwards. The fixture gives each test its own Documents root, with archives
 * under Downloads and installed packs below the presets root. Most tests build an archive, import
 * it, then compare folder listings, so stray or leftover files count as failures too. The cases
 * cover entry filtering, relinking of sample paths, replacing an installed pack, limits, folder
 * names, refusals, background use and speed.
 */
#include "presets/packs/PackImport.h"
#include "presets/packs/PackZipWriter.h"
#include "presets/packs/PackFixtures.h"
#include "support/GuiTestSupport.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

namespace packImportTest
{

namespace
{
    // Members are initialised in the order they are declared, so content has to stay first: the
    // two paths after it are worked out from the presets root that it sets up.
    struct PackImportTest : ::testing::Test
    {
        ScopedContentRoot content { "packs", PackFixtures::testName() };
        // The presets root is Tavrin/Presets below Documents, hence two steps up.
        juce::File documents = getPresetsRoot().getParentDirectory().getParentDirectory();
        juce::File packs = PresetPacks::packsFolder();

        // An archive of the same name is overwritten, so a test that needs two at once has to pass
        // different file names.
        juce::File archive (const std::vector<std::pair<juce::String, juce::String>>& entries, const juce::String& file = "in.TavrinPack")
        {
            return PackFixtures::writeArchive (documents.getChildFile ("Downloads").getChildFile (file), entries);
        }

        /** Every file below the Documents root but the archives. */
        juce::StringArray writtenFiles() const
        {
            juce::StringArray names;
            for (const auto& f : documents.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
                if (! f.isAChildOf (documents.getChildFile ("Downloads")))
                    names.add (f.getRelativePathFrom (documents).replaceCharacter ('\\', '/'));
            // Sorting minds case, so capitals come before small letters and pack.xml lands after
            // Samples. Expected lists have to follow that order.
            names.sort (false);
            return names;
        }

        juce::StringArray packFolders() const
        {
            juce::StringArray names;
            // Hidden folders are not filtered out, so a leftover ".import-" folder would show up
            // here. Comparing this list with the expected packs therefore also proves that an
            // import tidied up after itself.
            for (const auto& f : packs.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }
    };

    // Holds the three kinds of reference that relinking must tell apart: a sample inside the pack,
    // a pack path that climbs out of it, and an absolute path that is not the pack's.
    const juce::String preset = "<TavrinPreset name='P'><PARAMS osc1SampleFile='pack:Samples/kick.wav' "
                                "osc2SampleFile='pack:../x' noiseFile='/keep/me.wav'/></TavrinPreset>";
}

TEST_F (PackImportTest, UnpacksOnlySafeEntriesAndRelinksThePresets)
{
    // Of the ten entries only four may be written. Names with "..", a leading slash or a drive are
    // dropped, as are presets outside Presets and other file types inside it. Backslashes count as
    // separators, so the Saw preset is kept.
    const auto file = archive ({ { "../evil.tavrin", preset }, { "/abs.wav", "x" }, { "D:/x", "x" },
                                 { "Presets/../x.tavrin", preset }, { "Presets\\Leads\\Saw.tavrin", preset },
                                 { "Presets/readme.txt", "x" }, { "Samples/readme.txt", "x" }, { "Samples/kick.wav", "RIFF" },
                                 { "Other/thing.tavrin", preset }, { "pack.xml", PackFixtures::packXml ("Good Pack") } });

    const auto result = PresetPacks::importPack (file);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.info.name, "Good Pack");
    EXPECT_EQ (result.folder, packs.getChildFile ("Good Pack"));
    EXPECT_EQ (result.presetCount, 1);
    // Samples takes any file type, so readme.txt is counted along with kick.wav.
    EXPECT_EQ (result.sampleCount, 2);

    // The Presets level is dropped on unpacking, so Presets/Leads/Saw.tavrin becomes
    // Leads/Saw.tavrin, while Samples keeps its folder.
    const juce::StringArray expected { "Tavrin/Presets/Packs/Good Pack/Leads/Saw.tavrin",
                                       "Tavrin/Presets/Packs/Good Pack/Samples/kick.wav",
                                       "Tavrin/Presets/Packs/Good Pack/Samples/readme.txt",
                                       "Tavrin/Presets/Packs/Good Pack/pack.xml" };
    // The listing spans the whole Documents root, so a file that landed beside the pack folder
    // would be caught as well.
    EXPECT_EQ (writtenFiles().joinIntoString ("\n"), expected.joinIntoString ("\n"));

    const auto xml = juce::XmlDocument::parse (result.folder.getChildFile ("Leads/Saw.tavrin"));
    ASSERT_NE (xml, nullptr);
    const auto* state = xml->getFirstChildElement();
    EXPECT_EQ (state->getStringAttribute ("osc1SampleFile"), result.folder.getChildFile ("Samples/kick.wav").getFullPathName());
    // A pack path that leaves the pack is emptied, not resolved, while the absolute path below
    // passes through unchanged.
    EXPECT_EQ (state->getStringAttribute ("osc2SampleFile"), "");
    EXPECT_EQ (state->getStringAttribute ("noiseFile"), "/keep/me.wav");
}

TEST_F (PackImportTest, ReplacesAnInstalledPackOnlyOnSuccess)
{
    const auto good = archive ({ { "Presets/A.tavrin", preset }, { "pack.xml", PackFixtures::packXml ("Same") } }, "good.TavrinPack");
    ASSERT_TRUE (PresetPacks::importPack (good).ok);
    // Importing the same pack again replaces its folder. A second folder under a changed name
    // would break the check below.
    ASSERT_TRUE (PresetPacks::importPack (good).ok);
    EXPECT_EQ (packFolders(), juce::StringArray ({ "Same" }));

    struct Case { const char* what; std::vector<std::pair<juce::String, juce::String>> entries; juce::String message; };
    // In the second case Samples/a is written as a file, so the folder needed for Samples/a/b.wav
    // cannot exist. The message names the final place of the file, not the temporary folder it was
    // being unpacked to.
    const Case cases[] = {
        { "samples only", { { "Samples/a.wav", "x" }, { "pack.xml", PackFixtures::packXml ("Same") } }, "The pack has no presets." },
        { "a write fails", { { "Presets/B.tavrin", preset }, { "Samples/a", "file" }, { "Samples/a/b.wav", "x" },
                             { "pack.xml", PackFixtures::packXml ("Same") } },
          "Could not write " + packs.getChildFile ("Same/Samples/a/b.wav").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        const auto result = PresetPacks::importPack (archive (c.entries, "bad.TavrinPack"));
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_EQ (result.message, c.message) << c.what;
        // The description is returned on failure too, so a caller can still name the pack that
        // failed.
        EXPECT_EQ (result.info.name, "Same") << c.what;
        EXPECT_EQ (packFolders(), juce::StringArray ({ "Same" })) << c.what;
        EXPECT_TRUE (packs.getChildFile ("Same/A.tavrin").existsAsFile()) << c.what << ": the installed pack stays";
        // B.tavrin comes before the failing entry in the archive, so this catches files that reach
        // the installed pack before the import as a whole has succeeded.
        EXPECT_FALSE (packs.getChildFile ("Same/B.tavrin").exists()) << c.what;
    }
}

TEST_F (PackImportTest, ClearsOnlyAbandonedUnpackingFolders)
{
    const auto abandoned = packs.getChildFile (".import-Old");
    const auto running = packs.getChildFile (".import-Busy");
    abandoned.getChildFile ("A.tavrin").create();
    running.getChildFile ("A.tavrin").create();
    // Has to come after the file is created, since adding a file to a folder renews the folder's
    // modification time.
    ASSERT_TRUE (abandoned.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (3)));

    // Importing any pack does the clearing. Age decides what goes: the folder three days old is
    // removed, while the fresh one may belong to an import still under way and is kept.
    ASSERT_TRUE (PresetPacks::importPack (archive ({ { "Presets/A.tavrin", preset }, { "pack.xml", PackFixtures::packXml ("P") } })).ok);
    EXPECT_FALSE (abandoned.exists());
    EXPECT_TRUE (running.exists());
}

TEST_F (PackImportTest, CapsWhatAnArchiveMayUnpack)
{
    const auto zeros = juce::String::repeatedString ("0", 200000);
    const auto bomb = archive ({ { "Presets/A.tavrin", preset }, { "Samples/big.wav", zeros }, { "pack.xml", PackFixtures::packXml ("Bomb") } });
    // The 200000 equal characters shrink to a tiny archive, so its size on disk says nothing about
    // what it unpacks to.
    ASSERT_LT (bomb.getSize(), 10000);

    // The limits are bytes, then files. 200000 bytes exceed 100000, and the message shows the
    // limit in whole kilobytes: 100000 / 1024 is 97.66, cut to 97.
    auto result = PresetPacks::importPack (bomb, { 100000, 100 });
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "in.TavrinPack unpacks to more than 97 KB.");
    EXPECT_TRUE (packFolders().isEmpty());

    // Now the bytes fit, and the three entries exceed the limit of two files.
    result = PresetPacks::importPack (bomb, { 1000000, 2 });
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "in.TavrinPack holds too many files to unpack.");

    // The same archive passes with the default limits, so the refusals above came from the limits
    // and not from its content.
    EXPECT_TRUE (PresetPacks::importPack (bomb).ok);
}

TEST_F (PackImportTest, FolderNamesStayInsidePacks)
{
    struct Case { const char* packName; const char* archiveName; const char* folder; };
    // Characters that cannot stand in a folder name are removed. A name that is empty or only dots
    // and spaces falls back to the archive's name without extension. For "...TavrinPack" that
    // leaves "..", which is no better, so the last resort is "Pack".
    const Case cases[] = {
        { "a/b:c?", "x.TavrinPack", "abc" },
        { "..", "From Archive.TavrinPack", "From Archive" },
        { " . ", "From Archive.TavrinPack", "From Archive" },
        { "", "...TavrinPack", "Pack" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPacks::packFolderName (c.packName, juce::File ("/tmp/" + juce::String (c.archiveName))), c.folder) << c.packName;

    // Used as it stands, the pack name ".." would point from Packs to the presets root, and
    // replacing that folder would take the user's own presets with it. This file shows that they
    // survive.
    getPresetsRoot().getChildFile ("User/Mine.tavrin").create();
    const auto result = PresetPacks::importPack (archive ({ { "Presets/A.tavrin", preset }, { "pack.xml", PackFixtures::packXml ("..") } },
                                                          "Dots.TavrinPack"));
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.folder, packs.getChildFile ("Dots"));
    EXPECT_TRUE (getPresetsRoot().getChildFile ("User/Mine.tavrin").existsAsFile());
}

TEST_F (PackImportTest, RefusesWhatIsNoPack)
{
    const auto text = documents.getChildFile ("Downloads/notes.TavrinPack");
    text.create();
    text.replaceWithText ("hello");
    // A readable archive with a preset in it, refused only because the root element of its
    // pack.xml is not a pack's.
    const auto wrongRoot = archive ({ { "Presets/A.tavrin", preset }, { "pack.xml", "<TavrinPreset/>" } }, "wrong.TavrinPack");

    // Plain text, a wrong description and a file that does not exist all give the same message,
    // with just the file name in it.
    for (const auto& file : { text, wrongRoot, documents.getChildFile ("missing.TavrinPack") })
    {
        const auto result = PresetPacks::importPack (file);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, file.getFileName() + " is not a Tavrin preset pack.");
    }
    // Refusal comes before anything is written, so not even the Packs folder is created.
    EXPECT_FALSE (packs.exists());
}

TEST_F (PackImportTest, ImportsInTheBackgroundAndAnswersOnTheMessageThread)
{
    const auto file = archive ({ { "Presets/A.tavrin", preset }, { "pack.xml", PackFixtures::packXml ("Later") } });

    std::optional<PresetPacks::ImportResult> result;
    bool onMessageThread = false;
    // The callback notes its thread before storing the result, because the stored result is what
    // ends the wait below.
    PresetPacks::importPackInBackground (file, [&] (const PresetPacks::ImportResult& r)
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        result = r;
    });
    EXPECT_FALSE (result.has_value()) << "the call returns before the import is done";

    // Stops the test on a timeout, as the lines below read the result and need it to hold a value.
    ASSERT_TRUE (GuiTest::waitUntil ([&] { return result.has_value(); }, 500));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (result->ok) << result->message;
    EXPECT_TRUE (packs.getChildFile ("Later/A.tavrin").existsAsFile());
}

TEST_F (PackImportTest, DeepPresetsAndSpecialFilesAreRefusedWithoutCrashing)
{
    // A preset nested a hundred thousand levels deep inside the archive: installed as a file,
    // never parsed past the depth check while relinking.
    const auto deep = "<TavrinPreset name='D'><PARAMS osc1SampleFile='pack:Samples/a.wav'>"
                    + juce::String::repeatedString ("<a>", 100000) + "</PARAMS></TavrinPreset>";
    // A preset too deep to relink does not fail the import, so the rest of a pack stays usable.
    const auto result = PresetPacks::importPack (archive ({ { "Presets/D.tavrin", deep }, { "pack.xml", PackFixtures::packXml ("Deep") } }));
    EXPECT_TRUE (result.ok) << result.message;

    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. The import has to notice the file type before opening it, or this test would hang.
    const auto fifo = documents.getChildFile ("Downloads/pipe.TavrinPack");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (PresetPacks::importPack (fifo).ok);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 100.0);
}

TEST_F (PackImportTest, TwentyThousandTinyEntriesImportWholeAndQuickly)
{
    // Unoptimised and sanitizer builds do the same work several times slower.
#if defined (NDEBUG) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    constexpr double limitSeconds = 10.0;
#else
    constexpr double limitSeconds = 60.0;
#endif
    // The total is exactly 20000 entries: 8 samples, 19991 presets and pack.xml.
    constexpr int samples = 8, presets = 20000 - samples - 1;
    const auto now = juce::Time::getCurrentTime();
    const auto bytes = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // Puts a hundred presets in each bank, so preset 12345 is Bank123/P12345.tavrin and the last
    // one, 19990, lands in Bank199. The same path serves for writing and for checking.
    const auto presetPath = [] (int i) { return "Bank" + juce::String (i / 100) + "/P" + juce::String (i) + ".tavrin"; };

    PackZipWriter writer;
    writer.addData (bytes (PackFixtures::packXml ("Tiny")), 6, "pack.xml", now);
    for (int s = 0; s < samples; ++s)
        writer.addData (bytes ("RIFF" + juce::String (s)), 6, "Samples/s" + juce::String (s) + ".wav", now);
    for (int i = 0; i < presets; ++i)
        writer.addData (bytes ("<TavrinPreset name='P" + juce::String (i) + "'><PARAMS osc1SampleFile='pack:Samples/s"
                               + juce::String (i % samples) + ".wav'/></TavrinPreset>"),
                        6, "Presets/" + presetPath (i), now);
    const auto file = documents.getChildFile ("Downloads/tiny.TavrinPack");
    file.getParentDirectory().createDirectory();
    {
        // The inner scope closes the stream, so the archive is complete on disk before the import
        // opens it.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && writer.writeTo (out));
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = PresetPacks::importPack (file);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_LT (seconds, limitSeconds);

    EXPECT_EQ (result.presetCount, presets);
    EXPECT_EQ (result.sampleCount, samples);
    EXPECT_EQ (result.folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no).size(), 20000);
    // These indices use different samples: 0 and 7 link to s0 and s7, 9995 to s3 and 19990 to s6.
    // A link that was wrongly reused from another preset would show.
    for (const auto i : { 0, 7, presets / 2, presets - 1 })
    {
        const auto xml = juce::XmlDocument::parse (result.folder.getChildFile (presetPath (i)));
        ASSERT_NE (xml, nullptr) << i;
        EXPECT_EQ (xml->getFirstChildElement()->getStringAttribute ("osc1SampleFile"),
                   result.folder.getChildFile ("Samples/s" + juce::String (i % samples) + ".wav").getFullPathName()) << i;
    }
    EXPECT_EQ (packFolders(), juce::StringArray ({ "Tiny" }));
}

TEST_F (PackImportTest, APresetDeclaringMoreThanAPresetMayHoldIsStillRelinked)
{
    // A damaged entry that claims 100 MB but inflates to a small preset goes to the file as
    // it streams and is relinked from there; an empty preset is written empty.
    const auto file = archive ({ { "Presets/Big.tavrin", preset }, { "Presets/Empty.tavrin", "" },
                                 { "Samples/kick.wav", "RIFF" }, { "pack.xml", PackFixtures::packXml ("Claims") } });
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    const juce::String name ("Presets/Big.tavrin");
    bool patched = false;
    // Looks for the central directory record of the entry: the signature, 46 fixed bytes, then the
    // name. The loop bound keeps both comparisons inside the data.
    for (size_t i = 0; i + 46 + (size_t) name.length() <= bytes.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (data + i) == 0x02014b50 && std::memcmp (data + i + 46, name.toRawUTF8(), (size_t) name.length()) == 0)
        {
            const auto claimed = (juce::uint32) 100 * 1024 * 1024;
            // The uncompressed size sits at offset 24, lowest byte first. 100 MB is 0x06400000, so
            // the bytes written are 00, 00, 40 and 06.
            for (int b = 0; b < 4; ++b)
                data[i + 24 + (size_t) b] = (char) ((claimed >> (8 * b)) & 0xff);
            patched = true;
        }
    // Without a patched record the import would just see an ordinary archive and the test would
    // pass without covering its case.
    ASSERT_TRUE (patched);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto result = PresetPacks::importPack (file);
    ASSERT_TRUE (result.ok) << result.message;
    // The empty preset counts as a preset too.
    EXPECT_EQ (result.presetCount, 2);
    EXPECT_EQ (result.folder.getChildFile ("Empty.tavrin").getSize(), 0);
    const auto xml = juce::XmlDocument::parse (result.folder.getChildFile ("Big.tavrin"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getFirstChildElement()->getStringAttribute ("osc1SampleFile"),
               result.folder.getChildFile ("Samples/kick.wav").getFullPathName());
}

} // namespace packImportTest
