/*
 * Checks the menu of a folder in the preset browser: which items a folder path offers, and what
 * export, import, details and delete do with it. Paths are relative to the presets root, and an
 * empty path is the root itself. Menu contents are compared as text built by describeMenu, while
 * actions go through handleResult with the path and an item id, and ScopedPrompts records the
 * dialogs, questions and choosers that result.
 */
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/FolderPackMenu.h"
#include "ui/pages/presets/LibraryMenusTestSupport.h"
#include "ui/pages/presets/PresetBrowser.h"

#include "platform/Trash.h"
#include "ui/packs/DetailsPanel.h"
#include "ui/packs/ExportPanel.h"

namespace folderPackMenuTest
{

namespace
{
    // A shown browser over one factory, one user and two pack presets, plus an empty user folder.
    // All the files carry the preset name "x", so the tests tell them apart by path.
    struct FolderRig : PresetRig
    {
        explicit FolderRig (const juce::String& name) : PresetRig ("folder-" + name)
        {
            for (const auto* path : { "Factory/Bass/F1", "User/U1", "Packs/Foo/P1", "Packs/Foo/Sub/P2" })
                write (juce::String (path) + ".tavrin", { "x" });
            // A folder without presets, needed to see the export item switched off for a folder
            // that does exist.
            getPresetsRoot().getChildFile ("User/Empty").createDirectory();
            manager.rescan();

            browser = std::make_unique<PresetBrowser> (processor);
            BrowserGearMenu::attach (*browser);
            browser->setBounds (0, 0, 1580, 700);
            browser->setVisible (true);
        }

        ScopedPrompts prompts;
        std::unique_ptr<PresetBrowser> browser;
    };
}

TEST (FolderPackMenu, ItemsFollowTheFolder)
{
    FolderRig rig ("items");

    // Export needs a folder other than the root with presets in it, at any depth: "Factory"
    // qualifies through Factory/Bass. Details and delete appear for Packs/Foo but not for its
    // subfolder, and "Show in Folder" is off only for the missing User/Gone.
    struct Case { const char* path; const char* expected; };
    const Case cases[] {
        { "", "Create and Export Pack... #1 (off)|Import Preset Pack... #2|---|Show in Folder #5" },
        { "Factory", "Create and Export Pack... #1|Import Preset Pack... #2|---|Show in Folder #5" },
        { "User/Empty", "Create and Export Pack... #1 (off)|Import Preset Pack... #2|---|Show in Folder #5" },
        { "Packs/Foo", "Create and Export Pack... #1|Import Preset Pack... #2|---|Pack Details... #3|Delete Pack... #4|---|Show in Folder #5" },
        { "Packs/Foo/Sub", "Create and Export Pack... #1|Import Preset Pack... #2|---|Show in Folder #5" },
        { "User/Gone", "Create and Export Pack... #1 (off)|Import Preset Pack... #2|---|Show in Folder #5 (off)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describeMenu (FolderPackMenu::build (c.path)).joinIntoString ("|"), c.expected) << c.path;

    // A pack folder needs a name after "Packs/", and "Packs" has to be the first part of the path.
    EXPECT_FALSE (FolderPackMenu::isPackFolder ("Packs/"));
    EXPECT_FALSE (FolderPackMenu::isPackFolder ("Packs"));
    EXPECT_FALSE (FolderPackMenu::isPackFolder ("User/Packs/Foo"));
    EXPECT_EQ (FolderPackMenu::folderFor (""), getPresetsRoot());
}

TEST (FolderPackMenu, DetailsWithoutPackXmlShowTheFolderAndItsCount)
{
    FolderRig rig ("details");
    const auto foo = getPresetsRoot().getChildFile ("Packs/Foo");

    // The count of 2 includes Sub/P2, so subfolders are searched. Without a pack.xml the name
    // falls back to the folder's.
    auto details = FolderPackMenu::gatherDetails (foo);
    EXPECT_EQ (details.info.name, "Foo");
    EXPECT_EQ (details.subtitle, "2 presets");

    foo.getChildFile ("pack.xml").replaceWithText ("<TavrinPack name=\"Foo Deluxe\" author=\"Ann\"/>");
    // The file is read again on every call, so a pack.xml written a moment ago takes effect at
    // once.
    details = FolderPackMenu::gatherDetails (foo);
    EXPECT_EQ (details.info.name, "Foo Deluxe");
    EXPECT_EQ (details.info.author, "Ann");

    foo.getChildFile ("pack.xml").replaceWithText ("<Other name=\"x\"/>");
    // A root element other than TavrinPack is treated like a missing file: the name is "Foo"
    // again, not the "x" it holds.
    EXPECT_EQ (FolderPackMenu::gatherDetails (foo).info.name, "Foo");

    FolderPackMenu::handleResult (*rig.browser, "Packs/Foo", FolderPackMenu::detailsId);
    ASSERT_EQ (rig.prompts.dialogs.size(), 1u);
    EXPECT_EQ (rig.prompts.dialogTitles[0], "Pack Details");
    // The dialog's content was moved into the recorder, which owns it; the panel pointer is only
    // borrowed from there.
    auto* panel = dynamic_cast<PresetPacks::DetailsPanel*> (rig.prompts.dialogs[0].get());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->message, "2 presets");
    EXPECT_EQ (panel->folder, foo);

    // Unlike details and delete, export also works on a folder inside a pack.
    FolderPackMenu::handleResult (*rig.browser, "Packs/Foo/Sub", FolderPackMenu::exportId);
    ASSERT_EQ (rig.prompts.dialogs.size(), 2u);
    EXPECT_EQ (rig.prompts.dialogTitles[1], "Create and Export Pack");
    auto* exportPanel = dynamic_cast<PresetPacks::ExportPanel*> (rig.prompts.dialogs[1].get());
    ASSERT_NE (exportPanel, nullptr);
    EXPECT_EQ (exportPanel->folder, foo.getChildFile ("Sub"));
}

TEST (FolderPackMenu, DeleteAsksAndMovesOnlyAPackFolderToTheTrash)
{
    FolderRig rig ("delete");
    const auto foo = getPresetsRoot().getChildFile ("Packs/Foo");

    rig.prompts.answers.push_back (false);
    FolderPackMenu::handleResult (*rig.browser, "Packs/Foo", FolderPackMenu::deleteId);
    ASSERT_EQ (rig.prompts.questions.size(), 1);
    EXPECT_EQ (rig.prompts.questions[0],
               "Delete Pack: Move the pack \"Foo\" (its presets and samples) to the Trash? [Delete/Cancel]");
    EXPECT_TRUE (foo.isDirectory());

    // Not a pack folder: no question at all.
    FolderPackMenu::handleResult (*rig.browser, "Packs/Foo/Sub", FolderPackMenu::deleteId);
    // The handler checks the path itself and does not rely on the menu having hidden the item. The
    // question count stays at the 1 from the cancelled attempt.
    FolderPackMenu::handleResult (*rig.browser, "User", FolderPackMenu::deleteId);
    EXPECT_EQ (rig.prompts.questions.size(), 1);

    rig.prompts.answers.push_back (true);
    FolderPackMenu::handleResult (*rig.browser, "Packs/Foo", FolderPackMenu::deleteId);
    EXPECT_FALSE (foo.exists());
    // The pack goes to the trash as one folder, so its files keep their places inside it.
    EXPECT_TRUE (Trash::homeTrash().getChildFile ("files/Foo/P1.tavrin").existsAsFile());
    EXPECT_EQ (rig.manager.indexOfFile (foo.getChildFile ("P1.tavrin")), -1);
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("U1.tavrin").existsAsFile());
}

TEST (FolderPackMenu, ImportRunsThePackChooserAndRowsOutsideTheListAreIgnored)
{
    FolderRig rig ("import");
    // The indices just below and just past the list, -1 and its size, have to be turned away
    // before a row is read.
    rig.browser->showFolderMenu (-1);
    rig.browser->showFolderMenu ((int) rig.browser->folderRows.size());

    // No file is queued, so the chooser hands back an empty File, which stands for a cancelled
    // window. The empty path shows that import does not depend on the folder.
    FolderPackMenu::handleResult (*rig.browser, "", FolderPackMenu::importId);
    ASSERT_EQ (rig.prompts.choosers.size(), 1u);
    EXPECT_EQ (rig.prompts.choosers[0].title, "Import preset pack");
    EXPECT_TRUE (rig.prompts.messages.isEmpty()) << "a cancelled chooser does nothing";
}

} // namespace folderPackMenuTest
