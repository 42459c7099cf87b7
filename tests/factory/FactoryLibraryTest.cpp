/*
 * Checks the factory presets written from sound recipes and from embedded documents, and that the
 * library's upkeep writes the same set in short turns of the message loop. The fixture
 * FactoryLibraryWritten builds the set three times in its suite setup and keeps folders, results
 * and timings in static members, which its tests only read. The first copy is the reference for
 * the contents; the second and third are compared with it byte by byte. The remaining tests write
 * into folders of their own, or run a live processor and render sound from the written files.
 */
#include "factory/FactoryExtraLibrary.h"
#include "factory/FactoryLibrary.h"
#include "factory/FactoryPassRunner.h"
#include "factory/FactoryPresetUpkeep.h"
#include "factory/FactorySoundList.h"

#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/ProcessorRender.h"
#include "support/MessageThreadBudget.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace factoryLibraryTest
{

namespace
{
    // Clears what an earlier run left behind but does not create the folder; a test that needs it
    // to exist beforehand creates it itself.
    juce::File freshFolder (const char* name)
    {
        auto folder = TestFolders::root().getChildFile ("FactoryLibrary").getChildFile (name);
        folder.deleteRecursively();
        return folder;
    }

    // The size is the text's length without its terminating zero. The fixed values put the preset
    // in the folder "Sequences" with category "Seq" and rank -1, which the tests below look for.
    FactoryEmbeddedPreset embedded (const char* document, const char* name)
    {
        return { document, (int) std::strlen (document), name, "Sequences", "Seq", -1 };
    }

    // The old name and category stand both on the root and on PARAMS, so a writer that replaced
    // them in one place only would be caught. There is no rank attribute, so a rank found in the
    // written file was added by the writer.
    constexpr const char* storedDocument =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<TavrinPreset version=\"1\" name=\"Old Name\" author=\"Someone\" category=\"Lead\" description=\"d\" tags=\"\" notes=\"\">\r\n"
        "  <PARAMS fxLayout=\"Rev:0\" presetName=\"Old Name\" presetAuthor=\"Someone\" presetCategory=\"Lead\">\r\n"
        "    <PARAM id=\"osc1Level\" value=\"0.5\"/>\r\n"
        "    <MODS v=\"4\"/>\r\n"
        "  </PARAMS>\r\n"
        "</TavrinPreset>\r\n";
}

TEST (FactoryLibrary, EmbeddedPresetTakesNameCategoryAndRank)
{
    const auto folder = freshFolder ("Embedded");
    const auto target = folder.getChildFile ("Sequences").getChildFile ("SQ - Fully.tavrin");
    target.getParentDirectory().createDirectory();
    // An existing file at the target shows that the write replaces it instead of failing or adding
    // a second one.
    ASSERT_TRUE (target.replaceWithText ("an older file"));

    ASSERT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded (storedDocument, "SQ - Fully")));

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs taken out no LF may remain, so the file has no mixed line ends.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "TavrinPreset");
    // The attribute order is part of the expected format: the stored attributes keep their places
    // and rank is appended as the eighth.
    const juce::StringArray order { "version", "name", "author", "category", "description", "tags", "notes", "rank" };
    ASSERT_EQ (root->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (root->getAttributeName (i), order[i]);
    EXPECT_EQ (root->getStringAttribute ("name"), "SQ - Fully");
    EXPECT_EQ (root->getStringAttribute ("category"), "Seq");
    EXPECT_EQ (root->getStringAttribute ("rank"), "-1");
    EXPECT_EQ (root->getStringAttribute ("author"), "Someone");

    auto* patch = root->getFirstChildElement();
    ASSERT_NE (patch, nullptr);
    EXPECT_EQ (patch->getStringAttribute ("presetName"), "SQ - Fully");
    EXPECT_EQ (patch->getStringAttribute ("presetCategory"), "Seq");
    // The author is not among the replaced keys and has to come through unchanged, as do the
    // layout and the child elements below.
    EXPECT_EQ (patch->getStringAttribute ("presetAuthor"), "Someone");
    EXPECT_EQ (patch->getStringAttribute ("fxLayout"), "Rev:0");
    EXPECT_EQ (patch->getNumChildElements(), 2);
    EXPECT_EQ (patch->getChildByName ("PARAM")->getStringAttribute ("value"), "0.5");
}

TEST (FactoryLibrary, EmbeddedDocumentsThatAreNoPresetAreSkipped)
{
    struct Case { const char* document; const char* why; };
    const auto folder = freshFolder ("Skipped");
    for (const auto& c : { Case { "<TavrinPreset version=\"1\"><PARAMS>", "truncated" },
                           Case { "not xml at all", "no XML" },
                           Case { "<OtherDocument name=\"x\"><PARAMS/></OtherDocument>", "another root" },
                           Case { "", "empty" } })
    {
        // Skipping counts as success: the result is true although no file appears. False is kept
        // for a preset that could not be written, as the next test but one shows.
        EXPECT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded (c.document, "Skipped"))) << c.why;
        EXPECT_FALSE (folder.getChildFile ("Sequences").getChildFile ("Skipped.tavrin").exists()) << c.why;
    }

    // The root's tag is compared ignoring case.
    EXPECT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded ("<tavrinpreset version=\"1\"/>", "Lower")));
    EXPECT_TRUE (folder.getChildFile ("Sequences").getChildFile ("Lower.tavrin").existsAsFile());
}

TEST (FactoryLibrary, EmbeddedWriteThatFailsIsReported)
{
    // A plain file where the folder should be: the preset cannot be written.
    const auto folder = freshFolder ("Blocked");
    // freshFolder leaves no folder behind, and the blocking file needs a parent to stand in.
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile ("Sequences").replaceWithText ("in the way"));
    EXPECT_FALSE (FactoryLibrary::writeEmbedded (folder, embedded (storedDocument, "SQ - Fully")));
}

//==============================================================================
namespace
{
    /** The factory set written twice into two folders, once for the whole suite: first by one
        processor building every sound in list order, then as the upkeep writes it, side by
        side on several. */
    class FactoryLibraryWritten : public testing::Test
    {
    protected:
        // Writing the set is slow, so it is done once here and shared. The order of the sounds,
        // library first and extras after it, is the order in which one processor builds them, and
        // the test for leaks between recipes relies on it.
        static void SetUpTestSuite()
        {
            first = new juce::File (freshFolder ("First"));
            second = new juce::File (freshFolder ("Second"));
            auto sounds = library();
            for (auto& def : extraLibrary())
                sounds.push_back (std::move (def));
            // The last argument limits the work to one processor, which makes this copy the
            // reference for sounds built one after another.
            firstResult = FactoryLibrary::writeSounds (*first, sounds, FactoryLibrary::embeddedPresets(), 1);
            secondResult = writeFactorySounds (*second);
            writeThroughTheUpkeep();
        }

        /** The third copy: the set as a library's first scan has it written, in short turns
            of the message loop, with the times the message thread was held. */
        static void writeThroughTheUpkeep()
        {
            // Has to be in place before the folder is asked for and the processor is made, so that
            // both use the test's own content root. The folder is kept as a path because the tests
            // read it after this function has returned.
            const ScopedContentRoot content ("FactoryLibrary", "Upkeep");
            third = new juce::File (getFactoryPresetsFolder());
            const auto marker = third->getChildFile (".version");

            TavrinAudioProcessor processor;
            auto& manager = PresetManager::of (processor);
            // Attaches the upkeep before the scan; a library without one writes no factory set.
            FactoryPresetUpkeep::of (manager);
            const auto started = juce::Time::getMillisecondCounterHiRes();
            manager.rescan();
            scanMilliseconds = juce::Time::getMillisecondCounterHiRes() - started;
            // Taken before the message loop runs again, so these two values show what the scan
            // alone left behind: part of the files and no marker.
            markerAfterFirstTurn = marker.exists();
            filesAfterFirstTurn = presetFiles (*third).size();

            // Fetched while the pass is under way and read after the loop, when its longest turn
            // is known.
            const auto runner = FactoryPassRunner::running (*third);
            // Waits at most 6000 turns of 10 ms, about a minute. If the pass is not done by then,
            // the marker text read below is not the expected one and the test of the upkeep fails.
            for (int i = 0; i < 6000 && manager.isWritingFactoryPresets(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            // The value -1 stands for "no running pass was found" and fails the later check that
            // the longest turn is above 0.
            longestTurnMilliseconds = runner != nullptr ? runner->longestTurnMilliseconds() : -1.0;
            thirdMarker = marker.loadFileAsString();
        }

        // Frees the File objects, not the files on disk. If the setup ended early the pointers are
        // still null, which delete accepts.
        static void TearDownTestSuite()
        {
            delete first;
            delete second;
            delete third;
        }

        // Sorted so that the same index means the same preset in two copies of the set, whatever
        // order the file system lists them in.
        static juce::Array<juce::File> presetFiles (const juce::File& folder)
        {
            auto files = folder.findChildFiles (juce::File::findFiles, true, "*.tavrin");
            files.sort();
            return files;
        }

        // Reads from the first copy. The result is null when the file is missing, cannot be parsed
        // or has another root tag, so callers assert on it before use.
        static std::unique_ptr<juce::XmlElement> read (const char* folder, const char* name)
        {
            return juce::parseXMLIfTagMatches (first->getChildFile (folder).getChildFile (juce::String (name) + ".tavrin"),
                                               "TavrinPreset");
        }

        // Looks through the direct PARAM children and returns the first match, or the text
        // "missing" when no element has the id.
        static juce::String paramValue (const juce::XmlElement& patch, const char* id)
        {
            for (auto* param : patch.getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getStringAttribute ("value");
            return "missing";
        }

        static inline juce::File* first = nullptr;
        static inline juce::File* second = nullptr;
        static inline juce::File* third = nullptr;
        static inline bool firstResult = false, secondResult = false;
        static inline double scanMilliseconds = 0.0, longestTurnMilliseconds = 0.0;
        // Starts as true, the failing value, so a setup that never reached the scan cannot pass
        // the marker check.
        static inline bool markerAfterFirstTurn = true;
        static inline int filesAfterFirstTurn = 0;
        static inline juce::String thirdMarker;
    };
}

TEST_F (FactoryLibraryWritten, EveryRecipeBecomesAPresetInItsFolder)
{
    EXPECT_TRUE (firstResult);
    EXPECT_TRUE (secondResult);

    const auto files = presetFiles (*first);
    // The count also proves that no two sounds share a folder and file name, since the later one
    // would overwrite the earlier and leave a file too few.
    EXPECT_EQ (files.size(), (int) (library().size() + extraLibrary().size() + FactoryLibrary::embeddedPresets().size()));
    auto sounds = library();
    for (const auto& def : extraLibrary())
        sounds.push_back (def);
    for (const auto& def : sounds)
    {
        // The sound's name is used as the file name unchanged, so this lookup relies on the listed
        // names being legal file names already.
        const auto root = read (def.folder, def.name);
        ASSERT_NE (root, nullptr) << def.name;
        EXPECT_EQ (root->getStringAttribute ("version"), "1");
        EXPECT_EQ (root->getStringAttribute ("name"), def.name);
        EXPECT_EQ (root->getStringAttribute ("author"), "Tavrin");
        EXPECT_EQ (root->getStringAttribute ("category"), def.category);
        EXPECT_EQ (root->getStringAttribute ("description"), def.description);
        EXPECT_EQ (root->getStringAttribute ("tags"), def.tags);
        // An absent attribute also reads as an empty string, so its presence is checked apart from
        // its value.
        EXPECT_TRUE (root->hasAttribute ("notes"));
        EXPECT_EQ (root->getStringAttribute ("notes"), "");
        EXPECT_FALSE (root->hasAttribute ("authorLocked"));
        EXPECT_FALSE (root->hasAttribute ("rank"));

        auto* patch = root->getChildByName ("PARAMS");
        ASSERT_NE (patch, nullptr) << def.name;
        EXPECT_EQ (patch->getStringAttribute ("presetName"), def.name);
        EXPECT_EQ (patch->getStringAttribute ("presetAuthor"), "Tavrin");
        EXPECT_FALSE (patch->hasAttribute ("presetFile"));
        EXPECT_FALSE (patch->hasAttribute ("presetAuthorLock"));
        // State of the user interface and global settings belong to the running instance and must
        // not travel in a preset; they are recognised by the prefixes of their attribute names.
        for (int i = 0; i < patch->getNumAttributes(); ++i)
            EXPECT_FALSE (patch->getAttributeName (i).startsWith ("ui") || patch->getAttributeName (i).startsWith ("glb"))
                << def.name << ": " << patch->getAttributeName (i);

        for (const auto* id : { "osc2Rand", "osc3Rand", "osc1Phase", "osc2Phase", "osc3Phase" })
            EXPECT_EQ (paramValue (*patch, id).getFloatValue(), 0.0f) << def.name << " " << id;
    }
}

TEST_F (FactoryLibraryWritten, NothingLeaksFromOneRecipeIntoTheNext)
{
    // "BA - Sub Sine" follows "BA - Reese Classic", whose macro and chorus it must not keep.
    const auto sub = read ("Bass", "BA - Sub Sine");
    ASSERT_NE (sub, nullptr);
    auto* patch = sub->getChildByName ("PARAMS");
    ASSERT_NE (patch, nullptr);
    EXPECT_FALSE (patch->hasAttribute ("macroName1"));
    // A sound without modulation may have no MODS element at all, which satisfies the check as
    // well.
    if (auto* mods = patch->getChildByName ("MODS"))
    {
        // Rejects sources 36 to 45: 36 gives 0 and 45 gives 9, both inside the range, while 35
        // gives -1 and 46 gives 10, both outside.
        for (auto* row : mods->getChildIterator())
            EXPECT_FALSE (juce::isPositiveAndBelow (row->getIntAttribute ("source") - 36, 10)) << row->toString();
    }
    EXPECT_FALSE (patch->getStringAttribute ("fxLayout").contains ("Chor"));
    EXPECT_NE (paramValue (*patch, "osc1UniVoices").getFloatValue(), 4.0f);
}

TEST_F (FactoryLibraryWritten, OneProcessorOrSeveralGiveTheSameBytesBesideRandomShapes)
{
    const auto a = presetFiles (*first);
    const auto b = presetFiles (*second);
    // Has to stop the test, because the loop indexes both lists with the same i.
    ASSERT_EQ (a.size(), b.size());

    juce::StringArray differing;
    for (int i = 0; i < a.size(); ++i)
    {
        // Paths are compared relative to each copy's root, so a preset written to the wrong
        // subfolder is noticed before any bytes are read.
        ASSERT_EQ (a[i].getRelativePathFrom (*first), b[i].getRelativePathFrom (*second));
        juce::MemoryBlock x, y;
        a[i].loadFileAsData (x);
        b[i].loadFileAsData (y);
        // Collects the names instead of failing at once, so that the expected exception can be
        // taken out first and one message lists the rest.
        if (x != y)
            differing.add (a[i].getFileNameWithoutExtension());
    }

    // Only the recipe drawing a random LFO shape may differ.
    differing.removeString ("PD - Evolving Spectra");
    EXPECT_TRUE (differing.isEmpty()) << differing.joinIntoString (", ");
}

TEST_F (FactoryLibraryWritten, TheUpkeepWritesTheSameBytesInShortTurnsAndTheMarkerLast)
{
    const auto a = presetFiles (*first);
    const auto c = presetFiles (*third);
    ASSERT_EQ (a.size(), c.size());
    for (int i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ (a[i].getRelativePathFrom (*first), c[i].getRelativePathFrom (*third));
        juce::MemoryBlock x, y;
        a[i].loadFileAsData (x);
        c[i].loadFileAsData (y);
        EXPECT_TRUE (x == y) << a[i].getFileName();
    }
    // The marker is expected to be skipped as a hidden file, so the total over all file types
    // equals the number of presets and any leftover would raise it.
    EXPECT_EQ (third->findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true).size(), a.size())
        << "no temporary files are left";

    EXPECT_FALSE (markerAfterFirstTurn);
    EXPECT_LT (filesAfterFirstTurn, a.size()) << "the scan returns before the set is written";
    EXPECT_EQ (thirdMarker, "4");

    // The message thread is never held for long: not by the scan, not by any turn.
    RecordProperty ("scanMilliseconds", juce::String (scanMilliseconds, 1).toStdString());
    RecordProperty ("longestTurnMilliseconds", juce::String (longestTurnMilliseconds, 1).toStdString());
    EXPECT_LT (scanMilliseconds, MessageThreadBudget::milliseconds);
    // Also rejects the -1 recorded when no running pass was found, which would otherwise slip
    // under the budget check below.
    EXPECT_GT (longestTurnMilliseconds, 0.0);
    EXPECT_LT (longestTurnMilliseconds, MessageThreadBudget::milliseconds);
}

TEST (FactoryLibrary, FileNamesAreMadeLegalAndOldFilesReplaced)
{
    const auto folder = freshFolder ("Names");
    // createLegalFileName drops the slash, colon, quotes and question mark, so the file is "FX -
    // AB Zap.tavrin", while the name attribute inside keeps the full text.
    const auto legal = folder.getChildFile ("FX").getChildFile (juce::File::createLegalFileName ("FX - A/B: \"Zap\"?") + ".tavrin");
    legal.getParentDirectory().createDirectory();
    ASSERT_TRUE (legal.replaceWithText ("an older file"));

    const std::vector<Def> sounds {
        { "FX - A/B: \"Zap\"?", "FX", "SFX", "d", "t", [] (B& b) { b.set ("osc1Level", 0.25f); } },
    };
    EXPECT_TRUE (FactoryLibrary::writeSounds (folder, sounds, {}));

    // Exactly one file means the older one was replaced, not joined by a second under another
    // spelling.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*.tavrin").size(), 1);
    const auto root = juce::parseXMLIfTagMatches (legal, "TavrinPreset");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("name"), "FX - A/B: \"Zap\"?");
}

TEST (FactoryLibrary, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    const auto folder = freshFolder ("Failing");
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile ("Blocked").replaceWithText ("a file where a folder should be"));

    // The blocked sound comes first on purpose: the second file can exist only if the run
    // continued after the failure.
    const std::vector<Def> sounds {
        { "One", "Blocked", "SFX", "", "", [] (B&) {} },
        { "Two", "Open", "SFX", "", "", [] (B&) {} },
    };
    EXPECT_FALSE (FactoryLibrary::writeSounds (folder, sounds, {}));
    EXPECT_TRUE (folder.getChildFile ("Open/Two.tavrin").existsAsFile());
}

TEST (FactoryLibrary, TheUpkeepWritesSoundsThatLoadAndPlay)
{
    // Declared before the processor, so that the library finds its folders under this root from
    // the start and the root outlives the processor.
    ScopedContentRoot content ("factorylibrary", "upkeep");
    TavrinAudioProcessor live;
    auto& manager = PresetManager::of (live);
    FactoryPresetUpkeep::of (manager);
    // The scan only starts the pass; the loop below lets its turns run until the whole set is
    // written.
    manager.rescan();
    for (int i = 0; i < 6000 && manager.isWritingFactoryPresets(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    const auto factory = getFactoryPresetsFolder();
    EXPECT_EQ (factory.getChildFile (".version").loadFileAsString(), "4");
    int listed = 0;
    // Counts the entries flagged as factory presets, so the total has to match recipes and
    // embedded documents together.
    for (const auto& entry : manager.getPresets())
        listed += entry.isFactory ? 1 : 0;
    EXPECT_EQ (listed, (int) (library().size() + extraLibrary().size() + FactoryLibrary::embeddedPresets().size()));

    // The sequence with a negative rank leads the other sequences.
    juce::StringArray sequences;
    // Keeps the order of the library's own list, which is what is being tested; sorting here would
    // hide the effect of the rank.
    for (const auto& entry : manager.getPresets())
        if (entry.name.startsWith ("SQ - "))
            sequences.add (entry.name);
    ASSERT_FALSE (sequences.isEmpty());
    EXPECT_EQ (sequences[0], "SQ - Fully") << sequences.joinIntoString (", ");

    struct Case { const char* file; };
    for (const auto& c : { Case { "Sequences/SQ - Fully.tavrin" }, Case { "Bass/BA - Reese Classic.tavrin" }, Case { "Pluck/PL - Bell.tavrin" },
                           Case { "Keys/KY - Organ.tavrin" }, Case { "FX/FX - Wind.tavrin" } })
    {
        // A fresh rig for each file, so that no voice, tail or setting of one preset reaches the
        // next measurement.
        ProcessorRender::Rig rig;
        ASSERT_TRUE (PresetManager::of (rig.p).loadPreset (factory.getChildFile (c.file))) << c.file;

        // Renders two seconds with note 48 held from the start.
        const auto samples = rig.render ((int) (2.0 * ProcessorRender::rate), ProcessorRender::noteOn (48));
        float peak = 0.0f;
        for (const auto s : samples)
        {
            ASSERT_TRUE (std::isfinite (s)) << c.file;
            peak = juce::jmax (peak, std::abs (s));
        }
        // The bounds are wide on purpose: -40 dB is a peak of 0.01, which rules out silence, and
        // 4.0 is about +12 dB, which rules out a runaway level. Preset volume itself is not
        // judged.
        EXPECT_GT (juce::Decibels::gainToDecibels (peak), -40.0f) << c.file;
        EXPECT_LT (peak, 4.0f) << c.file;
    }
}

TEST (FactoryLibrary, TheEmbeddedSequenceIsWrittenAsStored)
{
    const auto presets = FactoryLibrary::embeddedPresets();
    ASSERT_EQ (presets.size(), 1u);
    const auto& fully = presets.front();
    EXPECT_EQ (juce::String (fully.name), "SQ - Fully");

    const auto folder = freshFolder ("Fully");
    ASSERT_TRUE (FactoryLibrary::writeEmbedded (folder, fully));
    const auto written = juce::parseXML (folder.getChildFile ("Sequences/SQ - Fully.tavrin"));
    const auto stored = juce::parseXML (juce::String::fromUTF8 (fully.document, fully.size));
    ASSERT_NE (written, nullptr);
    ASSERT_NE (stored, nullptr);

    EXPECT_EQ (written->getStringAttribute ("name"), "SQ - Fully");
    EXPECT_EQ (written->getStringAttribute ("category"), "Seq");
    // The stored document's attributes come first, so the added rank has to be the last one.
    EXPECT_EQ (written->getAttributeName (written->getNumAttributes() - 1), "rank");
    EXPECT_EQ (written->getStringAttribute ("rank"), "-1");
    // Compares position by position: name and category are replaced in place, and the rest keep
    // both their place and their value.
    for (int i = 0; i < stored->getNumAttributes(); ++i)
    {
        const auto name = stored->getAttributeName (i);
        EXPECT_EQ (written->getAttributeName (i), name);
        if (name != "name" && name != "category")
        {
            EXPECT_EQ (written->getAttributeValue (i), stored->getAttributeValue (i)) << name;
        }
    }

    // The patch is the stored one with the two preset keys set.
    auto* patch = stored->getFirstChildElement();
    ASSERT_NE (patch, nullptr);
    // Applies the expected change to the stored patch, so that the comparison below covers
    // everything else in it without listing it.
    patch->setAttribute ("presetName", "SQ - Fully");
    patch->setAttribute ("presetCategory", "Seq");
    ASSERT_NE (written->getFirstChildElement(), nullptr);
    // Passing false makes the order of attributes count too, so a patch rebuilt in another order
    // would fail.
    EXPECT_TRUE (written->getFirstChildElement()->isEquivalentTo (patch, false));
}

} // namespace factoryLibraryTest
