// The GLOBAL page's pop-ups on an X display, opened for real and answered with the keyboard
// or their buttons: the quality combo box's menu, the voice grid's row menu, the voice preset
// menu and save prompt, the tuning menu, file chooser and warning box. Skipped without a
// display.

#include "GlobalTestSupport.h"

#include "platform/PresetFolders.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/TuningState.h"
#include "support/GuiTestSupport.h"
#include "support/TestPrompts.h"

#include <cstdlib>

namespace globalPageX11Test
{

namespace
{
    using GuiTest::pickFromMenu;
    using GuiTest::pump;
    using GuiTest::waitForModal;

    void showOnScreen (GlobalPage& page)
    {
        page.setTopLeftPosition (20, 20);
        GuiTest::showOnDesktop (page, 150);
    }
}

TEST (GlobalPageX11, QualityMenuAndGridRowMenuPickOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    GlobalPageFixture f ("global-x11");
    showOnScreen (f.page);

    f.page.qualityBox.showPopup();
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no quality menu";
    pickFromMenu (*menu, 1);   // from "High" down to "Ultra"
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 3);
    EXPECT_EQ (f.processor.getEngineSettings().getQuality(), 2);

    f.page.selectLane (1);
    f.page.slotGrid.showMenu();
    menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no row menu";
    pickFromMenu (*menu, 3);   // header, then "Reset row", "Alternate", "Ramp up"
    const auto row = f.processor.getEngineSettings().getVoiceControl().s[1];
    EXPECT_NEAR (row[0], -1.0f, 1.0e-4f);
    EXPECT_NEAR (row[7], 1.0f, 1.0e-4f);
}

TEST (GlobalPageX11, VoicePresetMenuAndSavePromptOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    GlobalContentFixture f ("global-x11-voice");
    showOnScreen (f.page);

    f.page.showVoicePresetMenu();
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no preset menu";
    pickFromMenu (*menu, 2);   // header, then "Default", "2 Voice Spread"
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().getName(), "2 Voice Spread");

    f.page.saveVoicePreset();
    auto* dialog = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (dialog, nullptr) << "no save prompt";
    EXPECT_EQ (dialog->getName(), "Save Voice Control");
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "2 Voice Spread");
    field->setText ("Wide: pair");
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);

    EXPECT_TRUE (getPresetsRoot().getChildFile ("Voice Control").getChildFile ("Wide pair.tvc").existsAsFile());
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().getName(), "Wide: pair");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (GlobalPageX11, TuningMenuChooserAndWarningOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    GlobalContentFixture f ("global-x11-tuning");
    f.prompts.onMessage = nullptr;
    f.prompts.onChooser = nullptr;
    showOnScreen (f.page);

    const auto tunings = getPresetsRoot().getChildFile ("Tunings");
    tunings.createDirectory();
    tunings.getChildFile ("bad.tun").replaceWithText ("[Info]\nName = nothing\n");

    // A real warning box for a file that gives no tuning.
    f.page.tuningFileChosen (tunings.getChildFile ("bad.tun"));
    auto* box = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (box, nullptr) << "no warning";
    EXPECT_EQ (box->getName(), "Tuning");
    EXPECT_EQ (f.processor.getTuningState().getTuningName(), "");
    static_cast<juce::Component*> (box)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);

    // The menu, dismissed, still refreshes; then "Load Tuning" opens the chooser.
    f.page.showTuningMenu();
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no tuning menu";
    pickFromMenu (*menu, 1);   // "Load Tuning (.tun / .scl)..."

    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a platform file dialog is installed: not driven from a test";

    auto* chooser = waitForModal();
    ASSERT_NE (chooser, nullptr) << "no file chooser";
    tunings.getChildFile ("Fifths.scl").replaceWithText ("! Fifths.scl\n!\nFifths\n 1\n!\n3/2\n");
    auto* browser = GuiTest::findChild<juce::FileBrowserComponent> (*chooser);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), tunings);
    browser->setFileName ("Fifths.scl");
    auto* open = GuiTest::findChild<juce::TextButton> (*chooser, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; });
    ASSERT_NE (open, nullptr);
    open->triggerClick();
    pump (300);

    EXPECT_EQ (f.processor.getTuningState().getTuningName(), "Fifths");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "Fifths");
}

} // namespace globalPageX11Test
