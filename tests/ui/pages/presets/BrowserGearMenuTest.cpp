/*
 * Drives the preset browser's gear menu by passing item ids straight to handleResult, so no pop-up
 * has to open. The rig writes four presets into factory, user and pack folders, scans them and
 * shows a browser over the result. A test then selects rows by preset name, queues the answers it
 * wants given, runs one menu item and checks the files on disk, the recorded prompts and the
 * manager's state. Answers have to be queued before the item runs, because ScopedPrompts replies
 * from inside the prompt callback and falls back to "no" or an empty file when its queue is empty.
 */
#include "factory/FactoryPresetUpkeep.h"
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/LibraryMenusTestSupport.h"
#include "ui/pages/presets/PresetBrowser.h"

#include "platform/Trash.h"
#include "support/PreviewPlayerAccess.h"

#include <map>

namespace browserGearMenuTest
{

namespace
{
    /** A shown browser over a small library, its menus wired, its windows answered. */
    struct GearRig : PresetRig
    {
        // The order matters: the files are written and scanned before the browser is built, so the
        // manager already lists all four presets when the browser first looks at it.
        explicit GearRig (const juce::String& name) : PresetRig ("gear-" + name)
        {
            // Keeps each launch as one space-joined line, so a test can check the folder path at
            // its end without knowing which program was called.
            prompts.prompts.onLaunch = [this] (const juce::StringArray& command)
            {
                launched.add (command.joinIntoString (" "));
                return true;
            };
            for (const auto* path : { "Factory/Bass/Fact", "User/Bass/Mine", "User/Lead/Other", "Packs/Foo/Packed" })
            {
                // "Factory/Bass/Fact" gives "Fact", which serves as the file's base name, the
                // preset's own name and the key in files. One name therefore finds both the table
                // row and the file.
                const auto presetName = juce::String (path).fromLastOccurrenceOf ("/", false, false);
                files[presetName] = write (juce::String (path) + ".tavrin", { presetName });
            }
            manager.rescan();

            browser = std::make_unique<PresetBrowser> (processor);
            BrowserGearMenu::attach (*browser);
            browser->setBounds (0, 0, 1580, 700);
            browser->setVisible (true);
        }

        // Gives the table row, not the manager's index: visibleRows holds indices into
        // getPresets(), and the position within visibleRows is the row. The first match wins, and
        // -1 means that the list shows no preset of that name.
        int rowOf (const juce::String& name)
        {
            for (size_t row = 0; row < browser->visibleRows.size(); ++row)
                if (manager.getPresets()[(size_t) browser->visibleRows[row]].name == name)
                    return (int) row;
            return -1;
        }

        // Replaces the whole selection. Ranges are half-open, so row 2 is added as 2 to 3. Every
        // name must be in the shown list, since a missing one would add row -1. No notification is
        // sent, so whatever the browser does on a selection change has not run when this returns.
        void select (const juce::StringArray& names)
        {
            juce::SparseSet<int> rows;
            for (const auto& name : names)
                rows.addRange ({ rowOf (name), rowOf (name) + 1 });
            browser->table.setSelectedRows (rows, juce::dontSendNotification);
        }

        // Gives the path the preset was first written to, even after a test has moved or deleted
        // it. A name the rig did not write makes at() throw.
        juce::File file (const juce::String& name) const { return files.at (name); }

        std::map<juce::String, juce::File> files;
        juce::StringArray launched;
        // Declared before the browser, so it is destroyed after it and the prompt handlers outlive
        // the browser that may call them.
        ScopedPrompts prompts;
        std::unique_ptr<PresetBrowser> browser;
    };
}

TEST (BrowserGearMenu, ListsItsItemsWithTicksAndTheKeysOnlyWhileShortcutsAreOn)
{
    GearRig rig ("items");
    // These three values decide the ticks expected below: clip 1 ticks "Low Note C1", whose id is
    // 20 + 1, and the two flags tick #7 and #8 while #9 stays plain.
    rig.manager.previewClip = 1;
    rig.manager.matchAllTags = true;
    rig.manager.autoPlayPreviews = true;

    for (const auto shortcuts : { true, false })
    {
        // Yields " <7>" in the form describeMenu prints, or nothing when shortcuts are off, so one
        // expected list covers both passes and only the key hints may differ.
        const auto key = [shortcuts] (const char* text) { return shortcuts ? " <" + juce::String (text) + ">" : juce::String(); };
        const juce::StringArray expected {
            "Show Preset in Folder #1", "Load Random Preset #2" + key ("7"), "Hybridize #3" + key ("8"),
            "Hybridize Favoring Selected Preset #4" + key ("9"), "Delete Preset(s) #5" + key ("Shift+Backspace"),
            "Rename / Move Preset #6", "---",
            "Auto-Play Previews #7 [x]", "Preview Fallback Clip >", "  Note C3 #20", "  Low Note C1 #21 [x]", "  Chord (C minor 7) #22",
            "---", "Match All Tags #8 [x]", "Match Any Tag #9", "---",
            "Rescan Database #10", "Import Presets from Folder... #11", "Erase and Rebuild Database #12",
        };
        EXPECT_EQ (describeMenu (BrowserGearMenu::build (rig.manager, shortcuts)).joinIntoString ("\n"), expected.joinIntoString ("\n"))
            << "shortcuts " << (shortcuts ? "on" : "off");
    }
}

TEST (BrowserGearMenu, PreviewChoicePlaysAtOnceAndSettingsToggle)
{
    GearRig rig ("settings");
    auto& b = *rig.browser;

    for (int mode = 0; mode < 3; ++mode)
    {
        // Reset to -1 first, so that the value read afterwards, 0 for the first mode included, can
        // only come from this choice and not from the pass before.
        PreviewPlayerAccess::auditionRequest (rig.processor.getPreviewPlayer()).store (-1);
        BrowserGearMenu::handleResult (b, BrowserGearMenu::previewFirstId + mode);
        EXPECT_EQ (rig.manager.previewClip, mode);
        EXPECT_EQ (PreviewPlayerAccess::auditionRequest (rig.processor.getPreviewPlayer()).load(), mode);
    }

    BrowserGearMenu::handleResult (b, BrowserGearMenu::autoPlayId);
    EXPECT_TRUE (rig.manager.autoPlayPreviews);
    // The two match items set one flag to opposite values, so choosing "any" has to undo "all".
    BrowserGearMenu::handleResult (b, BrowserGearMenu::matchAllId);
    EXPECT_TRUE (rig.manager.matchAllTags);
    BrowserGearMenu::handleResult (b, BrowserGearMenu::matchAnyId);
    EXPECT_FALSE (rig.manager.matchAllTags);

    // Reveal: the selected preset, or the presets root without a selection.
    b.table.deselectAllRows();
    // With nothing selected this launch ends in the presets root. The second one, for "Mine", ends
    // in User/Bass: the folder that holds the preset is opened, not the file itself.
    BrowserGearMenu::handleResult (b, BrowserGearMenu::revealId);
    rig.select ({ "Mine" });
    BrowserGearMenu::handleResult (b, BrowserGearMenu::revealId);
    // Stops the test here if a launch is missing, because the next lines index both entries.
    ASSERT_EQ (rig.launched.size(), 2);
    EXPECT_TRUE (rig.launched[0].endsWith (getPresetsRoot().getFullPathName()));
    EXPECT_TRUE (rig.launched[1].endsWith (getUserPresetsFolder().getChildFile ("Bass").getFullPathName()));
}

TEST (BrowserGearMenu, HybridizeNeedsAListOrASelection)
{
    GearRig rig ("hybrid");
    auto& b = *rig.browser;

    // The number of history entries is compared after the refused commands, which shows that none
    // of them loaded a sound and then went back.
    const auto history = rig.manager.getHistory().size();
    b.table.deselectAllRows();
    BrowserGearMenu::handleResult (b, BrowserGearMenu::hybridizeSelectedId);
    // Emptying visibleRows by hand stands for a filter that matches nothing. The copy is kept to
    // restore the list for the last step. The "favoring selected" item ran before this, with a
    // full list but no selection, so each precondition is tried by itself.
    auto visible = b.visibleRows;
    b.visibleRows.clear();
    BrowserGearMenu::handleResult (b, BrowserGearMenu::hybridizeId);
    BrowserGearMenu::handleResult (b, BrowserGearMenu::randomId);
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Init");
    EXPECT_EQ (rig.manager.getHistory().size(), history);

    // The table still has no selection here, so a non-empty list alone is enough for the plain
    // hybridize item.
    b.visibleRows = visible;
    BrowserGearMenu::handleResult (b, BrowserGearMenu::hybridizeId);
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Hybrid");
}

TEST (BrowserGearMenu, DeleteCountsNonFactoryPresetsAndTrashesOnlyUserOnes)
{
    GearRig rig ("delete");
    auto& b = *rig.browser;

    // A selection of factory presets only counts as empty: a message appears and no question is
    // asked. That is why the first recorded question further down, index 0, belongs to the second
    // attempt.
    rig.select ({ "Fact" });
    b.deleteSelected();
    EXPECT_EQ (rig.prompts.messages.joinIntoString ("\n"),
               "Delete Presets: Select one or more User presets (factory presets can not be deleted).");

    rig.select ({ "Fact", "Mine", "Other" });
    // Three rows are selected but the question says 2, as "Fact" is left out of the count. The
    // answer is "no", so both user files must stay.
    rig.prompts.answers.push_back (false);
    b.deleteSelected();
    EXPECT_EQ (rig.prompts.questions[0], "Delete Presets: Move 2 preset(s) to the Trash? [Delete/Cancel]");
    EXPECT_TRUE (rig.file ("Mine").existsAsFile()) << "cancelled";

    rig.select ({ "Fact", "Mine", "Other", "Packed" });
    rig.prompts.answers.push_back (true);
    // Goes through the menu id this time, where the calls above used deleteSelected directly; both
    // lead to the same question.
    BrowserGearMenu::handleResult (b, BrowserGearMenu::deleteId);
    EXPECT_EQ (rig.prompts.questions[1], "Delete Presets: Move 3 preset(s) to the Trash? [Delete/Cancel]");
    EXPECT_FALSE (rig.file ("Mine").exists());
    EXPECT_FALSE (rig.file ("Other").exists());
    EXPECT_TRUE (rig.file ("Packed").existsAsFile()) << "pack presets are counted but kept";
    EXPECT_TRUE (rig.file ("Fact").existsAsFile());
    // A trashed file keeps its name under the trash's "files" folder, so the delete is a move and
    // can be undone by hand.
    EXPECT_TRUE (Trash::homeTrash().getChildFile ("files/Mine.tavrin").existsAsFile());
    // The manager's list has to be refreshed as part of the delete; otherwise it would still offer
    // a file that is gone.
    EXPECT_EQ (rig.manager.indexOfFile (rig.file ("Mine")), -1);
}

TEST (BrowserGearMenu, DeletingTheLoadedPresetLeavesAnUnsavedSoundThatSaveDoesNotWriteBack)
{
    GearRig rig ("delete-loaded");
    auto& b = *rig.browser;
    // Loads the user preset first and confirms that Save is enabled for it, so the disabled button
    // at the end shows a change caused by the delete.
    ASSERT_TRUE (rig.manager.loadPreset (rig.file ("Mine")));
    b.refreshList();
    b.updateInfoPanel();
    ASSERT_TRUE (b.saveButton.isEnabled());

    rig.select ({ "Mine" });
    rig.prompts.answers.push_back (true);
    b.deleteSelected();
    // The test runs the timer callback, list refresh and panel update itself, in place of a
    // running message loop, so the browser catches up with the manager before anything is checked.
    b.timerCallback();
    b.refreshList();
    b.updateInfoPanel();

    ASSERT_FALSE (rig.file ("Mine").exists());
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), juce::File()) << "the sound no longer claims the deleted file";
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Mine") << "the sound itself stays loaded";
    EXPECT_TRUE (rig.manager.isModified()) << "and shows that it is saved nowhere";
    EXPECT_EQ (b.table.getNumSelectedRows(), 0) << "no other preset is highlighted in its place";
    EXPECT_FALSE (b.saveButton.isEnabled());
    EXPECT_EQ (PresetBar::inPlaceSaveTarget (rig.processor), juce::File()) << "the header's save asks for a new file";
}

TEST (BrowserGearMenu, RenameMovesWithinUserAndAsksBeforeReplacing)
{
    GearRig rig ("rename");
    auto& b = *rig.browser;

    // A factory preset is refused with a message before the rename window opens, so no rename is
    // recorded.
    rig.select ({ "Fact" });
    BrowserGearMenu::handleResult (b, BrowserGearMenu::renameId);
    EXPECT_EQ (rig.prompts.messages.joinIntoString ("\n"), "Rename / Move: Select a User preset first.");
    EXPECT_TRUE (rig.prompts.renames.isEmpty());

    // The name and folder are given as a user might type them, spaces included; expected is the
    // resulting path below the presets root. An empty folder means the top of User.
    struct Case { const char* name; const char* folder; const char* expected; };
    const Case cases[] {
        { "  Mine 2 ", " Leads ", "User/Leads/Mine 2.tavrin" },
        { "Mine 3", "", "User/Mine 3.tavrin" },
    };
    // Each pass renames the file the previous one produced: Bass/Mine becomes Leads/Mine 2, which
    // becomes Mine 3 directly in User. These two variables carry the present file and folder from
    // pass to pass.
    auto current = rig.file ("Mine");
    auto shownFolder = juce::String ("Bass");
    for (const auto& c : cases)
    {
        rig.select ({ current.getFileNameWithoutExtension() });
        rig.prompts.renameAnswers.push_back ({ c.name, c.folder });
        BrowserGearMenu::handleResult (b, BrowserGearMenu::renameId);
        // The window must open with the present values filled in: "Mine|Bass" in the first pass
        // and "Mine 2|Leads" in the second.
        EXPECT_EQ (rig.prompts.renames.strings.getLast(), current.getFileNameWithoutExtension() + "|" + shownFolder);
        const auto target = getPresetsRoot().getChildFile (c.expected);
        EXPECT_TRUE (target.existsAsFile()) << c.expected;
        EXPECT_FALSE (current.exists()) << c.expected;

        // The open browser's folders follow at its next frame: the folder the preset went
        // to shows, the one it left empty goes.
        b.timerCallback();
        // " Leads " trims to "User/Leads", while an empty folder leaves "User/", which names no
        // subfolder, so the check for a new row is skipped then.
        const auto went = "User/" + juce::String (c.folder).trim(), left = "User/" + shownFolder;
        if (went != "User/")
            EXPECT_GE (PresetListFilter::findFolderRow (b.folderRows, went), 0) << c.expected;
        EXPECT_LT (PresetListFilter::findFolderRow (b.folderRows, left), 0) << c.expected;
        // "User/Lead" still holds "Other" and must survive the second pass, in which the similarly
        // named "User/Leads" disappears.
        EXPECT_GE (PresetListFilter::findFolderRow (b.folderRows, "User/Lead"), 0) << c.expected;

        current = target;
        shownFolder = juce::String (c.folder).trim();
        // Rebuilds the visible rows, so that select can find the preset under its new name in the
        // next pass.
        b.refreshList();
    }

    // Onto a different preset: asked, and "Cancel" keeps both.
    rig.prompts.answers.push_back (false);
    // Called directly, without the window. The file is now User/Mine 3, and User/Lead/Other
    // already exists, so the move would replace a different preset.
    BrowserGearMenu::renamePreset (b, current, "Other", "Lead");
    EXPECT_EQ (rig.prompts.questions.size(), 1);
    EXPECT_TRUE (current.existsAsFile());

    // Strips the leading "User/". The User folder itself and any folder outside it both give an
    // empty string, so the result alone can not tell them apart.
    EXPECT_EQ (BrowserGearMenu::folderInsideUser ("User/Bass/Sub"), "Bass/Sub");
    EXPECT_EQ (BrowserGearMenu::folderInsideUser ("User"), "");
    EXPECT_EQ (BrowserGearMenu::folderInsideUser ("Packs/Foo"), "");
}

TEST (BrowserGearMenu, FolderImportPutsPresetsSideBySideAndRefreshes)
{
    GearRig rig ("import");
    auto& b = *rig.browser;
    const auto source = rig.folders.base.getChildFile ("Loose");
    for (const auto* path : { "a.tavrin", "Sub/b.tavrin", "Sub/Deep/c.tavrin" })
    {
        // The parent folder is made first, so the copy has somewhere to go. All three files are
        // copies of "Other" and differ only in file name and depth, which lets the checks below
        // see that the subfolders are flattened into "Imported".
        source.getChildFile (path).getParentDirectory().createDirectory();
        rig.file ("Other").copyFileTo (source.getChildFile (path));
    }

    rig.prompts.chosenFiles.push_back (source);
    BrowserGearMenu::handleResult (b, BrowserGearMenu::importFolderId);
    ASSERT_EQ (rig.prompts.choosers.size(), 1u);
    EXPECT_EQ (rig.prompts.choosers[0].title, "Import presets from a folder");
    EXPECT_EQ (rig.prompts.choosers[0].mode, Prompts::ChooserMode::openFolder);
    for (const auto* name : { "a.tavrin", "b.tavrin", "c.tavrin" })
        EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Imported").getChildFile (name).existsAsFile()) << name;
    EXPECT_GE (PresetListFilter::findFolderRow (b.folderRows, "User/Imported"), 0) << "folders rebuilt";

    // A file chosen instead of a folder imports nothing.
    rig.prompts.chosenFiles.push_back (rig.file ("Other"));
    // The chosen path exists but is not a folder. The import ends without a message, just as it
    // would after a cancelled chooser.
    BrowserGearMenu::handleResult (b, BrowserGearMenu::importFolderId);
    EXPECT_TRUE (rig.prompts.messages.isEmpty());
}

TEST (BrowserGearMenu, RebuildAsksAndAGoneBrowserIgnoresTheAnswer)
{
    GearRig rig ("rebuild");
    int writes = 0;
    // Replaces the factory writer with one that counts its calls and writes a single small preset
    // into the folder it is given, so the test can tell both that it ran and that a rescan
    // followed.
    FactoryPresetUpkeep::of (rig.manager).setFactoryWriter ([&writes] (const juce::File& folder)
                                  {
                                      ++writes;
                                      return folder.getChildFile ("New.tavrin").replaceWithText ("<TavrinPreset name=\"New\"><PARAMS/></TavrinPreset>");
                                  });

    rig.prompts.answers.push_back (true);
    BrowserGearMenu::handleResult (*rig.browser, BrowserGearMenu::rebuildId);
    EXPECT_EQ (rig.prompts.questions[0],
               "Erase and Rebuild: Rewrite the factory presets and rescan everything? (User presets are kept.) [Rebuild/Cancel]");
    EXPECT_EQ (writes, 1);
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Bass/Mine.tavrin").existsAsFile());
    // "New" exists only once the writer has run, so finding it in the list proves that the scan
    // came after the writing.
    EXPECT_GE (rig.manager.indexOfFile (getFactoryPresetsFolder().getChildFile ("New.tavrin")), 0);

    // The question is answered after the browser has gone: nothing happens.
    std::function<void (bool)> pending;
    // Takes the place of the handler that answers at once. Holding the callback back lets the
    // browser be destroyed between question and answer.
    rig.prompts.prompts.onQuestion = [&pending] (const Prompts::Question&, Prompts::QuestionAnswer answered)
    { pending = std::move (answered); };
    BrowserGearMenu::handleResult (*rig.browser, BrowserGearMenu::rebuildId);
    rig.browser.reset();
    // Calling an empty std::function would throw, so the test stops here if no question was asked.
    ASSERT_TRUE (pending != nullptr);
    // Answers "yes" with the browser gone. The count stays at 1, the value left by the first
    // rebuild, so the late answer must notice that its browser no longer exists.
    pending (true);
    EXPECT_EQ (writes, 1);
}

} // namespace browserGearMenuTest
