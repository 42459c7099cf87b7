/*
 * Tests packing a folder of presets, with the audio files they use, into one archive. A test
 * writes audio and presets below a fresh content root, calls run, then reads the archive back and
 * compares entry names, XML attributes and the result's counts. Packed files are stored once and
 * the presets' paths rewritten to point into the pack, while files that are absent or not audio
 * are reported as missing. Further tests cover the helpers that scan SFZ text, count presets, rank
 * authors and match property prefixes.
 */
#include "presets/packs/PackExport.h"
#include "presets/packs/PackFixtures.h"

namespace packExportTest
{

using PackFixtures::stateProperty;

namespace
{
    /** A preset folder and a place for archives in a fresh Documents root. */
    struct PackExportTest : ::testing::Test
    {
        // Must stay the first member: members are initialised in order of declaration, and the
        // paths below derive from the presets root it sets up.
        ScopedContentRoot content { "packs", PackFixtures::testName() };
        juce::File root = getPresetsRoot().getParentDirectory();
        juce::File presets = getPresetsRoot().getChildFile ("User/Export");
        juce::File media = root.getChildFile ("Media");
        juce::File target = root.getChildFile ("Out/test.TavrinPack");

        // Call it after writing the test's files; the fixture itself only names the folders.
        PresetPacks::ExportResult run (const PresetPacks::PackInfo& info = PackFixtures::info ("Test"))
        {
            return PresetPacks::exportPack (presets, target, info);
        }
    };
}

TEST_F (PackExportTest, StoresASharedSampleOnceAndRenamesClashingNames)
{
    const auto kick = PackFixtures::writeWav (media.getChildFile ("a/kick.wav"));
    // The same name but for case, from another folder. Both land in Samples/, so the second gets a
    // number in front, even though a case-sensitive disk could hold the two.
    const auto other = PackFixtures::writeWav (media.getChildFile ("b/Kick.WAV"));
    PackFixtures::writePreset (presets.getChildFile ("One.tavrin"), { { "osc1SampleFile", kick.getFullPathName() } });
    PackFixtures::writePreset (presets.getChildFile ("Sub/Two.tavrin"), { { "osc2SampleFile", kick.getFullPathName() },
                                                                          { "osc3TableFile", other.getFullPathName() } });

    const auto result = run();
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.presetCount, 2);
    // Three references but two files: both presets point at a/kick.wav.
    EXPECT_EQ (result.sampleCount, 2);
    EXPECT_EQ (result.bytes, target.getSize());

    // A preset's new samples stand before the preset itself, and pack.xml, which holds the counts,
    // comes last.
    const juce::StringArray expected { "Samples/kick.wav", "Presets/One.tavrin", "Samples/2_Kick.WAV",
                                       "Presets/Sub/Two.tavrin", "pack.xml" };
    EXPECT_EQ (PackFixtures::entryNames (target), expected);
    EXPECT_EQ (stateProperty (target, "Presets/One.tavrin", "osc1SampleFile"), "pack:Samples/kick.wav");
    EXPECT_EQ (stateProperty (target, "Presets/Sub/Two.tavrin", "osc2SampleFile"), "pack:Samples/kick.wav");
    EXPECT_EQ (stateProperty (target, "Presets/Sub/Two.tavrin", "osc3TableFile"), "pack:Samples/2_Kick.WAV");

    const auto description = PackFixtures::readEntryXml (target, "pack.xml");
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->getIntAttribute ("presets"), 2);
    EXPECT_EQ (description->getIntAttribute ("samples"), 2);
    EXPECT_EQ (description->getStringAttribute ("authorLocked"), "0");
}

TEST_F (PackExportTest, MultisampleKeepsItsLayoutAndOnlyRegularAudioFiles)
{
    const auto piano = media.getChildFile ("Piano");
    PackFixtures::writeWav (piano.getChildFile ("samples/x.wav"));
    PackFixtures::writeWav (piano.getChildFile ("samples/y.wav"));
    root.getChildFile (".ssh/id_rsa").create();
    root.getChildFile (".ssh/id_rsa").replaceWithText ("secret");
    const auto sfz = piano.getChildFile ("Piano/Piano.sfz");
    sfz.create();
    // Paths are relative to the SFZ's folder, Media/Piano/Piano. Three steps up lead to the root,
    // so the third region names a file that does exist and is left out for not being audio; the
    // fourth names one that does not exist.
    sfz.replaceWithText ("<region> sample=../samples/x.wav\n<region> sample=../samples/y.wav lokey=60\n"
                         "<region> sample=../../../.ssh/id_rsa\n<region> sample=../samples/gone.wav\n");
    PackFixtures::writePreset (presets.getChildFile ("P.tavrin"), { { "osc1MultiFile", sfz.getFullPathName() } });

    const auto result = run();
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.sampleCount, 2) << "the SFZ itself is not counted";
    // Both kinds are listed by bare file name, in the order of their regions.
    EXPECT_EQ (result.missing, juce::StringArray ({ "id_rsa", "gone.wav" }));

    const auto names = PackFixtures::entryNames (target);
    // The tree keeps its shape from Piano down, so ../samples/x.wav in the packed SFZ still leads
    // to the right entry.
    EXPECT_TRUE (names.contains ("Samples/Piano/samples/x.wav"));
    EXPECT_TRUE (names.contains ("Samples/Piano/samples/y.wav"));
    EXPECT_TRUE (names.contains ("Samples/Piano/Piano/Piano.sfz"));
    for (const auto& name : names)
        EXPECT_FALSE (name.containsIgnoreCase ("id_rsa")) << name;
    EXPECT_EQ (stateProperty (target, "Presets/P.tavrin", "osc1MultiFile"), "pack:Samples/Piano/Piano/Piano.sfz");
}

TEST_F (PackExportTest, SfzScanFindsSampleAndDefaultPathOpcodes)
{
    struct Case { const char* text; std::vector<const char*> files; };
    // In order: default_path goes in front of the sample, and its backslash becomes a separator; a
    // name may contain blanks and ends where the next opcode starts; regions may share a line, but
    // text after // is ignored; repeats that differ in case count once, and an empty sample is
    // skipped.
    const Case cases[] = {
        { "<control> default_path=Samples\\\n<region> sample=C4.wav", { "Samples/C4.wav" } },
        { "<region> sample=Grand Piano C4.wav lovel=64", { "Grand Piano C4.wav" } },
        { "<region> sample=x.wav<region> sample=y.wav // sample=z.wav", { "x.wav", "y.wav" } },
        { "sample=a.wav\nsample=A.WAV\nsample= lokey=3", { "a.wav" } },
    };
    const auto dir = root.getChildFile ("sfz");
    for (const auto& c : cases)
    {
        const auto sfz = dir.getChildFile ("t.sfz");
        dir.createDirectory();
        sfz.replaceWithText (c.text);
        const auto files = PresetPacks::sfzSampleFiles (sfz);
        ASSERT_EQ ((size_t) files.size(), c.files.size()) << c.text;
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ (files[(int) i], dir.getChildFile (c.files[i])) << c.text;
    }
}

TEST_F (PackExportTest, OptionResetsSwitchedOffOscillatorsAndDropsTheirSamples)
{
    const auto kick = PackFixtures::writeWav (media.getChildFile ("kick.wav"));
    const auto snare = PackFixtures::writeWav (media.getChildFile ("snare.wav"));
    // Both levels are 0.125 and only oscillator 2 is off, so a difference between them afterwards
    // comes from the option.
    PackFixtures::writePreset (presets.getChildFile ("P.tavrin"),
                               { { "osc1SampleFile", kick.getFullPathName() }, { "osc2SampleFile", snare.getFullPathName() },
                                 { "noiseFile", "bare.wav" }, { "osc2Custom", "x" }, { "osc12Thing", "kept" } },
                               { { "osc1On", "1" }, { "osc1Level", "0.125" }, { "osc2On", "0" }, { "osc2Level", "0.125" } },
                               "Someone");

    auto info = PackFixtures::info ("Test", "Pack Author");
    info.authorLocked = true;
    info.initDisabledOscillators = true;
    const auto result = run (info);
    ASSERT_TRUE (result.ok) << result.message;
    // snare.wav exists, but its reference goes with oscillator 2, so it is neither packed nor
    // counted.
    EXPECT_EQ (result.sampleCount, 1);
    EXPECT_FALSE (PackFixtures::entryNames (target).contains ("Samples/snare.wav"));

    const auto xml = PackFixtures::readEntryXml (target, "Presets/P.tavrin");
    ASSERT_NE (xml, nullptr);
    // The pack's author replaces "Someone" both here on the root and in the state below, and so
    // does the lock.
    EXPECT_EQ (xml->getStringAttribute ("author"), "Pack Author");
    EXPECT_EQ (xml->getStringAttribute ("authorLocked"), "1");
    const auto* state = xml->getFirstChildElement();
    EXPECT_EQ (state->getStringAttribute ("presetAuthor"), "Pack Author");
    EXPECT_EQ (state->getStringAttribute ("presetAuthorLock"), "1");
    EXPECT_FALSE (state->hasAttribute ("osc2SampleFile"));
    EXPECT_FALSE (state->hasAttribute ("osc2Custom"));
    EXPECT_FALSE (state->hasAttribute ("noiseFile")) << "a bare name is no path";
    EXPECT_EQ (state->getStringAttribute ("osc12Thing"), "kept");
    EXPECT_EQ (state->getStringAttribute ("osc1SampleFile"), "pack:Samples/kick.wav");

    // Looks up a parameter by id. The marker keeps an absent parameter apart from one with an
    // empty value.
    const auto param = [&] (const juce::String& id)
    {
        for (auto* p : state->getChildIterator())
            if (p->getStringAttribute ("id") == id)
                return p->getStringAttribute ("value");
        return juce::String ("<absent>");
    };
    EXPECT_EQ (param ("osc2On"), "0");
    EXPECT_NE (param ("osc2Level"), "0.125") << "back at its default";
    EXPECT_EQ (param ("osc1Level"), "0.125");
}

TEST_F (PackExportTest, MissingFilesAreListedOnceAndBrokenPresetsSkipped)
{
    const auto gone = media.getChildFile ("gone.wav").getFullPathName();
    const auto secret = root.getChildFile ("secret.txt");
    secret.create();
    PackFixtures::writePreset (presets.getChildFile ("A.tavrin"), { { "osc1SampleFile", gone }, { "osc2SampleFile", gone },
                                                                    { "osc3TableFile", secret.getFullPathName() } });
    // XML that breaks off, then a well-formed document with a foreign root: neither stops the
    // export or counts as a preset.
    for (int i = 0; i < 10; ++i)
        presets.getChildFile ("Broken" + juce::String (i) + ".tavrin").replaceWithText ("<TavrinPreset");
    presets.getChildFile ("Other.tavrin").replaceWithText ("<Something><PARAMS/></Something>");

    const auto result = run();
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.presetCount, 1);
    // Two oscillators name gone.wav, yet it appears once.
    EXPECT_EQ (result.missing, juce::StringArray ({ "gone.wav", "secret.txt" })) << "only audio files are packed";
    EXPECT_EQ (result.sampleCount, 0);
    // A path that could not be packed stays as it was instead of becoming a pack: path to no
    // entry.
    EXPECT_EQ (stateProperty (target, "Presets/A.tavrin", "osc1SampleFile"), gone);
}

TEST_F (PackExportTest, FailuresLeaveTheTargetAlone)
{
    EXPECT_EQ (PresetPacks::exportPack (root.getChildFile ("nowhere"), target, {}).message, "The folder does not exist.");

    presets.createDirectory();
    presets.getChildFile ("notes.txt").replaceWithText ("x");
    // The folder exists now but holds no preset, which gives another message than the missing
    // folder above.
    auto result = run();
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "There are no Tavrin presets in this folder.");
    EXPECT_FALSE (target.exists());

    PackFixtures::writePreset (presets.getChildFile ("A.tavrin"), {});
    target.createDirectory(); // a folder cannot be replaced by the archive
    target.getChildFile ("keep.txt").replaceWithText ("keep");
    result = run();
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "Could not write " + target.getFullPathName());
    EXPECT_EQ (target.getChildFile ("keep.txt").loadFileAsString(), "keep");
    // The one child is the target folder itself; a temporary archive left beside it would make
    // two.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
}

TEST_F (PackExportTest, CountsPresetsAndRanksAuthors)
{
    // The folder has not been created yet and counts as empty.
    EXPECT_EQ (PresetPacks::countPresetFiles (presets), 0);
    PackFixtures::writePreset (presets.getChildFile ("a.tavrin"), {}, {}, "Bea");
    PackFixtures::writePreset (presets.getChildFile ("x/b.tavrin"), {}, {}, " Al ");
    // A leading dot hides a preset from neither the count nor the ranking.
    PackFixtures::writePreset (presets.getChildFile ("x/.c.tavrin"), {}, {}, "Cy");
    PackFixtures::writePreset (presets.getChildFile ("x/y/d.tavrin"), {}, {}, "Cy");
    presets.getChildFile ("e.txt").replaceWithText ("");
    EXPECT_EQ (PresetPacks::countPresetFiles (presets), 4);
    // Cy leads with two presets; Al and Bea have one each, and the tie goes by name. The blanks
    // around " Al " are trimmed.
    EXPECT_EQ (PresetPacks::authorsByUse (presets), juce::StringArray ({ "Cy", "Al", "Bea" }));
}

TEST (PackPrefix, DigitAfterThePrefixIsAnotherOscillator)
{
    // The character after the prefix decides: a letter or the end of the text is accepted, the '2'
    // in osc12Type is not, or oscillator 1 would claim the settings of oscillator 12. A text
    // shorter than the prefix does not match.
    EXPECT_TRUE (PresetPacks::hasPrefixBeforeNonDigit ("osc1Type", "osc1"));
    EXPECT_TRUE (PresetPacks::hasPrefixBeforeNonDigit ("osc1", "osc1"));
    EXPECT_FALSE (PresetPacks::hasPrefixBeforeNonDigit ("osc12Type", "osc1"));
    EXPECT_FALSE (PresetPacks::hasPrefixBeforeNonDigit ("noise", "noiseOn"));
}

} // namespace packExportTest
