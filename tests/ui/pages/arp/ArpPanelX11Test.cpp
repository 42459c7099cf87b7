// The arpeggiator panel in a real window on an X display: the CHANCE knob's right click opens
// the modulation menu with its "Pre" item, and the RATE field takes a typed step time in HZ
// mode and a rate name in BPM mode; a slot cell's menu renames through the real prompt and
// the bank menu saves a bank file. Run by the x11 test entry; skipped without a display.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/arp/ArpBankFiles.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpSlotCell.h"
#include "ui/widgets/ValueEntry.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cstdlib>

namespace arpPanelX11Test
{

namespace
{
    using GuiTest::menuItem;
    using GuiTest::pump;

    struct Window : GuiTest::TestWindow, juce::DragAndDropContainer
    {
        explicit Window (TavrinAudioProcessor& p) : TestWindow (std::make_unique<TavrinLookAndFeel>()), panel (p)
        {
            panel.setBounds (0, 0, 1180, 200);
            addAndMakeVisible (panel);
            setSize (1180, 200);
            show ({ 20, 20 });
        }

        ArpPanel panel;
    };

    /** Opens the typed entry on a slider, types text and presses Return. */
    void typeInto (juce::Slider& slider, const juce::String& text)
    {
        ValueEntryListener::show (slider);
        auto* entry = GuiTest::waitForEntry();
        ASSERT_NE (entry, nullptr);
        entry->setText (text);
        entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (150);
    }
}

using ArpPanelX11 = WidgetFixture;

TEST_F (ArpPanelX11, ChanceRightClickOffersPre)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window window (*processor);
    pump (150);
    auto& knob = *window.panel.chanceKnob;
    const auto centre = knob.getLocalBounds().getCentre();

    auto* menu = GuiTest::openModal ([&]
    {
        window.send (knob, centre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        window.send (knob, centre, {});
    });
    ASSERT_NE (menu, nullptr) << "no menu opened";

    auto* pre = menuItem (*menu, "Pre");
    ASSERT_NE (pre, nullptr);
    EXPECT_TRUE (pre->getActions().invoke (juce::AccessibilityActionType::press));
    pump (100);
    EXPECT_TRUE (processor->arpSlotBank().slot (0).pre);
    EXPECT_FALSE (processor->arpSlotBank().slot (1).pre);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}

TEST_F (ArpPanelX11, RateFieldTakesTypedStepTimesAndRateNames)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window window (*processor);
    pump (100);
    auto& panel = window.panel;

    typeInto (*panel.rateField, "1/8");
    EXPECT_EQ (processor->arpSlotBank().slot (0).rate, ArpAdv::findRateByName ("1/8"));

    auto slot = processor->arpSlotBank().slot (0);
    slot.bpm = false;
    processor->arpSlotBank().setSlotParams (0, slot);
    panel.timerCallback();
    typeInto (*panel.rateField, "50 ms");
    EXPECT_FLOAT_EQ (processor->arpSlotBank().slot (0).hz, 20.0f);
    typeInto (*panel.rateField, "2 khz");
    EXPECT_FLOAT_EQ (processor->arpSlotBank().slot (0).hz, 2000.0f);
}

namespace
{
    /** Right-clicks (or clicks) target until a menu opens, then presses its item text. */
    bool chooseFromMenu (Window& window, juce::Component& target, juce::ModifierKeys button, const juce::String& text)
    {
        const auto at = target.getLocalBounds().getCentre();
        auto* menu = GuiTest::openModal ([&]
        {
            window.send (target, at, button);
            window.send (target, at, {});
        });
        auto* item = menu != nullptr ? menuItem (*menu, text) : nullptr;
        const bool pressed = item != nullptr && item->getActions().invoke (juce::AccessibilityActionType::press);
        pump (100);
        return pressed;
    }

    /** Types into the alert's "name" editor and presses Return. */
    void answerAlert (juce::AlertWindow& alert, const juce::String& text)
    {
        auto* editor = alert.getTextEditor ("name");
        ASSERT_NE (editor, nullptr);
        editor->setText (text);
        static_cast<juce::Component&> (alert).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (150);
    }
}

TEST_F (ArpPanelX11, SlotMenuRenamesAndBankMenuSavesThroughRealDialogs)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedContentRoot root ("ArpPanelX11", "Dialogs");
    Window window (*processor);
    pump (150);
    auto& panel = window.panel;

    ASSERT_TRUE (chooseFromMenu (window, *panel.slotCells[3], juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                 "Rename..."));
    auto* rename = GuiTest::waitForAlert();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getName(), "Rename Slot");
    answerAlert (*rename, "  Lift ");
    EXPECT_EQ (processor->arpSlotBank().storedSlotName (3), "Lift");

    ASSERT_TRUE (chooseFromMenu (window, *panel.bankBox, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 "Save Arp Bank..."));
    auto* save = GuiTest::waitForAlert();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->getTextEditorContents ("name"), "My Arp Bank");
    answerAlert (*save, "Stage");
    EXPECT_TRUE (ArpBankFiles::folder().getChildFile ("Stage.tavrinarp").existsAsFile());
    EXPECT_EQ (processor->arpSlotBank().bankName(), "Stage");
}

} // namespace arpPanelX11Test
