// The arpeggiator panel in a real window on an X display: the CHANCE knob's right click opens
// the modulation menu with its "Pre" item, and the RATE field takes a typed step time in HZ
// mode and a rate name in BPM mode. Run by the x11 test entry; skipped without a display.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/widgets/ValueEntry.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cstdlib>

namespace
{
    void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    struct Window : juce::Component, juce::DragAndDropContainer
    {
        explicit Window (TavrinAudioProcessor& p) : panel (p)
        {
            setLookAndFeel (&lf);
            panel.setBounds (0, 0, 1180, 200);
            addAndMakeVisible (panel);
            setSize (1180, 200);
            setTopLeftPosition (20, 20);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
            toFront (true);
        }
        ~Window() override
        {
            removeFromDesktop();
            setLookAndFeel (nullptr);
        }

        void send (juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
        {
            const auto p = getLocalPoint (&target, at);
            getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                                         juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
            pump (30);
        }

        TavrinLookAndFeel lf;
        ArpPanel panel;
    };

    juce::Component* waitForMenu()
    {
        for (int i = 0; i < 100; ++i)
        {
            if (auto* menu = juce::Component::getCurrentlyModalComponent())
                return menu;
            pump (10);
        }
        return nullptr;
    }

    juce::AccessibilityHandler* menuItem (juce::Component& menu, const juce::String& text)
    {
        for (auto* child : menu.getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler;
        return nullptr;
    }

    juce::TextEditor* waitForEntry()
    {
        for (int i = 0; i < 100; ++i)
        {
            for (int k = 0; k < juce::Desktop::getInstance().getNumComponents(); ++k)
                if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (k)))
                    for (auto* child : box->getChildren())
                        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                            return editor;
            pump (10);
        }
        return nullptr;
    }

    /** Opens the typed entry on a slider, types text and presses Return. */
    void typeInto (juce::Slider& slider, const juce::String& text)
    {
        ValueEntryListener::show (slider);
        auto* entry = waitForEntry();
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

    juce::Component* menu = nullptr;
    for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt)
    {
        window.send (knob, centre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        window.send (knob, centre, {});
        menu = waitForMenu();
    }
    ASSERT_NE (menu, nullptr) << "no menu opened";

    auto* pre = menuItem (*menu, "Pre");
    ASSERT_NE (pre, nullptr);
    EXPECT_TRUE (pre->getActions().invoke (juce::AccessibilityActionType::press));
    pump (100);
    EXPECT_TRUE (processor->arpBank[0].pre);
    EXPECT_FALSE (processor->arpBank[1].pre);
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
    EXPECT_EQ (processor->arpBank[0].rate, ArpAdv::findRateByName ("1/8"));

    auto slot = processor->arpBank[0];
    slot.bpm = false;
    processor->setArpSlotParams (0, slot);
    panel.timerCallback();
    typeInto (*panel.rateField, "50 ms");
    EXPECT_FLOAT_EQ (processor->arpBank[0].hz, 20.0f);
    typeInto (*panel.rateField, "2 khz");
    EXPECT_FLOAT_EQ (processor->arpBank[0].hz, 2000.0f);
}
