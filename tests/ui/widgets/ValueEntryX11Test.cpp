// Typed value entry in a real window on an X display: a double-click delivered through the
// window's peer opens the box; Return applies the typed text, Escape leaves the value, and
// the box closes once. Run by the x11 test entry; skipped without a display.

#include "ui/widgets/ValueEntry.h"

#include "plugin/TavrinAudioProcessor.h"
#include "WidgetsTestKit.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace valueEntryX11Test
{

namespace
{
using GuiTest::pump;
using GuiTest::waitForEntry;

/** The preferences under which a double-click opens the typed entry. */
GlobalPrefs::Values typedEntryPrefs()
{
    GlobalPrefs::Values prefs;
    prefs.prefDblType2 = true;
    prefs.prefShortcuts = true;
    return prefs;
}

int countCallOuts()
{
    return GuiTest::countOnDesktop<juce::CallOutBox>();
}

struct Window : GuiTest::TestWindow
{
    // The attachment ties the slider to the bus1Level parameter, taking its range and text
    // conversion from there. It is declared after the slider, so it is destroyed first and never
    // outlives the control it refers to.
    explicit Window (TavrinAudioProcessor& p) : attachment (p.apvts, "bus1Level", slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setBounds (20, 20, 60, 60);
        addAndMakeVisible (slider);
        setSize (200, 120);
        // Passing true makes the listener hear events of child components too. Without it, clicks
        // landing on the slider would not reach a listener registered on the window.
        addMouseListener (&listener, true);
        listenedTo = this;
        show ({ 60, 60 });
    }
    ~Window() override
    {
        // Detaching happens in the destructor body, while the listener member still exists. The
        // listener is destroyed before the base class, so a registration left in place would
        // dangle.
        ValueEntryListener::detach (listenedTo, listener);
        removeFromDesktop();
    }

    // Sends press, release, press, release to the slider's centre, which is (50, 50) for bounds of
    // 20, 20, 60, 60. The short pump after each click lets it be handled before the next.
    void doubleClickSlider()
    {
        const auto at = slider.getBounds().getCentre();
        for (int click = 0; click < 2; ++click)
        {
            for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
                send (at, mods, 0);
            pump (20);
        }
    }

    juce::Slider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    ValueEntryListener listener;
    juce::WeakReference<juce::Component> listenedTo;
};
} // namespace

TEST (ValueEntryX11, ReturnAppliesEscapeLeavesAndTheBoxClosesOnce)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    ScopedPrefsValues scoped (typedEntryPrefs());

    TavrinAudioProcessor processor;
    Window window (processor);
    pump (100);

    window.doubleClickSlider();
    auto* entry = waitForEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getText(), window.slider.getTextFromValue (window.slider.getValue()).trim());
    entry->setText ("-6");
    entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);
    // The typed -6 is read as decibels and stored as linear gain: 10^(-6/20) = 10^-0.3, about
    // 0.501.
    EXPECT_NEAR (window.slider.getValue(), std::pow (10.0, -0.3), 1e-6);
    EXPECT_EQ (countCallOuts(), 0);

    const double before = window.slider.getValue();
    window.doubleClickSlider();
    entry = waitForEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("-20");
    entry->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (200);
    // Had -20 been applied the value would be 0.1, far from the 0.501 left by the first half. The
    // comparison is exact because Escape must not write at all.
    EXPECT_EQ (window.slider.getValue(), before);
    EXPECT_EQ (countCallOuts(), 0);
}

TEST (ValueEntryX11, TheEntryGoesWithItsControl)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    ScopedPrefsValues scoped (typedEntryPrefs());

    TavrinAudioProcessor processor;
    auto window = std::make_unique<Window> (processor);
    pump (100);
    window->doubleClickSlider();
    const juce::Component::SafePointer<juce::Component> entry (waitForEntry());
    ASSERT_NE (entry.getComponent(), nullptr);

    window.reset();
    // Checked before the next pump, so the entry has to be deleted during the window's destruction
    // and not by a later message. The SafePointer turns null when its component is deleted.
    EXPECT_EQ (entry.getComponent(), nullptr) << "the entry went with its slider";
    pump (200);
    EXPECT_EQ (countCallOuts(), 0);
}

} // namespace valueEntryX11Test
