// The preset browser in a real editor window: "SAVE AS NEW" over an existing file asks with
// the real question box. Run by the x11 test entry on a virtual display with a window manager.

#include "support/GuiTestSupport.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/pages/presets/PresetBrowser.h"

#include <cstdlib>

namespace
{
    using GuiTest::pump;

    juce::AlertWindow* waitForAlert (const juce::String& message, int tries = 60)
    {
        for (int i = 0; i < tries; ++i)
        {
            for (int n = juce::Component::getNumCurrentlyModalComponents(); --n >= 0;)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (n)))
                    if (alert->getDescription() == alert->getName() + ". " + message)
                        return alert;
            pump (10);
        }
        return nullptr;
    }

    juce::Button* buttonNamed (juce::Component& window, const juce::String& text)
    {
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }
}

TEST (PresetBrowserX11, SaveAsNewAsksBeforeReplacingAFile)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture fixture ("presetbrowser-x11-replace");
    auto& manager = fixture.processor.getPresetManager();
    manager.setFactoryWriter ({});

    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    const auto existing = getUserPresetsFolder().getChildFile ("Lead/Lead.tavrin");
    ASSERT_TRUE (writePresetFile (existing, state, { "Lead", "Old", "Lead", "keep me" }));

    auto& editor = fixture.open();
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible (true);
    editor.toFront (true);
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

    for (int i = 0; i < 4 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState (0);
        pump (50);
    }
    fixture.close();
}
