// The library menus with a real display: the system clipboard, real pop-up menus and alert
// windows. Run by the x11 test entry on a virtual display with a window manager.

#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/LibraryMenusTestSupport.h"
#include "ui/pages/presets/MainMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

#include "presets/packs/PackExport.h"
#include "support/GuiTestSupport.h"
#include "ui/packs/DetailsPanel.h"

namespace libraryMenusX11Test
{

namespace
{
    using GuiTest::pump;
    using GuiTest::waitForAlert;
}

TEST (LibraryMenusX11, ExportedPackImportsThroughTheMainMenuUnderPacks)
{
    PresetRig rig ("libmenus-x11-pack");
    ScopedPrompts prompts;
    rig.write ("User/Neon/Lead.tavrin", { "Lead" });
    rig.write ("User/Neon/Bass/Sub.tavrin", { "Sub" });

    PresetPacks::PackInfo info;
    info.name = "Neon Nights";
    info.author = "Ann";
    const auto archive = rig.folders.base.getChildFile ("Neon Nights.TavrinPack");
    const auto exported = PresetPacks::exportPack (getUserPresetsFolder().getChildFile ("Neon"), archive, info);
    ASSERT_TRUE (exported.ok) << exported.message;

    prompts.chosenFiles.push_back (archive);
    MainMenu::handleResult (rig.processor, MainMenu::importPackId, nullptr);
    // The import runs on a worker; its result arrives on the message thread.
    ASSERT_TRUE (GuiTest::waitUntil ([&] { return ! prompts.dialogTitles.isEmpty(); }, 500));

    const auto installed = getPresetsRoot().getChildFile ("Packs/Neon Nights");
    EXPECT_TRUE (installed.getChildFile ("Bass/Sub.tavrin").existsAsFile());
    EXPECT_GE (rig.manager.indexOfFile (installed.getChildFile ("Lead.tavrin")), 0) << "listed after the rescan";
    ASSERT_EQ (prompts.dialogTitles.joinIntoString ("|"), "Pack Imported");
    auto* details = dynamic_cast<PresetPacks::DetailsPanel*> (prompts.dialogs[0].get());
    ASSERT_NE (details, nullptr);
    EXPECT_EQ (details->message, "2 presets, 0 samples");
    EXPECT_EQ (details->info.name, "Neon Nights");
}

TEST (LibraryMenusX11, CopyAndPasteThroughTheClipboard)
{
    PresetRig rig ("libmenus-x11-clipboard");
    ScopedPrompts prompts;
    auto* cutoff = rig.processor.apvts.getParameter ("fltCutoff");

    cutoff->setValueNotifyingHost (0.3f);
    MainMenu::handleResult (rig.processor, MainMenu::copyId, nullptr);
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("TAVRIN-PRESET:"));

    cutoff->setValueNotifyingHost (0.8f);
    MainMenu::handleResult (rig.processor, MainMenu::pasteId, nullptr);
    EXPECT_NEAR (cutoff->getValue(), 0.3f, 1.0e-3f);
    EXPECT_TRUE (prompts.messages.isEmpty());

    juce::SystemClipboard::copyTextToClipboard ("hello");
    MainMenu::handleResult (rig.processor, MainMenu::pasteId, nullptr);
    EXPECT_NEAR (cutoff->getValue(), 0.3f, 1.0e-3f) << "a failed paste leaves the sound";
    EXPECT_EQ (prompts.messages.joinIntoString ("\n"), "Tavrin: The clipboard does not hold a Tavrin preset.");
}

TEST (LibraryMenusX11, RealMenusAndQuestionsOpenAndAnswer)
{
    EditorFixture fixture ("libmenus-x11-windows");
    auto& manager = PresetManager::of (fixture.processor);
    PresetInfo info { "Gone Soon" };
    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    const auto file = getUserPresetsFolder().getChildFile ("Gone Soon.tavrin");
    ASSERT_TRUE (writePresetFile (file, state, info));
    manager.rescan();

    auto& editor = fixture.open();
    editor.setTopLeftPosition (0, 0);
    GuiTest::showOnDesktop (editor, 200);

    // The main menu and the gear menu open as real pop-ups.
    juce::TextButton anchor ("MENU");
    editor.addAndMakeVisible (anchor);
    anchor.setBounds (10, 10, 40, 20);
    // A menu may close itself as the window manager moves the focus (openModal tries again);
    // it is dismissed at once once it shows, before it can.
    EXPECT_NE (GuiTest::openModal ([&] { MainMenu::show (fixture.processor, anchor); }), nullptr);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (50);

    // The delete question is a real alert window: "Delete" moves the preset to the trash.
    PresetBrowser browser (fixture.processor);
    BrowserGearMenu::attach (browser);
    browser.setBounds (0, 0, 1200, 600);
    editor.addAndMakeVisible (browser);
    browser.refreshAll();
    ASSERT_EQ (browser.visibleRows.size(), 1u);
    browser.table.selectRow (0);
    EXPECT_NE (GuiTest::openModal ([&] { BrowserGearMenu::show (browser); }), nullptr);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (50);

    browser.deleteSelected();
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Delete Presets");
    alert->exitModalState (1);
    pump (100);
    EXPECT_FALSE (file.exists());

    // The rename window: its two fields come back as typed on "OK".
    juce::String answered;
    Prompts::askText ({ "Rename / Move Preset", "Pad", { { "name", "Pad", "Name:" }, { "folder", "Bass", "Folder inside User:" } },
                        "OK", "Cancel", &browser },
                      [&answered] (int result, const juce::StringArray& texts)
                      {
                          if (result == 1)
                              answered = texts[0] + "|" + texts[1];
                      });
    alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Rename / Move Preset");
    EXPECT_EQ (alert->getTextEditorContents ("name"), "Pad");
    EXPECT_EQ (alert->getTextEditorContents ("folder"), "Bass");
    alert->getTextEditor ("name")->setText (" Pad 2 ");
    alert->getTextEditor ("folder")->setText ("Leads");
    alert->exitModalState (1);
    pump (100);
    EXPECT_EQ (answered, " Pad 2 |Leads");

    editor.removeChildComponent (&browser);
    editor.removeChildComponent (&anchor);
    GuiTest::closeModals();
}

} // namespace libraryMenusX11Test
