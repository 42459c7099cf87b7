// Typed value entry in a real window on an X display: a double-click delivered through the
// window's peer opens the box; Return applies the typed text, Escape leaves the value, and
// the box closes once. Run by the x11 test entry; skipped without a display.

#include "ui/widgets/ValueEntry.h"

#include "plugin/TavrinAudioProcessor.h"
#include "WidgetsTestKit.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using GuiTest::pump;

int countCallOuts()
{
    int n = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
            ++n;
    return n;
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

struct Window : juce::Component
{
    explicit Window (TavrinAudioProcessor& p) : attachment (p.apvts, "bus1Level", slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setBounds (20, 20, 60, 60);
        addAndMakeVisible (slider);
        setSize (200, 120);
        setTopLeftPosition (60, 60);
        addMouseListener (&listener, true);
        listenedTo = this;
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (true);
    }
    ~Window() override
    {
        ValueEntryListener::detach (listenedTo, listener);
        removeFromDesktop();
    }

    void doubleClickSlider()
    {
        const auto at = slider.getBounds().getCentre().toFloat();
        for (int click = 0; click < 2; ++click)
        {
            for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
                getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                             juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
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
    GlobalPrefs::Values prefs;
    prefs.prefDblType2 = true;
    prefs.prefShortcuts = true;
    ScopedPrefsValues scoped (prefs);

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
    EXPECT_NEAR (window.slider.getValue(), std::pow (10.0, -0.3), 1e-6);
    EXPECT_EQ (countCallOuts(), 0);

    const double before = window.slider.getValue();
    window.doubleClickSlider();
    entry = waitForEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("-20");
    entry->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (200);
    EXPECT_EQ (window.slider.getValue(), before);
    EXPECT_EQ (countCallOuts(), 0);
}
