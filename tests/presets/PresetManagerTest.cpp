/*
 * Drives the preset library of a live processor against real files: scanning and sorting, loading
 * and saving, stepping, renaming, deleting, rating, and the mark for an edited sound. The fixture
 * writes presets from the processor's own state, and a test then changes parameters or files to
 * see what the library makes of it. A parameter change counts as an edit once it is flushed into
 * the value tree, which copyState() and saving a chunk both do. The last tests save and restore
 * chunks on a second thread and in new processors, to follow the mark through the saved state.
 */
#include "content/UserTable.h"
#include "engine/mod/ModSlot.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/Trash.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "presets/PresetCategories.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "presets/packs/PackImport.h"
#include "support/ScopedContentRoot.h"
#include "support/PreviewPlayerAccess.h"

#include <gtest/gtest.h>

#include <thread>

namespace presetManagerTest
{

namespace
{
    /** A live processor with its library in a fresh presets root. */
    struct PresetManagerTest : ::testing::Test
    {
        // Declared first, so the root is set up before the members below look for it and outlives
        // them. The test's name keeps the roots of different tests apart.
        ScopedContentRoot content { "presetmanager", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        juce::File root = getPresetsRoot();
        TavrinAudioProcessor p;
        // The library belongs to this processor, so p has to be declared before it.
        PresetManager& manager = PresetManager::of (p);
        std::uint32_t seenVersion = 0;

        // Takes the version once the library exists, so that the first changesSince() reports only
        // what the test itself did.
        PresetManagerTest()
        {
            // A library alone keeps no factory set (the factory's upkeep is tested with it), so
            // these tests see only the presets they write.
            seenVersion = manager.version();
        }

        /** 1 when the library's version moved since the last call (a frame would refresh), else 0. */
        int changesSince()
        {
            // Several moves between two calls still give 1. A test that wants to measure one step
            // calls this just before it to clear what came earlier.
            const auto version = manager.version();
            const auto moved = version != seenVersion ? 1 : 0;
            seenVersion = version;
            return moved;
        }

        // Takes the value in the parameter's own range, such as 800 for the cutoff, and converts
        // it to the 0 to 1 that the host interface expects. The id must exist, since the pointer
        // is not checked.
        void setPlain (const juce::String& id, float value)
        {
            auto* parameter = p.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            p.apvts.copyState(); // the value-tree state writes changed values into its tree
        }

        // The current value in the parameter's own range, the counterpart of setPlain().
        float raw (const juce::String& id) { return p.apvts.getRawParameterValue (id)->load(); }

        /** A minimal preset file holding the live sound under the given name. */
        juce::File writePreset (const juce::String& relative, const juce::String& name, int rank = 0)
        {
            // Goes past the library: the file appears on disk, but the current preset stays what
            // it was. Editor properties are stripped, so the file holds sound only.
            const auto file = root.getChildFile (relative);
            auto state = p.apvts.copyState();
            stripUiProperties (state);
            EXPECT_TRUE (writePresetFile (file, state, { name }));
            if (rank != 0)
            {
                // The rank is added by a second pass over the written file. With a rank of 0 the
                // attribute is left out altogether.
                auto xml = juce::XmlDocument::parse (file);
                xml->setAttribute ("rank", rank);
                xml->writeTo (file);
            }
            return file;
        }

        // Asking for the presets makes the library scan if it has not done so yet.
        juce::StringArray listedNames()
        {
            juce::StringArray names;
            for (const auto& entry : manager.getPresets())
                names.add (entry.name);
            return names;
        }
    };
}

TEST_F (PresetManagerTest, ListsFactoryFirstThenByNaturalKeysWithNegativeRanksLeading)
{
    writePreset ("Factory/Seq/A.tavrin", "SQ - Acid Run");
    writePreset ("Factory/Seq/B.tavrin", "SQ - Arp Glass");
    writePreset ("Factory/Sequences/F.tavrin", "SQ - Fully", -1);
    writePreset ("User/p10.tavrin", "Pad 10");
    writePreset ("User/p2.tavrin", "Pad 2");
    writePreset ("User/a.tavrin", "AAA");
    writePreset ("Imports/x.tavrin", "Zed");
    root.getChildFile ("User/notes.txt").replaceWithText ("not a preset");
    // The link User/Loop leads back to User. A scan that followed it would meet the same presets
    // again below Loop.
    root.getChildFile ("User").createSymbolicLink (root.getChildFile ("User/Loop"), false);

    EXPECT_FALSE (manager.isScanned()) << "creating the library does not scan";
    // Factory presets come first, then User, then Imports. Rank -1 puts "SQ - Fully" ahead of the
    // other factory presets although its name sorts last among them, and numbers compare by value,
    // so Pad 2 precedes Pad 10.
    EXPECT_EQ (listedNames(), juce::StringArray ({ "SQ - Fully", "SQ - Acid Run", "SQ - Arp Glass", "AAA", "Pad 2", "Pad 10", "Zed" }));
    EXPECT_TRUE (manager.isScanned());
    EXPECT_EQ (changesSince(), 1);
    EXPECT_EQ (manager.indexOfFile (root.getChildFile ("User/p2.tavrin")), 4);
    EXPECT_EQ (manager.indexOfFile (root.getChildFile ("User/none.tavrin")), -1);
}

TEST (PresetFolders, NewUserFilesStayInsideTheUserFolder)
{
    const ScopedContentRoot content ("presetfolders", "new");
    const auto user = getUserPresetsFolder();
    EXPECT_EQ (user, getPresetsRoot().getChildFile ("User"));
    EXPECT_EQ (getPresetsRoot(), UserFolders::documents().getChildFile ("Tavrin/Presets"));

    struct Case { const char* name; const char* subfolder; const char* expected; };
    // Separators are removed, not followed: "a/b" becomes the single folder "ab", and "../.."
    // becomes "....", an ordinary folder name and no step upwards. A subfolder of only "." or ".."
    // is dropped, and a name with nothing usable left becomes "Untitled".
    const Case cases[] {
        { "", "", "Untitled.tavrin" },
        { "Lead", "a/b", "ab/Lead.tavrin" },
        { "..", "..", "Untitled.tavrin" },
        { ".", ".", "Untitled.tavrin" },
        { "???", "", "Untitled.tavrin" },
        { "Pad", "../..", "..../Pad.tavrin" },
    };
    for (const auto& c : cases)
    {
        const auto file = makeUserPresetFile (c.name, c.subfolder);
        EXPECT_EQ (file, user.getChildFile (c.expected)) << c.name << " in " << c.subfolder;
        // Holds whatever the table expects: the path itself must lie below User.
        EXPECT_TRUE (file.isAChildOf (user));
    }
}

TEST_F (PresetManagerTest, StepsWrapAndStartFromTheEndsWhenTheCurrentIsNotVisible)
{
    const auto a = writePreset ("User/A.tavrin", "A");
    const auto b = writePreset ("User/B.tavrin", "B");
    const auto c = writePreset ("User/C.tavrin", "C");
    // The visible presets are given as positions in the library's list, where A, B and C stand at
    // 0, 1 and 2.
    const std::vector<int> all { 0, 1, 2 };

    EXPECT_TRUE (manager.stepPreset (-1, all));
    EXPECT_EQ (manager.getCurrentPresetFile(), c) << "nothing current: -1 loads the last";
    // From position 2 a step of +1 wraps to 0, and the step of -1 after it wraps back to 2.
    EXPECT_TRUE (manager.stepPreset (1, all));
    EXPECT_EQ (manager.getCurrentPresetFile(), a) << "wraps past the end";
    EXPECT_TRUE (manager.stepPreset (-1, all));
    EXPECT_EQ (manager.getCurrentPresetFile(), c);

    // C is current but not in this list, so the step does not count from it.
    EXPECT_TRUE (manager.stepPreset (1, { 1 }));
    EXPECT_EQ (manager.getCurrentPresetFile(), b) << "current not among the visible: +1 loads the first";
    // With nothing visible there is nothing to load, and both calls report false.
    EXPECT_FALSE (manager.stepPreset (1, {}));
    EXPECT_FALSE (manager.loadRandom ({}));

    // With one candidate the random choice is certain.
    EXPECT_TRUE (manager.loadRandom ({ 0 }));
    EXPECT_EQ (manager.getCurrentPresetFile(), a);
}

TEST_F (PresetManagerTest, LoadsRecordTheMetadataAndOnlyRealEditsMarkModified)
{
    setPlain ("fltCutoff", 800.0f);
    const auto file = root.getChildFile ("User/Bright.tavrin");
    // The third field is the category and the last one the author lock; both are read back after
    // the load.
    ASSERT_TRUE (manager.saveCurrentAs (file, { "Bright", "Me", "Lead", "d", "t", "n", true }));
    // Moves the live sound away from the saved 800, so that the load has something to bring back.
    setPlain ("fltCutoff", 2000.0f);
    ASSERT_TRUE (manager.isModified());

    // The count is compared with its value before the load, since its start value does not matter
    // here.
    const auto loads = manager.loadCount.load();
    manager.autoPlayPreviews = true;
    manager.previewClip = 2;
    ASSERT_TRUE (manager.loadPreset (file));
    EXPECT_EQ (manager.loadCount.load(), loads + 1);
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (p.getPreviewPlayer()).load(), 2) << "auto-play asks for the chosen preview";
    EXPECT_NEAR (raw ("fltCutoff"), 800.0f, 0.5f);
    EXPECT_FALSE (manager.isModified()) << "the apply and its parameter flush are not edits";
    const auto info = manager.getCurrentInfo();
    EXPECT_EQ (info.name, "Bright");
    EXPECT_EQ (info.category, "Lead");
    EXPECT_TRUE (info.authorLocked);
    EXPECT_EQ (manager.getCurrentPresetFile(), file);
    // Clears the version moves made so far, so that the next check sees only the two property
    // writes.
    changesSince();

    // The editor's page and the notes live in the same tree as the sound, but changing them is no
    // edit of the sound.
    p.apvts.state.setProperty ("uiPage", 3, nullptr);
    p.apvts.state.setProperty ("presetNotes", "edited notes", nullptr);
    EXPECT_FALSE (manager.isModified());
    EXPECT_EQ (changesSince(), 0);

    // Only the step from untouched to modified moves the version. The later change to 600 and the
    // added child meet a sound that is already marked.
    setPlain ("fltCutoff", 500.0f);
    EXPECT_TRUE (manager.isModified());
    EXPECT_EQ (changesSince(), 1) << "the first edit is announced";
    setPlain ("fltCutoff", 600.0f);
    p.apvts.state.appendChild (juce::ValueTree ("EXTRA"), nullptr);
    EXPECT_EQ (changesSince(), 0) << "later edits are not";

    // Each refused load returns false: a missing file, a preset without a state, and a state of
    // another type.
    EXPECT_FALSE (manager.loadPreset (root.getChildFile ("User/Missing.tavrin")));
    const auto bare = root.getChildFile ("User/Bare.tavrin");
    bare.replaceWithText ("<TavrinPreset name=\"Bare\"/>");
    EXPECT_FALSE (manager.loadPreset (bare)) << "no state child";
    const auto foreign = root.getChildFile ("User/Foreign.tavrin");
    foreign.replaceWithText ("<TavrinPreset name=\"Foreign\"><OTHER fltCutoff=\"1\"/></TavrinPreset>");
    EXPECT_FALSE (manager.loadPreset (foreign)) << "a state that is no patch";
    // The type of the state is matched without regard to letter case, and the live tree still ends
    // up as PARAMS.
    const auto lower = root.getChildFile ("User/Lower.tavrin");
    lower.replaceWithText ("<TavrinPreset name=\"Lower\"><params/></TavrinPreset>");
    EXPECT_TRUE (manager.loadPreset (lower));
    EXPECT_EQ (p.apvts.state.getType().toString(), "PARAMS");
    ASSERT_TRUE (manager.loadPreset (file));
    EXPECT_EQ (manager.getCurrentInfo().name, "Bright");
}

TEST_F (PresetManagerTest, RenamesAndDeletesOnlyUserPresets)
{
    const auto old = writePreset ("User/Old.tavrin", "Old");
    const auto factory = writePreset ("Factory/Bass/F.tavrin", "F");
    ASSERT_TRUE (manager.loadPreset (old));

    // An empty last argument puts the preset directly in User. The file, its name attribute, the
    // current info and the current file all have to change together, as the checks below show.
    ASSERT_TRUE (manager.renameUserPreset (old, "New", {}));
    const auto renamed = root.getChildFile ("User/New.tavrin");
    EXPECT_FALSE (old.exists());
    ASSERT_TRUE (renamed.existsAsFile());
    EXPECT_EQ (juce::XmlDocument::parse (renamed)->getStringAttribute ("name"), "New");
    EXPECT_EQ (manager.getCurrentInfo().name, "New");
    EXPECT_EQ (manager.getCurrentPresetFile(), renamed);
    EXPECT_GE (manager.indexOfFile (renamed), 0);

    // Where the file system ignores letter case, both names mean one file; a rename that wrote the
    // new name and then deleted the old one would lose the preset.
    const auto lower = writePreset ("User/pad.tavrin", "pad");
    ASSERT_TRUE (manager.renameUserPreset (lower, "Pad", {}));
    const auto files = root.getChildFile ("User").findChildFiles (juce::File::findFiles, false, "*ad.tavrin");
    ASSERT_EQ (files.size(), 1) << "a change of letter case leaves one file";
    EXPECT_EQ (files[0].getFileName(), "Pad.tavrin");

    // Presets outside User are refused: the rename returns false and the delete counts 0.
    EXPECT_FALSE (manager.renameUserPreset (factory, "Mine", {}));
    EXPECT_EQ (manager.deleteUserPresets ({ factory }), 0);
    // The path is spelled by way of User but reaches the factory file, so what counts is where it
    // ends, not how it begins.
    const juce::File dotted (root.getChildFile ("User").getFullPathName() + "/../Factory/Bass/F.tavrin");
    EXPECT_EQ (manager.deleteUserPresets ({ dotted }), 0) << "a path that climbs out of User";
    EXPECT_FALSE (manager.renameUserPreset (dotted, "Mine", {}));
    EXPECT_TRUE (factory.existsAsFile());

    // Deleting moves the file to the trash and takes it out of the list without a rescan by the
    // caller.
    ASSERT_EQ (manager.deleteUserPresets ({ renamed }), 1);
    EXPECT_FALSE (renamed.exists());
    EXPECT_EQ (manager.indexOfFile (renamed), -1);
    EXPECT_TRUE (Trash::homeTrash().getChildFile ("files/New.tavrin").existsAsFile());
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File()) << "the loaded sound lost its file with it";
    // The sound itself stays loaded under its name. With no file behind it any more, it counts as
    // modified.
    EXPECT_EQ (manager.getCurrentInfo().name, "New");
    EXPECT_TRUE (manager.isModified());
}

TEST_F (PresetManagerTest, ARenamedPresetKeepsItsStars)
{
    const auto ratingsFile = root.getChildFile ("ratings.xml");
    const auto old = writePreset ("User/Old.tavrin", "Old");
    // Stars are kept under the path relative to the presets root, here "User/Old.tavrin", so a
    // rename has to move them to a new key.
    manager.setRating (old, 4);

    ASSERT_TRUE (manager.renameUserPreset (old, "New", "Leads"));
    const auto moved = root.getChildFile ("User/Leads/New.tavrin");
    EXPECT_EQ (manager.getRating ("User/Leads/New.tavrin"), 4);
    EXPECT_EQ (manager.getRating ("User/Old.tavrin"), 0);
    ASSERT_GE (manager.indexOfFile (moved), 0);
    // The listed entry carries its own copy of the stars, which must agree with the ratings map.
    EXPECT_EQ (manager.getPresets()[(size_t) manager.indexOfFile (moved)].rating, 4);
    EXPECT_TRUE (ratingsFile.loadFileAsString().contains ("<R file=\"User/Leads/New.tavrin\" stars=\"4\"/>"));
    // A key left behind would give its four stars to the next preset saved at that path.
    EXPECT_FALSE (ratingsFile.loadFileAsString().contains ("User/Old.tavrin"));
    {
        // Only the ratings file links this library to the first one, so a match proves that the
        // stars were written.
        TavrinAudioProcessor other;
        EXPECT_EQ (PresetManager::of (other).getRating ("User/Leads/New.tavrin"), 4) << "read back by a new library";
    }

    // A new spelling of the same file, and a rated preset replaced by an unrated one.
    const auto lower = writePreset ("User/pad.tavrin", "pad");
    manager.setRating (lower, 2);
    ASSERT_TRUE (manager.renameUserPreset (lower, "Pad", {}));
    EXPECT_EQ (manager.getRating ("User/Pad.tavrin"), 2);
    EXPECT_EQ (manager.getRating ("User/pad.tavrin"), 0);

    const auto plain = writePreset ("User/Plain.tavrin", "Plain");
    // Pad.tavrin exists and has 2 stars. The rename replaces it, and the unrated newcomer must not
    // inherit them.
    ASSERT_TRUE (manager.renameUserPreset (plain, "Pad", {}));
    EXPECT_EQ (manager.getRating ("User/Pad.tavrin"), 0) << "the replaced preset's stars went with it";
    EXPECT_FALSE (ratingsFile.loadFileAsString().contains ("Pad.tavrin"));
}

TEST_F (PresetManagerTest, RevertFallsBackToInitWhenTheFileVanished)
{
    setPlain ("fltCutoff", 700.0f);
    const auto file = root.getChildFile ("User/Gone.tavrin");
    ASSERT_TRUE (manager.saveCurrentAs (file, { "Gone" }));
    setPlain ("fltCutoff", 3000.0f);

    // While the file exists, reverting loads it again and brings the cutoff from 3000 back to 700.
    manager.revertToSaved();
    EXPECT_NEAR (raw ("fltCutoff"), 700.0f, 0.5f);
    EXPECT_FALSE (manager.isModified());

    // Deleted behind the library's back, so the revert has to find out for itself that the file is
    // gone.
    file.deleteFile();
    p.apvts.state.setProperty ("uiPage", 2, nullptr);
    const auto loads = manager.loadCount.load();
    manager.revertToSaved();
    // The fallback to Init counts as one load, while initSound (false) at the end leaves the count
    // alone.
    EXPECT_EQ (manager.loadCount.load(), loads + 1);
    EXPECT_EQ (manager.getCurrentInfo().name, "Init");
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_NE (raw ("fltCutoff"), 700.0f);
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 2) << "Init keeps the editor's view";
    EXPECT_FALSE (manager.isModified());

    manager.initSound (false);
    EXPECT_EQ (manager.loadCount.load(), loads + 1) << "an uncounted Init";
}

TEST_F (PresetManagerTest, InitGivesTheStateOfANewProcessorsSoundAndKeepsTheView)
{
    // Two processors edited alike: one gets Init, the other a new processor's sound applied
    // as a preset would be, named Init.
    TavrinAudioProcessor reference;
    auto& referenceLibrary = PresetManager::of (reference);
    for (auto* processor : { &p, &reference })
    {
        auto* cutoff = processor->apvts.getParameter ("fltCutoff");
        cutoff->setValueNotifyingHost (0.3f);
        // The slot and the effect unit are state beyond plain parameter values; resetting the
        // parameters alone would leave them behind.
        ASSERT_TRUE (processor->modMatrix().addSlot (2, processor->modMatrix().findDestination ("fltCutoff"), -0.25f));
        processor->fxRackState().addFxUnit (1, 2, 0, -1);
        processor->apvts.state.setProperty ("uiPage", 3, nullptr);
    }

    manager.initSound (false);

    // The processor is a temporary and is gone after this line. The tree lives on, as value trees
    // hold their data by reference count.
    auto fresh = TavrinAudioProcessor().snapshotState();
    // Without this the new processor's editor properties would be applied too, and the reference
    // would lose its page 3.
    stripUiProperties (fresh);
    referenceLibrary.applySnapshot (fresh);
    referenceLibrary.setCurrentInfo ({ "Init" }, {});

    // The same chunk, but for the edit mark: Init clears it, the reference's apply does not.
    EXPECT_FALSE (manager.isModified());
    const auto chunkWithoutMark = [] (TavrinAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        xml->removeAttribute (PresetLibraryLink::editedKey);
        // Compared as text, so the order of attributes and children has to agree as well as their
        // values.
        return xml->toString();
    };
    EXPECT_EQ (chunkWithoutMark (p), chunkWithoutMark (reference));
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 3);
    EXPECT_EQ (p.modMatrix().copySlots().size(), 0u);
}

// The suite has a name of its own because GoogleTest does not allow TEST and TEST_F in one suite.
TEST (PresetManagerInfo, AStateWithoutPresetKeysIsInit)
{
    const ScopedContentRoot content ("presetmanager", "info");
    TavrinAudioProcessor p;
    // Nothing was loaded or saved here, so name, author and file come from the defaults for
    // missing keys.
    const auto info = PresetManager::of (p).getCurrentInfo();
    EXPECT_EQ (info.name, "Init");
    EXPECT_EQ (info.author, "");
    EXPECT_FALSE (info.authorLocked);
    EXPECT_EQ (PresetManager::of (p).getCurrentPresetFile(), juce::File());
}

TEST_F (PresetManagerTest, RatingsPersistClampedAndTagsAreCollected)
{
    const auto file = writePreset ("User/Tagged.tavrin", "Tagged");
    {
        // The tags go into the file before the list is first asked for, so the scan reads them.
        auto xml = juce::XmlDocument::parse (file);
        xml->setAttribute ("tags", " Warm , bass,,warm ");
        xml->writeTo (file);
    }

    // Stars are held to the range 0 to 5: 7 is stored as 5, and the -2 further down as 0.
    manager.setRating (file, 7);
    EXPECT_EQ (manager.getRating ("User/Tagged.tavrin"), 5);
    EXPECT_EQ (manager.getRating ("user/tagged.tavrin"), 0) << "keys are case-sensitive";
    const auto& list = manager.getPresets();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].rating, 5);
    // An entry's tags are trimmed and empty ones dropped, but both spellings of "warm" stay.
    EXPECT_EQ (list[0].getTags(), juce::StringArray ({ "Warm", "bass", "warm" }));
    // Across the library, spellings that differ only in letter case are merged and the first one
    // is kept. The order ignores case too; otherwise "Warm" would come before "bass".
    EXPECT_EQ (manager.getAllTags(), juce::StringArray ({ "bass", "Warm" }));

    const auto ratingsFile = root.getChildFile ("ratings.xml");
    EXPECT_TRUE (ratingsFile.loadFileAsString().contains ("<R file=\"User/Tagged.tavrin\" stars=\"5\"/>"));
    TavrinAudioProcessor other;
    EXPECT_EQ (PresetManager::of (other).getRating ("User/Tagged.tavrin"), 5) << "read back by a new library";

    manager.setRating (file, -2);
    EXPECT_EQ (manager.getPresets()[0].rating, 0);
    // A rating of 0 stays in the map in memory but is not written to the file.
    EXPECT_EQ (manager.getRatings().count ("User/Tagged.tavrin"), 1u);
    EXPECT_FALSE (ratingsFile.loadFileAsString().contains ("Tagged"));
    // The scan and both ratings fall between two calls, so together they give 1.
    EXPECT_EQ (changesSince(), 1);

    const auto categories = presetCategories();
    EXPECT_EQ (categories.size(), 32);
    EXPECT_EQ (categories[0], "808");
    // The order ignores letter case: by character code "SFX" would come before "Seq", since "F" is
    // 70 and "e" is 101.
    EXPECT_EQ (categories.indexOf ("SFX"), categories.indexOf ("Seq") + 1);
    EXPECT_TRUE (categories.contains ("Synth"));
}

TEST_F (PresetManagerTest, ASavedSoundComesBackWholeAndTheEditorKeepsItsPage)
{
    // About fifty parameters, a wavetable document and an editor page.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> changed;
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The order of the conditions matters: ranged can be null for other kinds of parameter,
        // and the first test rules those out before it is used.
        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) == nullptr || ranged->getParameterID().startsWith ("fx") || changed.size() >= 50)
            continue;
        // Keeps at least 0.3 between the new value and the default, so a parameter that was not
        // restored cannot pass by chance.
        const auto value = ranged->getDefaultValue() < 0.5f ? 0.8f : 0.2f;
        ranged->setValueNotifyingHost (value);
        // Reads the value back instead of keeping the one asked for, since a parameter's range may
        // snap it to a step.
        changed.emplace_back (ranged, ranged->getValue());
    }
    ASSERT_EQ (changed.size(), 50u);

    // Two different frames of 2048 samples: part of a slow sine, and a ramp from -0.5 to just
    // below 0.5.
    std::vector<std::vector<float>> frames (2, std::vector<float> (2048));
    for (size_t i = 0; i < 2048; ++i)
    {
        frames[0][i] = std::sin ((float) i * 0.003f);
        frames[1][i] = (float) i / 2048.0f - 0.5f;
    }
    p.oscillatorContent().installUserTable (0, frames, "Mine", true);
    p.apvts.state.setProperty ("uiPage", 3, nullptr);

    const auto file = root.getChildFile ("User/Whole.tavrin");
    ASSERT_TRUE (manager.saveCurrentAs (file, { "Whole" }));
    // The test has not stored the table in the tree itself, so a document here shows that saving
    // did it.
    const auto document = p.apvts.state["osc1TableDoc"].toString();
    ASSERT_TRUE (document.isNotEmpty());
    // The editor's page stays out of the file, so the load further down cannot turn page 5 back
    // into 3.
    EXPECT_FALSE (file.loadFileAsString().contains ("uiPage"));

    for (auto& [parameter, value] : changed)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    p.oscillatorContent().installUserTable (0, { std::vector<float> (2048, 0.1f) }, "Other", true);
    // Stores a different table in the tree as well; otherwise the old document would still be
    // there and the comparison after the load would prove nothing.
    p.oscillatorContent().storeTableDocuments();
    p.apvts.state.setProperty ("uiPage", 5, nullptr);

    ASSERT_TRUE (manager.loadPreset (file));
    for (auto& [parameter, value] : changed)
        EXPECT_NEAR (parameter->getValue(), value, 1.0e-4f) << parameter->getParameterID();
    EXPECT_EQ (p.apvts.state["osc1TableDoc"].toString(), document);
    // Stops the test when no table came back, since the next line reads through the pointer.
    ASSERT_NE (p.oscillatorContent().getUserTable (0), nullptr);
    EXPECT_EQ (p.oscillatorContent().getUserTable (0)->name, "Mine");
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 5);
}

TEST_F (PresetManagerTest, AnImportCutShortBetweenItsRenamesNeverListsAPackTwice)
{
    const auto packs = PresetPacks::packsFolder();
    // ASSERT_TRUE leaves only the lambda it stands in, and needs that lambda to return void.
    const auto write = [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("<TavrinPreset name=\"P\"><PARAMS/></TavrinPreset>")); };
    const auto writeIn = [&write] (const juce::File& folder, const char* name)
    {
        folder.createDirectory();
        write (folder.getChildFile (name));
    };

    // Cut short after both renames: the new pack is in place, the old one still beside it.
    writeIn (packs.getChildFile ("Done"), "A.tavrin");
    // With "Done" in place the old copy is surplus and is deleted. ".replaced-Half" has no such
    // partner, so it gets its plain name back.
    writeIn (packs.getChildFile (".replaced-Done"), "A.tavrin");
    // Cut short between them: only the old pack, under its temporary name.
    writeIn (packs.getChildFile (".replaced-Half"), "B.tavrin");
    // Hidden folders hold no presets of the library.
    writeIn (root.getChildFile (".hidden"), "C.tavrin");
    writeIn (packs.getChildFile (".import-Busy"), "D.tavrin");

    // The rescan settles the leftovers before it lists; otherwise pack Half would be missing from
    // the list.
    manager.rescan();
    juce::StringArray listed;
    // Lists paths, not names: all the presets here are called "P", so names could not tell them
    // apart.
    for (const auto& entry : manager.getPresets())
        listed.add (entry.file.getRelativePathFrom (root).replaceCharacter ('\\', '/'));
    listed.sort (false);
    EXPECT_EQ (listed.joinIntoString (","), "Packs/Done/A.tavrin,Packs/Half/B.tavrin");

    EXPECT_FALSE (packs.getChildFile (".replaced-Done").exists());
    EXPECT_FALSE (packs.getChildFile (".replaced-Half").exists());
    EXPECT_TRUE (packs.getChildFile ("Half/B.tavrin").existsAsFile()) << "the old pack is back in place";
}

//==============================================================================
namespace
{
    /** The library of a processor whose host saves and restores on a thread of its own. */
    struct StateChunkModifiedMark : PresetManagerTest
    {
        // Not a plain read: saving flushes waiting parameter changes into the tree, and the
        // library sees that as an edit on the calling thread.
        juce::MemoryBlock chunk()
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block;
        }

        // Runs the function on another thread and waits for it. The steps stay in order, so only
        // the thread differs, and the function may capture locals by reference.
        template <typename Function>
        void onHostThread (Function&& function)
        {
            std::thread host (std::forward<Function> (function));
            host.join();
        }
    };
}

TEST_F (StateChunkModifiedMark, AHostThreadSavingAndRestoringBesideTheEditorKeepsOneMark)
{
    const auto file = writePreset ("User/Host.tavrin", "Host");
    ASSERT_TRUE (manager.loadPreset (file));
    // Taken straight after the load, so restoring it means an untouched sound.
    const auto saved = chunk();

    // The host flushes the editor's parameter changes into the tree (the flush is the edit
    // the library sees, on the host's thread) and now and then restores a project, while the
    // message thread keeps reading the mark as the header does.
    std::atomic<bool> hostDone { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            // Restores in rounds 39, 79, 119, 159 and 199 and saves in the other 195, so edits and
            // resets of the mark alternate.
            if (i % 40 == 39)
                p.setStateInformation (saved.getData(), (int) saved.getSize());
            else
                chunk();
        }
        hostDone = true;
    });

    auto* cutoff = p.apvts.getParameter ("fltCutoff");
    for (int i = 0; ! hostDone.load(); ++i)
    {
        // Sweeps from 0 to 0.99 and starts over, so the host thread keeps finding new values to
        // flush.
        cutoff->setValueNotifyingHost ((float) (i % 100) / 100.0f);
        (void) manager.isModified();
    }
    // Joined before the checks below, which need the host's last round to be over.
    host.join();

    // Then, one step at a time: a flush on the host thread is an edit; a restore on the host
    // thread is an untouched sound.
    cutoff->setValueNotifyingHost (0.123f);
    // The new cutoff may still wait outside the tree; this save brings it in from the host's
    // thread.
    onHostThread ([&] { chunk(); });
    EXPECT_TRUE (manager.isModified());
    // The restore also writes to the tree, yet those writes must not count as edits.
    onHostThread ([&] { p.setStateInformation (saved.getData(), (int) saved.getSize()); });
    EXPECT_FALSE (manager.isModified());
    EXPECT_EQ (manager.getCurrentInfo().name, "Host");
    cutoff->setValueNotifyingHost (0.456f);
    // The restore cleared the mark, and the library must still be listening for the next change.
    onHostThread ([&] { chunk(); });
    EXPECT_TRUE (manager.isModified()) << "the first edit after a restore marks the sound again";
}

TEST_F (StateChunkModifiedMark, AnEditedSoundComesBackFromARestartWithItsMark)
{
    ASSERT_TRUE (manager.loadPreset (writePreset ("User/Host.tavrin", "Host")));
    // Two chunks of one preset, before and after an edit: they differ in the cutoff and in the
    // mark.
    const auto clean = chunk();
    const auto presetCutoff = raw ("fltCutoff");
    setPlain ("fltCutoff", 2000.0f);
    ASSERT_TRUE (manager.isModified());
    const auto edited = chunk();

    // A restart: a new processor restores the saved state, its library made before or
    // after the restore (the Standalone restores before its editor makes the library).
    struct Case
    {
        const char* name;
        // A reference to one of the chunks above, which outlive the table.
        const juce::MemoryBlock& state;
        bool libraryFirst;
        bool modified;
    };
    const Case cases[] = {
        { "edited, library after", edited, false, true },
        { "edited, library before", edited, true, true },
        { "clean, library after", clean, false, false },
        { "clean, library before", clean, true, false },
    };
    for (const auto& c : cases)
    {
        TavrinAudioProcessor restarted;
        // Called only to make the library before the restore. In the other cases it is first made
        // after the restore and has to find the mark in the restored state.
        if (c.libraryFirst)
            PresetManager::of (restarted);
        restarted.setStateInformation (c.state.getData(), (int) c.state.getSize());
        auto& library = PresetManager::of (restarted);
        EXPECT_EQ (library.isModified(), c.modified) << c.name;
        EXPECT_EQ (library.getCurrentInfo().name, "Host") << c.name;
        // The sound must come back with the mark: 2000 for the edited chunk, the preset's own
        // cutoff for the clean one.
        EXPECT_NEAR (restarted.apvts.getRawParameterValue ("fltCutoff")->load(), c.modified ? 2000.0f : presetCutoff, 0.5f) << c.name;
    }

    // A second restart from a processor that never made its library still has the mark.
    juce::MemoryBlock again;
    {
        // No library is made in this block, so the processor alone has to carry the mark from one
        // chunk to the next.
        TavrinAudioProcessor restarted;
        restarted.setStateInformation (edited.getData(), (int) edited.getSize());
        restarted.getStateInformation (again);
    }
    TavrinAudioProcessor secondRestart;
    secondRestart.setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (PresetManager::of (secondRestart).isModified());

    // Here, a restore gives the mark of the state restored, and a save in place clears it
    // for the next restore too; a preset file never carries it.
    p.setStateInformation (clean.getData(), (int) clean.getSize());
    EXPECT_FALSE (manager.isModified());
    p.setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_TRUE (manager.isModified());
    const auto saved = root.getChildFile ("User/Saved.tavrin");
    // Saves with the current info unchanged, which clears the mark in the library at once.
    ASSERT_TRUE (manager.saveCurrentAs (saved, manager.getCurrentInfo()));
    EXPECT_FALSE (manager.isModified());
    // A chunk made after the save must not bring the old mark back when it is restored.
    const auto afterSave = chunk();
    p.setStateInformation (afterSave.getData(), (int) afterSave.getSize());
    EXPECT_FALSE (manager.isModified());
    // The mark describes a session, not a sound, so it belongs in the host's chunk and not in the
    // preset file.
    EXPECT_FALSE (saved.loadFileAsString().contains (PresetLibraryLink::editedKey));
}

} // namespace presetManagerTest
