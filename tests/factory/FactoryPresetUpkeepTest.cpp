#include "factory/FactoryPresetUpkeep.h"

#include "factory/FactoryPass.h"
#include "factory/FactoryUpkeepFailures.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/MessageThreadBudget.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace
{
    /** A live processor with its library and the library's upkeep in a fresh presets root. */
    struct FactoryPresetUpkeepTest : ::testing::Test
    {
        // The order of these members matters: the content root has to be in place before the
        // folder is looked up and before the processor and its library exist, and it is destroyed
        // after them. The test's name gives each test its own folder.
        ScopedContentRoot content { "factoryupkeep", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        juce::File root = getPresetsRoot();
        TavrinAudioProcessor p;
        PresetManager& manager = PresetManager::of (p);
        FactoryPresetUpkeep& upkeep = FactoryPresetUpkeep::of (manager);
        std::uint32_t seenVersion = 0;

        FactoryPresetUpkeepTest()
        {
            // Each test gives the upkeep the writer or pass it checks.
            upkeep.setFactoryWriter ({});
            // Taken last, so changes made while setting up do not count as moves.
            seenVersion = manager.version();
        }

        /** 1 when the library's version moved since the last call (a frame would refresh), else 0. */
        int changesSince()
        {
            const auto version = manager.version();
            const auto moved = version != seenVersion ? 1 : 0;
            // The new version becomes the baseline, so several moves between two calls still count
            // as 1.
            seenVersion = version;
            return moved;
        }

        /** A minimal preset file holding the live sound under the given name. */
        juce::File writePreset (const juce::String& relative, const juce::String& name)
        {
            const auto file = root.getChildFile (relative);
            auto state = p.apvts.copyState();
            // Properties of the user interface are removed from the copy, not from the live state.
            stripUiProperties (state);
            // An ASSERT cannot be used in a function that returns a value, so a failed write is
            // noted and the file is returned all the same.
            EXPECT_TRUE (writePresetFile (file, state, { name }));
            return file;
        }

        juce::StringArray listedNames()
        {
            juce::StringArray names;
            for (const auto& entry : manager.getPresets())
                names.add (entry.name);
            return names;
        }
    };
}

TEST_F (FactoryPresetUpkeepTest, FactoryFolderIsWrittenWhileTheMarkerIsNotCurrent)
{
    int writes = 0;
    juce::File writtenTo;
    upkeep.setFactoryWriter ([&] (const juce::File& folder)
    {
        ++writes;
        writtenTo = folder;
        return writePresetFile (folder.getChildFile ("Bass/Sub.tavrin"), juce::ValueTree ("PARAMS"), { "BA - Sub" });
    });
    const auto factory = root.getChildFile ("Factory");
    const auto marker = factory.getChildFile (".version");

    // No scan was asked for before this: reading the list of an unscanned library scans it, and
    // that scan runs the upkeep.
    EXPECT_EQ (listedNames(), juce::StringArray ({ "BA - Sub" }));
    EXPECT_EQ (writes, 1);
    EXPECT_EQ (writtenTo, factory);
    EXPECT_EQ (marker.loadFileAsString(), "4");
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());

    marker.replaceWithText ("4\n");
    manager.rescan();
    EXPECT_EQ (writes, 1) << "a marker of 4 with a line end is current";

    const auto stray = factory.getChildFile ("Stray.tavrin");
    stray.replaceWithText ("<TavrinPreset name=\"Stray\"><PARAMS/></TavrinPreset>");
    const auto mine = writePreset ("User/Mine.tavrin", "Mine");
    // An older version is out of date but not foreign, so the set is written over it and unrelated
    // files stay.
    marker.replaceWithText ("3");
    manager.rescan();
    EXPECT_EQ (writes, 2);
    EXPECT_TRUE (stray.existsAsFile()) << "an old set is rewritten without emptying the folder";

    manager.ensureFactoryPresets (true);
    EXPECT_EQ (writes, 3);
    EXPECT_FALSE (stray.exists()) << "force empties the factory folder";
    EXPECT_TRUE (mine.existsAsFile()) << "and never touches User";
    // A rebuild leaves the list unscanned, so the next reader gets the new files.
    EXPECT_FALSE (manager.isScanned());

    marker.deleteFile();
    manager.rescan();
    EXPECT_EQ (writes, 4);
}

TEST_F (FactoryPresetUpkeepTest, AFactorySetThatCannotBeWrittenIsTriedOncePerProcessAndReportedOnce)
{
    int writes = 0;
    bool succeed = false;
    // Captures by reference, so changing succeed later affects the copies already handed to both
    // upkeeps. It writes no file, which leaves the marker as the sign of success.
    const auto writer = [&] (const juce::File&) { ++writes; return succeed; };
    upkeep.setFactoryWriter (writer);
    const auto factory = root.getChildFile ("Factory");
    const auto marker = factory.getChildFile (".version");

    manager.rescan();
    EXPECT_FALSE (marker.exists());
    // Taking a report also clears it, while the failure itself stays on record and keeps later
    // scans from writing.
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (factory).contains (factory.getFullPathName()));
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (factory).isEmpty()) << "reported once";

    manager.rescan();
    manager.rescan();
    EXPECT_EQ (writes, 1) << "a failed set is not written again by every scan";

    // Another instance's library in the same process leaves it alone too.
    PresetManager other (p);
    // The failure is recorded for the folder and not for one library, so this second one finds it
    // without having tried itself.
    FactoryPresetUpkeep::of (other).setFactoryWriter (writer);
    other.rescan();
    EXPECT_EQ (writes, 1);
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (factory).isEmpty());

    // A rebuild the user asks for tries again.
    succeed = true;
    manager.ensureFactoryPresets (true);
    EXPECT_EQ (writes, 2);
    EXPECT_EQ (marker.loadFileAsString(), "4");
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (factory).isEmpty());

    // A marker that cannot be written (a folder in its way) fails the pass as well.
    ASSERT_TRUE (marker.deleteFile());
    // The folder has a file in it, so it cannot be deleted or replaced like a plain marker.
    ASSERT_TRUE (marker.getChildFile ("keep").create().wasOk());
    manager.rescan();
    // The writer succeeded this time, yet the second scan does not call it again: the failed
    // marker alone puts the folder on record.
    manager.rescan();
    EXPECT_EQ (writes, 3);
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (factory).isNotEmpty());

    // The next start tries once more.
    FactoryUpkeepFailures::forgetAll();
    // deleteFile would not remove a folder with contents. Clearing it restores a path the marker
    // can be written to.
    ASSERT_TRUE (marker.deleteRecursively());
    manager.rescan();
    manager.rescan();
    EXPECT_EQ (writes, 4);
    EXPECT_EQ (marker.loadFileAsString(), "4");
}

namespace
{
    /** A factory pass of a number of parts, one preset each, that takes a while per part
        and counts the passes made and alive. */
    struct SlowPasses
    {
        // At 12 ms for each part a whole pass takes at least 24 * 12 = 288 ms, long enough for the
        // tests to catch it half done.
        int parts = 24;
        int made = 0, alive = 0;

        struct Pass final : FactoryPass
        {
            // Counting in the constructor and destructor shows exactly when the upkeep lets a pass
            // go. The reference means the SlowPasses object has to outlive its passes.
            Pass (SlowPasses& o, const juce::File& f) : owner (o), folder (f) { ++owner.alive; }
            ~Pass() override { --owner.alive; }

            // Writes a single part per call and returns false once none is left, which is how the
            // caller learns that the pass is over.
            bool writeNext() override
            {
                if (next >= owner.parts)
                    return false;
                const auto name = "Part " + juce::String (next++);
                juce::Thread::sleep (12);
                return writePresetFile (folder.getChildFile ("Parts").getChildFile (name + ".tavrin"), juce::ValueTree ("PARAMS"), { name });
            }
            bool allWritten() const override { return true; }

            SlowPasses& owner;
            juce::File folder;
            int next = 0;
        };

        // The count goes up when the upkeep asks for a pass, so a library that joins a running one
        // leaves it unchanged.
        FactoryPresetUpkeep::FactoryPassMaker maker()
        {
            return [this] (const juce::File& folder) { ++made; return std::make_unique<Pass> (*this, folder); };
        }
    };

    int writtenFactoryFiles()
    {
        return getFactoryPresetsFolder().findChildFiles (juce::File::findFiles, true, "*.tavrin").size();
    }

    /** Runs the message loop until the condition holds or ten seconds went by. */
    template <typename Condition>
    bool pumpMessagesUntil (Condition&& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }
}

TEST_F (FactoryPresetUpkeepTest, AFactoryPassWritesInShortTurnsAndTheMarkerComesLast)
{
    SlowPasses passes;
    upkeep.setFactoryPass (passes.maker());
    const auto marker = root.getChildFile ("Factory/.version");

    const auto started = juce::Time::getMillisecondCounterHiRes();
    manager.rescan();
    // The whole set needs 288 ms or more, so a scan that waited for it would show in this time.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, MessageThreadBudget::milliseconds) << "the scan does not wait for the set";
    EXPECT_TRUE (manager.isWritingFactoryPresets());
    EXPECT_FALSE (marker.exists());
    // Reading the list now sees the folder as it is, with the pass still unfinished.
    const auto firstListed = (int) manager.getPresets().size();
    EXPECT_GT (firstListed, 0) << "the list holds what was written so far";
    EXPECT_LT (firstListed, passes.parts);

    // Another library of the process follows the pass instead of writing the folder again.
    PresetManager other (p);
    FactoryPresetUpkeep::of (other).setFactoryPass (passes.maker());
    other.rescan();
    // The second library's maker was not called, so both follow the same pass.
    EXPECT_EQ (passes.made, 1);

    // The list is marked for a new scan as more files appear, and once at the end.
    changesSince();
    EXPECT_TRUE (pumpMessagesUntil ([&] {
        // Checked at every turn of the loop, not just at the end, so a marker that came early
        // would be caught while files are still missing.
        EXPECT_TRUE (! marker.exists() || writtenFactoryFiles() == passes.parts) << "the marker only after every file";
        return ! manager.isWritingFactoryPresets();
    }));
    const auto notices = changesSince();
    EXPECT_FALSE (manager.isWritingFactoryPresets());
    EXPECT_EQ (marker.loadFileAsString(), "4");
    EXPECT_GE (notices, 1);
    // The end of the pass marks the list as out of date. The next two reads each scan again, and
    // both libraries find the complete set.
    EXPECT_FALSE (manager.isScanned());
    EXPECT_EQ ((int) manager.getPresets().size(), passes.parts);
    EXPECT_EQ ((int) other.getPresets().size(), passes.parts);
    EXPECT_EQ (passes.made, 1);
    EXPECT_EQ (passes.alive, 0);
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (root.getChildFile ("Factory")).isEmpty());
}

TEST_F (FactoryPresetUpkeepTest, DestroyingTheLastLibraryStopsTheFactoryPassWithoutItsMarker)
{
    SlowPasses passes;
    const auto marker = root.getChildFile ("Factory/.version");

    auto first = std::make_unique<PresetManager> (p);
    auto second = std::make_unique<PresetManager> (p);
    // The first library starts the pass and the second joins it, so two libraries follow one pass
    // object.
    for (auto* m : { first.get(), second.get() })
    {
        FactoryPresetUpkeep::of (*m).setFactoryPass (passes.maker());
        m->rescan();
    }
    ASSERT_EQ (passes.made, 1);
    ASSERT_EQ (passes.alive, 1);

    // The pass goes on for the library that still follows it.
    first.reset();
    // Far shorter than the 288 ms a pass needs, so the pass has to be alive still after it, unless
    // it was stopped.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    EXPECT_EQ (passes.alive, 1);
    EXPECT_TRUE (second->isWritingFactoryPresets());

    second.reset();
    // No message loop runs between the reset and this check, so the pass is destroyed within the
    // library's destructor and not by a later message.
    EXPECT_EQ (passes.alive, 0) << "the last library going stops the pass";
    const auto written = writtenFactoryFiles();
    EXPECT_LT (written, passes.parts);
    // Time enough for several more parts, had a turn still been queued.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (writtenFactoryFiles(), written) << "nothing is written after the stop";
    EXPECT_FALSE (marker.exists());
    EXPECT_TRUE (FactoryUpkeepFailures::takeReport (root.getChildFile ("Factory")).isEmpty()) << "a stop is no failure";

    // The next check writes the set again, and a rebuild stops a running pass and starts over.
    upkeep.setFactoryPass (passes.maker());
    manager.rescan();
    // The stopped pass left neither a marker nor a failure, so the fixture's own library is free
    // to start a second one.
    EXPECT_EQ (passes.made, 2);
    const auto stray = root.getChildFile ("Factory/Stray.tavrin");
    // Placed while the second pass is running, so its absence below shows that the rebuild emptied
    // the folder and did not simply carry on.
    ASSERT_TRUE (stray.replaceWithText ("<TavrinPreset name=\"Stray\"><PARAMS/></TavrinPreset>"));
    manager.ensureFactoryPresets (true);
    EXPECT_EQ (passes.made, 3);
    // The second pass is gone before the third is counted, so two passes never write to the folder
    // side by side.
    EXPECT_EQ (passes.alive, 1);
    EXPECT_FALSE (stray.exists());
    EXPECT_FALSE (marker.exists());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! manager.isWritingFactoryPresets(); }));
    EXPECT_EQ (marker.loadFileAsString(), "4");
    EXPECT_EQ (writtenFactoryFiles(), passes.parts);
}

TEST_F (FactoryPresetUpkeepTest, WithoutAFactoryWriterNoMarkerIsWritten)
{
    // The fixture's constructor handed over an empty writer, so neither a scan nor a forced
    // rebuild has anything to write with.
    manager.rescan();
    manager.ensureFactoryPresets (true);
    EXPECT_FALSE (root.getChildFile ("Factory/.version").exists());

    // Nor by a library that no upkeep was attached to.
    PresetManager bare (p);
    bare.rescan();
    bare.ensureFactoryPresets (true);
    // With no upkeep attached, even a forced rebuild has to start no pass and create no folder.
    EXPECT_FALSE (bare.isWritingFactoryPresets());
    EXPECT_FALSE (root.getChildFile ("Factory").exists());
}
