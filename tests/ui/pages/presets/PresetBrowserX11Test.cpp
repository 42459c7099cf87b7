// The preset browser in a real editor window: "SAVE AS NEW" over an existing file asks with
// the real question box. Run by the x11 test entry on a virtual display with a window manager.

#include "factory/FactoryPresetUpkeep.h"
#include "support/GuiTestSupport.h"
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

TEST (PresetBrowserX11, SaveAsNewAsksBeforeReplacingAFile)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture fixture ("presetbrowser-x11-replace");
    auto& manager = PresetManager::of (fixture.processor);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});

    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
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
    browser.saveAsNewButton.triggerClick();
    auto* box = waitForAlert (question);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Save Preset");
    ASSERT_NE (buttonNamed (*box, "Replace"), nullptr);
    ASSERT_NE (buttonNamed (*box, "Cancel"), nullptr);
    buttonNamed (*box, "Cancel")->triggerClick();
    pump (100);
    PresetEntry entry;
    ASSERT_TRUE (manager.readPresetFile (existing, entry));
    EXPECT_EQ (entry.description, "keep me");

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

} // namespace presetBrowserX11Test
