// The preset browser in a real editor window: "SAVE AS NEW" over an existing file asks with
// the real question box; with keyboard shortcuts on, Down and Up after a click on a row (real
// X events) load the rows below and above it, also after typing in the search field; the
// "Rename / Move Preset" window takes typed keys in its name field without a click.
// Run by the x11 test entry on a virtual display with a window manager.

#include "factory/FactoryPresetUpkeep.h"
#include "support/GuiTestSupport.h"
#include "support/RealXInput.h"
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/pages/presets/PresetBrowser.h"

#include <cstdlib>

namespace presetBrowserX11Test
{

namespace
{
    using GuiTest::buttonNamed;
    using GuiTest::pump;
    using GuiTest::waitForAlert;
}

// Drives the preset browser through a real editor on the desktop and judges the outcome by the
// preset files and the manager's current preset. Each test writes its preset files before opening
// the editor, shows the browser, and lets messages run before touching a control. The first test
// clicks buttons from code, while the other two send X key events, so they depend on window
// position and keyboard focus. ASSERT guards the steps whose result later lines dereference or
// index, because it leaves the test at once.
TEST (PresetBrowserX11, SaveAsNewAsksBeforeReplacingAFile)
{
    // Skipping returns from the test body here, before the fixture is built or a window is opened.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture fixture ("presetbrowser-x11-replace");
    auto& manager = PresetManager::of (fixture.processor);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});

    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    // Folder and file name match the category and name entered below, both "Lead", so the save
    // lands on this path and has something to replace.
    const auto existing = getUserPresetsFolder().getChildFile ("Lead/Lead.tavrin");
    ASSERT_TRUE (writePresetFile (existing, state, { "Lead", "Old", "Lead", "keep me" }));

    auto& editor = fixture.open();
    editor.setTopLeftPosition (0, 0);
    GuiTest::showOnDesktop (editor, 0);
    editor.toggleBrowser();
    pump (200);

    auto& browser = editor.presetBrowser;
    ASSERT_TRUE (browser.isShowing());
    browser.nameField.setText ("Lead", juce::dontSendNotification);
    browser.categoryBox.setText ("Lead", juce::dontSendNotification);
    browser.descriptionField.setText ("new", juce::dontSendNotification);

    const auto question = juce::String ("\"Lead\" already exists. Replace it?");
    // triggerClick only posts the click, so the box doesn't exist yet when it returns;
    // waitForAlert has to come before any use of it.
    browser.saveAsNewButton.triggerClick();
    auto* box = waitForAlert (question);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Save Preset");
    ASSERT_NE (buttonNamed (*box, "Replace"), nullptr);
    ASSERT_NE (buttonNamed (*box, "Cancel"), nullptr);
    buttonNamed (*box, "Cancel")->triggerClick();
    pump (100);
    // Read back from disk: "keep me" shows that Cancel left the file alone, as a write would have
    // put "new" there.
    PresetEntry entry;
    ASSERT_TRUE (manager.readPresetFile (existing, entry));
    EXPECT_EQ (entry.description, "keep me");

    // The fields still hold the same texts, so the same question must come up again. The box is
    // looked up afresh, since the cancelled one must not be used any more.
    browser.saveAsNewButton.triggerClick();
    box = waitForAlert (question);
    ASSERT_NE (box, nullptr);
    buttonNamed (*box, "Replace")->triggerClick();
    pump (100);
    ASSERT_TRUE (manager.readPresetFile (existing, entry));
    EXPECT_EQ (entry.description, "new");
    EXPECT_EQ (manager.getCurrentPresetFile(), existing);

    GuiTest::closeModals();
    fixture.close();
}

TEST (PresetBrowserX11, DownAndUpAfterARowClickLoadTheNeighbouringRows)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::RealXInput input;
    // Without a display the test is skipped, but a display that lacks the extension makes it fail.
    ASSERT_TRUE (input.usable()) << "the display's XTEST extension, through libXtst";

    EditorFixture fixture ("presetbrowser-x11-arrows");
    // Set before the editor opens, so that it starts with the shortcuts on.
    fixture.folders.setPrefs ([] (auto& v) { v.prefShortcuts = true; });
    auto& manager = PresetManager::of (fixture.processor);
    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    for (auto* name : { "Arrow One", "Arrow Three", "Arrow Two" })
        ASSERT_TRUE (writePresetFile (getUserPresetsFolder().getChildFile (juce::String (name) + ".tavrin"), state,
                                      { name, "Me", "Lead", "" }));

    auto& editor = fixture.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 300);
    editor.toggleBrowser();
    pump (300);
    auto& browser = editor.presetBrowser;
    ASSERT_TRUE (browser.isShowing());
    ASSERT_EQ (browser.visibleRows.size(), 3u);
    // A table row is not a preset index: visibleRows translates it. If visibleRows held 2, 0, 1,
    // row 0 would be getPresets()[2]. Going through it keeps the checks independent of the sort
    // order.
    const auto rowFile = [&] (int row) { return manager.getPresets()[(size_t) browser.visibleRows[(size_t) row]].file.getFullPathName(); };
    const auto current = [&] { return manager.getCurrentPresetFile().getFullPathName(); };
    const auto rowCentre = [&] (int row)
    {
        // The cell position is relative to the table component, then turned into screen
        // coordinates, which the real pointer needs.
        const auto cell = browser.table.getCellPosition (2, row, true);
        return browser.table.localPointToGlobal (cell.getCentre());
    };

    // Typing in the search field first: the field has the keys until a row is clicked.
    input.click (browser.searchField.localPointToGlobal (browser.searchField.getLocalBounds().getCentre()));
    ASSERT_TRUE (input.press ("x"));
    EXPECT_EQ (browser.searchField.getText(), "x");
    ASSERT_TRUE (input.press ("BackSpace"));
    // All three rows must be back before rows 0 to 2 are clicked and indexed below.
    ASSERT_EQ (browser.visibleRows.size(), 3u);

    input.click (rowCentre (0));
    EXPECT_EQ (current(), rowFile (0)) << "the click loads its row";
    ASSERT_TRUE (input.press ("Down"));
    EXPECT_EQ (current(), rowFile (1)) << "Down loads the next row";
    // Going on to the last row gives Up a row to come back from: the loaded rows run 0, 1, 2, 1.
    ASSERT_TRUE (input.press ("Down"));
    EXPECT_EQ (current(), rowFile (2));
    ASSERT_TRUE (input.press ("Up"));
    EXPECT_EQ (current(), rowFile (1)) << "Up the one above";
    EXPECT_EQ (browser.searchField.getText(), "") << "the arrows went to the list, not the field";

    fixture.close();
}

TEST (PresetBrowserX11, TypingRightAfterTheRenameWindowOpensLandsInTheNameFieldAndReturnRenames)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::RealXInput input;
    ASSERT_TRUE (input.usable()) << "the display's XTEST extension, through libXtst";

    EditorFixture fixture ("presetbrowser-x11-rename");
    auto& manager = PresetManager::of (fixture.processor);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    const auto old = getUserPresetsFolder().getChildFile ("Pads/Old Name.tavrin");
    ASSERT_TRUE (writePresetFile (old, state, { "Old Name", "Me", "Pad", "" }));

    auto& editor = fixture.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 300);
    editor.toggleBrowser();
    pump (300);
    auto& browser = editor.presetBrowser;
    ASSERT_TRUE (browser.isShowing());
    // With a single row, row 0 can only be "Old Name", the preset the rename is meant for.
    ASSERT_EQ (browser.visibleRows.size(), 1u);
    browser.table.selectRow (0);

    // Hands the menu's result straight to its handler, so no popup menu has to be opened and
    // clicked.
    BrowserGearMenu::handleResult (browser, BrowserGearMenu::renameId);
    auto* window = waitForAlert ("Old Name");
    ASSERT_NE (window, nullptr);
    // Becomes null when the window is deleted, which the raw pointer can't show; the wait after
    // Return relies on that.
    const juce::Component::SafePointer<juce::AlertWindow> shown (window);

    // No click into a field: the keys go where the window manager and the window send them.
    input.type ("Warm Pad", 200);
    ASSERT_NE (shown, nullptr);
    // An exact match also rules out leftovers: any part of the old name still in the field would
    // make the text longer.
    EXPECT_EQ (window->getTextEditorContents ("name"), "Warm Pad");
    EXPECT_TRUE (window->getTextEditor ("name")->hasKeyboardFocus (false));

    ASSERT_TRUE (input.press ("Return", 200));
    EXPECT_TRUE (GuiTest::waitUntil ([&shown] { return shown == nullptr; }, 30)) << "the window is still there";
    // The new file stays in "Pads" and the old one is gone, so this was a rename and not a copy.
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Pads/Warm Pad.tavrin").existsAsFile());
    EXPECT_FALSE (old.existsAsFile());

    GuiTest::closeModals();
    fixture.close();
}

} // namespace presetBrowserX11Test
