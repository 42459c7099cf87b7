/*
 * Checks how typed text becomes a slider value and how a listener treats Ctrl-clicks. Text is
 * split into a number and a suffix, and the unit comes from that suffix or, when there is none,
 * from the text the slider shows at the moment. The helpers for these steps are also tested on
 * their own. The mouse tests call the listener directly, so the slider's own mouse handling takes
 * no part in the results.
 */
#include "ui/widgets/ValueEntry.h"

#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamFormat.h"
#include "WidgetsTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace valueEntryTest
{

namespace
{
using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

/** A slider bound to a real parameter, so its texts are the parameter's own. */
struct Bound
{
    // The attachment gives the slider the parameter's range and text conversion, so the value can
    // only be set after it. The synchronous notification passes the value on to the parameter.
    Bound (TavrinAudioProcessor& p, const juce::String& id, double value) : attachment (p.apvts, id, slider)
    {
        slider.setValue (value, juce::sendNotificationSync);
    }
    // Must be declared before the attachment, which uses the slider in its constructor and lets go
    // of it in its destructor.
    juce::Slider slider;
    Attachment attachment;
};

struct ValueEntryParsing : ::testing::Test
{
    // A fixture member, so it outlives the attachments that the test body makes.
    TavrinAudioProcessor processor;
};
} // namespace

TEST_F (ValueEntryParsing, TypedTextAgainstRealParameterTexts)
{
    Bound gain (processor, "bus1Level", 0.8);
    Bound cutoff (processor, "fltCutoff", 4000.0);
    Bound time (processor, "fltA", 0.005); // shows "5 ms"
    Bound pan (processor, "subPan", 0.3);

    juce::Slider plainNumber (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    plainNumber.setRange (0.0, 100.0);
    juce::Slider stepped;
    // No parameter stands behind this slider: its unit comes only from the text function below.
    stepped.setRange (0.0, 1.0, 0.01);
    stepped.textFromValueFunction = [] (double v) { return ParamFormat::secondsText ((float) v); };

    // The cases below lean on these units. If the parameter texts change, the test stops here
    // instead of failing in the parsing.
    ASSERT_TRUE (ValueEntryListener::displayText (cutoff.slider, 20.0).contains ("Hz"));
    ASSERT_TRUE (ValueEntryListener::displayText (cutoff.slider, 20000.0).contains ("kHz"));
    ASSERT_TRUE (ValueEntryListener::displayText (time.slider, 0.005).endsWith ("ms"));

    struct Case
    {
        juce::Slider* slider;
        const char* typed;
        double expected; // NaN: refused
    };
    const double refused = std::numeric_limits<double>::quiet_NaN();
    const double panFromText = 0.0; // centre
    // Expected values are in the slider's own units: -6 dB is 10^(-6 / 20) = 10^-0.3, about 0.501,
    // and pan "L50" is -0.5. A bare "2" takes the shown unit, so it means 2000 for cutoff at 4 kHz
    // but 0.002 for a time showing 5 ms, while "2 s" overrides that. A comma counts as a decimal
    // point.
    const Case cases[] = {
        { &gain.slider, "-inf", gain.slider.getMinimum() },
        { &gain.slider, "inf", gain.slider.getMaximum() },
        { &gain.slider, "-6", std::pow (10.0, -0.3) },
        { &gain.slider, "-6 dB", std::pow (10.0, -0.3) },
        { &cutoff.slider, "1k", 1000.0 },
        { &cutoff.slider, "1 kHz", 1000.0 },
        { &cutoff.slider, "440 Hz", 440.0 },
        { &cutoff.slider, "2", 2000.0 }, // no unit: the shown "4.00 kHz" decides
        { &time.slider, "2", 0.002 },
        { &time.slider, "2 s", 2.0 },
        { &time.slider, "250ms", 0.25 },
        { &pan.slider, "C", panFromText },
        { &pan.slider, "L50", -0.5 },
        { &pan.slider, "R 25", 0.25 },
        { &plainNumber, "1,5", 1.5 },
        { &plainNumber, "50%", 50.0 },
        { &plainNumber, "abc", refused },
        { &plainNumber, ".", refused },
        { &plainNumber, "   ", refused },
        { &stepped, "100ms", 0.1 },
        { &stepped, "100 MS", 0.1 },
    };
    for (const auto& c : cases)
    {
        // A marker that no accepted case yields: a refused text has to leave the output untouched.
        double v = -12345.0;
        const bool ok = ValueEntryListener::parseTyped (*c.slider, c.typed, v);
        if (std::isnan (c.expected))
        {
            EXPECT_FALSE (ok) << c.typed;
            EXPECT_EQ (v, -12345.0) << c.typed;
        }
        else
        {
            EXPECT_TRUE (ok) << c.typed;
            // The tolerance is relative above 1 and absolute below it: 0.002 for 2000, but
            // 0.000001 for 0.1.
            EXPECT_NEAR (v, c.expected, 1e-6 * juce::jmax (1.0, std::abs (c.expected))) << c.typed;
        }
    }
}

TEST (ValueEntrySplitting, NumbersUnitsAndKinds)
{
    struct Case
    {
        const char* text;
        bool ok;
        double number;
        const char* suffix;
    };
    // Outer spaces go, and a pan letter turns into a sign with the suffix "pan": "L 50" is -50 and
    // a lone "c" is 0. Minus infinity comes back as the finite -1e9. A lone "r" or "-" has no
    // number and fails.
    for (const auto& c : { Case { " -6 dB ", true, -6.0, "dB" }, Case { "1,5k", true, 1.5, "k" }, Case { "c", true, 0.0, "pan" },
                           Case { "-inf dB", true, -1e9, "dB" }, Case { "L 50", true, -50.0, "pan" }, Case { "+3", true, 3.0, "" },
                           Case { "r", false, 0.0, "" }, Case { "-", false, 0.0, "" } })
    {
        double n = 0.0;
        juce::String s;
        EXPECT_EQ (ValueEntryListener::splitNumber (c.text, n, s), c.ok) << c.text;
        // Number and suffix are compared only on success; the test fixes nothing about them after
        // a failure.
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ (n, c.number) << c.text;
            EXPECT_EQ (s, c.suffix) << c.text;
        }
    }
    // The kinds are 1 for frequency, 2 for time, 3 for decibels, 4 for pan and 0 for the rest,
    // such as percent.
    EXPECT_EQ (ValueEntryListener::unitKind ("-6.0 dB"), 3);
    EXPECT_EQ (ValueEntryListener::unitKind ("1.00 kHz"), 1);
    EXPECT_EQ (ValueEntryListener::unitKind ("15 ms"), 2);
    EXPECT_EQ (ValueEntryListener::unitKind ("1.50 s"), 2);
    EXPECT_EQ (ValueEntryListener::unitKind ("L40"), 4);
    EXPECT_EQ (ValueEntryListener::unitKind (" C "), 4);
    EXPECT_EQ (ValueEntryListener::unitKind ("25%"), 0);
    // The arguments are kind, number, typed suffix and shown text. With no suffix the shown kHz
    // scales 2 to 2000; a typed "Hz" wins over it and leaves 2. Case does not matter, so "15 MS"
    // still means milliseconds, and kind 0 is not scaled even with a "k".
    EXPECT_DOUBLE_EQ (ValueEntryListener::toBaseUnit (1, 2.0, "", "1.00 kHz"), 2000.0);
    EXPECT_DOUBLE_EQ (ValueEntryListener::toBaseUnit (1, 2.0, " Hz", "1.00 kHz"), 2.0);
    EXPECT_DOUBLE_EQ (ValueEntryListener::toBaseUnit (2, 2.0, "", "15 MS"), 0.002);
    EXPECT_DOUBLE_EQ (ValueEntryListener::toBaseUnit (0, 2.0, "k", "1 kHz"), 2.0);
}

namespace
{
struct ValueEntryMouse : ::testing::Test
{
    void SetUp() override
    {
        slider.setRange (0.0, 10.0);
        // The default 4 differs from the starting value 7, so a reset can be told from a click
        // that did nothing.
        slider.setDoubleClickReturnValue (true, 4.0);
        slider.setValue (7.0, juce::dontSendNotification);
        parent.addAndMakeVisible (slider);
    }

    void down (juce::ModifierKeys mods) { listener.mouseDown (mouseEventOn (slider, { 5, 5 }, mods, { 5, 5 })); }

    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
    static constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

    juce::Component parent;
    juce::Slider slider;
    ValueEntryListener listener;
};
} // namespace

TEST_F (ValueEntryMouse, CtrlClickResetsOnlyPlainCtrlWithTheSwitchOn)
{
    GlobalPrefs::Values on;
    on.prefDblType2 = true;
    // Declared before the clicks so that the switch is on for all of them.
    ScopedPrefsValues prefs (on);

    struct Case
    {
        int mods;
        bool resets;
    };
    // Only the left button with Ctrl alone resets; adding Alt or Shift, using the right button or
    // leaving out Ctrl does not.
    for (const auto& c : { Case { left, false }, Case { left | ctrl | juce::ModifierKeys::altModifier, false },
                           Case { left | ctrl | juce::ModifierKeys::shiftModifier, false },
                           Case { juce::ModifierKeys::rightButtonModifier | ctrl, false }, Case { left | ctrl, true } })
    {
        // Starts each case from 7 again, so that no result can come from the case before.
        slider.setValue (7.0, juce::dontSendNotification);
        down (juce::ModifierKeys (c.mods));
        EXPECT_EQ (slider.getValue(), c.resets ? 4.0 : 7.0) << c.mods;
    }
    EXPECT_EQ ((double) slider.getProperties()["dcDefault"], 4.0);
    EXPECT_FALSE (slider.isDoubleClickReturnEnabled()); // typing owns the double-click now
}

TEST_F (ValueEntryMouse, SwitchOffStoresTheDefaultAndNothingElse)
{
    GlobalPrefs::Values off;
    off.prefDblType2 = false;
    ScopedPrefsValues prefs (off);
    down (juce::ModifierKeys (left | ctrl));
    EXPECT_EQ (slider.getValue(), 7.0);
    // The default is remembered even with the switch off, while the slider keeps its own
    // double-click reset.
    EXPECT_EQ ((double) slider.getProperties()["dcDefault"], 4.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
}

TEST_F (ValueEntryMouse, DisabledSliderOrParentIgnoresCtrlClick)
{
    GlobalPrefs::Values on;
    on.prefDblType2 = true;
    ScopedPrefsValues prefs (on);
    // With a default already stored, a reset would have a value to go to, so an unchanged 7 shows
    // that the disabled state stopped it.
    slider.getProperties().set ("dcDefault", 4.0);
    // A JUCE component counts as disabled while a parent is, though its own flag is still set.
    parent.setEnabled (false);
    down (juce::ModifierKeys (left | ctrl));
    EXPECT_EQ (slider.getValue(), 7.0);
    // Enabled again so that the second click tests the slider's own flag alone.
    parent.setEnabled (true);
    slider.setEnabled (false);
    down (juce::ModifierKeys (left | ctrl));
    EXPECT_EQ (slider.getValue(), 7.0);
}

TEST (ValueEntryFindSlider, SliderOrItsTextBox)
{
    // This style gives the slider a child label as its text box; looseLabel is the same type but
    // has no slider above it, so the type alone must not match.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    juce::Component other;
    juce::Label looseLabel;
    EXPECT_EQ (ValueEntryListener::findSlider (&slider), &slider);
    EXPECT_EQ (ValueEntryListener::findSlider (nullptr), nullptr);
    EXPECT_EQ (ValueEntryListener::findSlider (&other), nullptr);
    EXPECT_EQ (ValueEntryListener::findSlider (&looseLabel), nullptr);
    for (auto* child : slider.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
        {
            EXPECT_EQ (ValueEntryListener::findSlider (child), &slider);
        }
}

} // namespace valueEntryTest
