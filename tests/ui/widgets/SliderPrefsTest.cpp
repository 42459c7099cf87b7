/*
 * Checks how the global preferences for the wheel and for double-click reach a slider through
 * applySliderPrefs. While double-click reset is off, the slider's default lives on in its
 * "dcDefault" property, from which it is restored. Changing the preferences is followed by an
 * applySliderPrefs call each time, since that call carries them to the slider.
 */
#include "ui/widgets/SliderPrefs.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace sliderPrefsTest
{

namespace
{
    GlobalPrefs::Values prefsWith (bool dblType2, bool wheel = true, bool valueTips = true)
    {
        GlobalPrefs::Values v;
        v.prefDblType2 = dblType2;
        v.prefWheel = wheel;
        v.prefValueTips = valueTips;
        return v;
    }

    // The slider settings that the preferences touch, taken together so that two moments can be
    // compared. A missing "dcDefault" reads as a void var.
    struct SliderState
    {
        bool wheel, resets;
        double returnValue;
        juce::var dcDefault;
        bool operator== (const SliderState& o) const
        {
            return wheel == o.wheel && resets == o.resets && returnValue == o.returnValue && dcDefault == o.dcDefault;
        }
    };

    SliderState stateOf (const juce::Slider& s)
    {
        return { s.isScrollWheelEnabled(), s.isDoubleClickReturnEnabled(), s.getDoubleClickReturnValue(),
                 s.getProperties()["dcDefault"] };
    }
}

using SliderPrefsTest = WidgetFixture;

TEST_F (SliderPrefsTest, DoubleClickResetFollowsThePreferenceAndKeepsTheDefault)
{
    // The preference has to be in force before the knob is built: the knob is expected to come up
    // with double-click reset already off.
    const ScopedPrefs restore (prefsWith (true));
    Knob k (*processor, "fltCutoff", "CUTOFF", juce::Colours::orange);
    const auto remembered = (double) k.slider.getProperties()["dcDefault"];
    EXPECT_FALSE (k.slider.isDoubleClickReturnEnabled());

    // Several rounds show that switching back and forth neither loses the default nor replaces it
    // with another value.
    for (int round = 0; round < 3; ++round)
    {
        GlobalPrefs::set (prefsWith (false));
        applySliderPrefs (k.slider);
        EXPECT_TRUE (k.slider.isDoubleClickReturnEnabled()) << round;
        EXPECT_DOUBLE_EQ (k.slider.getDoubleClickReturnValue(), remembered);

        GlobalPrefs::set (prefsWith (true));
        applySliderPrefs (k.slider);
        EXPECT_FALSE (k.slider.isDoubleClickReturnEnabled()) << round;
        EXPECT_DOUBLE_EQ ((double) k.slider.getProperties()["dcDefault"], remembered);
    }

    // Alt-click is the other reset gesture while enabled.
    GlobalPrefs::set (prefsWith (false));
    applySliderPrefs (k.slider);
    // setValue clamps to the range, which is fine here: the value only has to be away from the
    // default before the click.
    k.slider.setValue (remembered + 100.0);
    k.slider.mouseDown (mouseEvent (k.slider, { 30.0f, 30.0f }, { 30.0f, 30.0f },
                                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_DOUBLE_EQ (k.slider.getValue(), remembered);
}

TEST_F (SliderPrefsTest, PlainSlidersWheelAndRepeatedApplication)
{
    const ScopedPrefs restore (prefsWith (false, false));
    juce::Slider plain;
    // A slider with no default of its own gets neither the property nor a double-click reset, even
    // though this preference would allow one.
    applySliderPrefs (plain);
    EXPECT_FALSE (plain.getProperties().contains ("dcDefault"));
    EXPECT_FALSE (plain.isDoubleClickReturnEnabled());
    EXPECT_FALSE (plain.isScrollWheelEnabled());

    Knob k (*processor, "fltCutoff", "CUTOFF", juce::Colours::orange);
    k.makeCompact();
    // The knob has applied the preferences by now, so one more application must leave its state
    // and its compact mark as they are.
    const auto once = stateOf (k.slider);
    applySliderPrefs (k.slider);
    EXPECT_TRUE (stateOf (k.slider) == once);
    EXPECT_TRUE ((bool) k.slider.getProperties()["compactKnob"]);

    GlobalPrefs::set (prefsWith (false, true));
    applySliderPrefs (plain);
    EXPECT_TRUE (plain.isScrollWheelEnabled());
}

} // namespace sliderPrefsTest
