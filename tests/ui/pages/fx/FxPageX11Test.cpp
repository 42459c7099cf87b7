// The FX page in a real window: its preset menu chosen from the keyboard, and the save prompt
// answered with a typed name and Return. Run by the x11 test entry; skipped without a display.

#include "ui/pages/fx/FxPage.h"

#include "presets/FxRackPresets.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/fx/FxTestSupport.h"

#include <cstdlib>

namespace fxPageX11Test
{

namespace
{
    using GuiTest::pump;
    using GuiTest::waitForModal;

    struct FxPageX11 : FxFixture
    {
        ScopedContentRoot root { "FxPageX11", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    };
}

TEST_F (FxPageX11, PresetMenuAndSavePromptOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    applyFactoryFxRackPreset (processor(), 0, factoryFxRackPresets()[0]);
    TavrinLookAndFeel lf;
    FxPage page (processor());
    page.setLookAndFeel (&lf);
    page.setBounds (60, 60, 1000, 600);
    const GuiTest::OnDesktop onScreen (page);

    // The first item, "Init (empty rack)", from the keyboard.
    page.showPresetMenu();
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());
    GuiTest::pickFromMenu (*menu, 1, 100);
    EXPECT_EQ (rackText (0), "");
    EXPECT_EQ (page.presetButton.getButtonText().upToFirstOccurrenceOf (" ", false, false), "FX");

    setRack (0, "Rev:0");
    page.saveRackPreset();
    auto* alert = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (alert, nullptr) << "no save prompt";
    EXPECT_EQ (alert->getTextEditorContents ("name"), "My FX Rack");
    alert->getTextEditor ("name")->setText ("  Typed Rack ");
    static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (100);

    const auto file = fxPresetsFolder().getChildFile ("Typed Rack.tavrinfx");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "Typed Rack");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    page.removeFromDesktop();
    page.setLookAndFeel (nullptr);
}

} // namespace fxPageX11Test
